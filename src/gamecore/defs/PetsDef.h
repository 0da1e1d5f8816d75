#pragma once
// The pets' tuning in a run (part of the core definition): the follow band, the teleport back, and
// the bite dash.
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

struct PetsDef {
    // The follow band: no move within minDist, full speed at maxDist.
    float minDist = 1.5f;
    float maxDist = 4;
    // Beyond this the pet teleports behind the character, teleportDist away.
    float maxDistTeleport = 14;
    float teleportDist = 2;
    float maxSpeed = 9;
    int32_t attackDamages = 3;
    // Seconds between bites.
    float attackDelay = 0.8f;
    // Longest dash, seconds.
    float attackDuration = 1.5f;
    float attackAimRadius = 7;
    // Bite reach beyond the enemy's radius.
    float attackRadius = 0.6f;
    float attackSpeed = 14;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("minDist", minDist);
        v.Field("maxDist", maxDist);
        v.Field("maxDistTeleport", maxDistTeleport);
        v.Field("teleportDist", teleportDist);
        v.Field("maxSpeed", maxSpeed);
        v.Field("attackDamages", attackDamages);
        v.Field("attackDelay", attackDelay);
        v.Field("attackDuration", attackDuration);
        v.Field("attackAimRadius", attackAimRadius);
        v.Field("attackRadius", attackRadius);
        v.Field("attackSpeed", attackSpeed);
    }
};

} // namespace Wavecity
