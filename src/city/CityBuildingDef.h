#pragma once
// Tuning of the city: the run countdown of the city pop-up and the speeds of the hold-to-pay
// gesture, in coins per second (its start, its growth per second of holding, and its ceiling).
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity::CityBuilding {

struct CityBuildingDef : Engine::Asset {
    WAVECITY_ASSET(CityBuildingDef)

    int32_t popupEveryXGames = 3;
    float paySpeedStart = 5;
    float paySpeedAccel = 10;
    float paySpeedMax = 30;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("popupEveryXGames", popupEveryXGames);
        v.Field("paySpeedStart", paySpeedStart);
        v.Field("paySpeedAccel", paySpeedAccel);
        v.Field("paySpeedMax", paySpeedMax);
    }
    void Validate(Engine::FieldValidation& v) const override {
        if (paySpeedStart <= 0) v.Fail("paySpeedStart", "a hold that pays nothing never ends");
        if (paySpeedMax < paySpeedStart) v.Fail("paySpeedMax", "the ceiling is below the starting speed");
        if (paySpeedAccel < 0) v.Fail("paySpeedAccel", "holding longer cannot pay slower");
    }
};

} // namespace Wavecity::CityBuilding
