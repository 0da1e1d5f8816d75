/*
 * Picks a point on a circle at a random angle. The circle lies around the first constraint's point
 * when the caller gives one, otherwise around the character at a random distance from the spawning
 * definition. Only requests without a constraint list are then held inside the box around the
 * character.
 */
#include "enemies/AISpawnPositionLogicInfinite.h"

#include "engine/scene/Transform.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "health/CharacterTarget.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void AISpawnPositionLogicInfinite::Setup(CharacterTarget* p) {
    player = Engine::HandleOf(p);
}

CharacterTarget* AISpawnPositionLogicInfinite::GetPlayer() const {
    return player.Get();
}

const AiSpawningDef* AISpawnPositionLogicInfinite::SpawningDef() {
    const CoreDef* core = GetCoreDef();
    return core ? &core->aiSpawningDef : nullptr;
}

Engine::Vector3
AISpawnPositionLogicInfinite::GetAiSpawnPos(Toolkit::Random& random,
                                            const std::vector<DistanceToPoint>* distanceToPoints) {
    static const AiSpawningDef kDefaults;
    const AiSpawningDef* def = SpawningDef();
    if (!def) def = &kDefaults;
    CharacterTarget* p = player.Get();
    Engine::Vector3 c = p ? p->GetTransform().Position() : Engine::Vector3::Zero();
    // The angle is drawn before the distance; swapping the two draws would change every position a
    // given seed produces.
    float angle = Toolkit::RandomExtensions::MinMax(random, 0.0f, 6.2831855f);
    float r;
    Engine::Vector3 centre;
    if (distanceToPoints && !distanceToPoints->empty()) {
        r = distanceToPoints->front().distance;
        centre = distanceToPoints->front().point;
    } else {
        r = Toolkit::RandomExtensions::MinMax(random, def->spawnDistMin, def->spawnDistMax);
        centre = c;
    }
    Engine::Vector3 point(centre.x + std::cos(angle) * r, centre.y, centre.z + std::sin(angle) * r);
    // Constraint lists skip the box, since the caller has chosen the place itself; this includes
    // an empty list, whose circle is still the normal one.
    if (distanceToPoints) return point;

    // Kept inside the box around the character; a point outside is pulled onto it, at ground level.
    Engine::Vector3 half = def->spawnRectSize * 0.5f;
    Engine::Vector3 min = c - half, max = c + half;
    bool inside = point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y &&
                  point.z >= min.z && point.z <= max.z;
    if (inside) return point;
    // Each axis is clamped on its own: with the character at x = 100 and a box 40 wide, a point at
    // x = 125 moves to 120.
    Engine::Vector3 closest(std::clamp(point.x, min.x, max.x), 0, std::clamp(point.z, min.z, max.z));
    return closest;
}

} // namespace Wavecity
