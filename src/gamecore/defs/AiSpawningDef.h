#pragma once
// How far from the character enemies appear and vanish, and how many may live at once. Part of the
// core definition; the spawner and the spawn position logics read it.
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

// Unset values give a playable crowd rather than none: a box of no size would pull every enemy onto
// the character, and a despawn distance of 0 would drop every enemy as soon as it appears.
struct AiSpawningDef {
    // Box around the character inside which open-ground spawn points must lie.
    Engine::Vector3 spawnRectSize{60, 4, 80};
    // Normal spawn distance range from the character.
    float spawnDistMin = 14;
    float spawnDistMax = 22;
    // Enemies farther than this from the character despawn without counting as kills.
    float destroyDist = 60;
    // Live-enemy ceilings for continuous bursts and for first bursts.
    int32_t maxAis = 200;
    int32_t maxBurstAis = 300;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("spawnRectSize", spawnRectSize);
        v.Field("spawnDistMin", spawnDistMin, Engine::FieldRule::AtLeast(0));
        v.Field("spawnDistMax", spawnDistMax, Engine::FieldRule::AtLeast(0));
        v.Field("destroyDist", destroyDist, Engine::FieldRule::Above(0).Required());
        v.Field("maxAis", maxAis, Engine::FieldRule::Range(1, 5000));
        v.Field("maxBurstAis", maxBurstAis, Engine::FieldRule::Range(1, 5000));
    }
};

} // namespace Wavecity
