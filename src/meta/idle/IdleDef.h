#pragma once
// Idle income's tuning: how long the player must be away before anything is offered, how long the
// income accrues at most, and what the rewarded video multiplies it by.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

struct IdleConf {
    double minIdleDurationSeconds = 1800;
    double maxIdleDurationSeconds = 28800;
    int32_t rewardedVideoMultiplier = 2;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("minIdleDurationSeconds", minIdleDurationSeconds, Engine::FieldRule::AtLeast(0));
        v.Field("maxIdleDurationSeconds", maxIdleDurationSeconds, Engine::FieldRule::AtLeast(0));
        v.Field("rewardedVideoMultiplier", rewardedVideoMultiplier, Engine::FieldRule::AtLeast(1));
    }
};

struct IdleDef : Engine::Asset {
    WAVECITY_ASSET(IdleDef)

    IdleConf idleConf;
    // Coins per hour every player earns, before what the meta items add.
    float baseRewardsPerHour = 0;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("idleConf", idleConf);
        v.Field("baseRewardsPerHour", baseRewardsPerHour, Engine::FieldRule::AtLeast(0));
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (idleConf.maxIdleDurationSeconds < idleConf.minIdleDurationSeconds)
            v.Fail("idleConf.maxIdleDurationSeconds",
                   "the cap cannot lie below the time needed for an offer");
    }
};

} // namespace Wavecity
