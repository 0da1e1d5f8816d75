/*
 * Chooses a spawn tile by narrowing a list sorted by distance. SetElligibleSpawnPositions hands
 * over a section's tiles and starts a routine that keeps re-sorting them around the character;
 * GetAiSpawnPos copies that sorted list, drops tiles that are too close or too far, and draws one
 * of the rest. Setup should come before the tiles are handed over, because without a character the
 * sort measures from the world origin. The filters rely on ascending order, so a request with its
 * own reference point sorts its copy again.
 */
#include "enemies/AISpawnPositionLogicLevelDesign.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "health/CharacterTarget.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

namespace {
// Ascending squared distance to `reference`; equal distances ordered by position so that the order
// never depends on the sort's internals.
void SortByDistance(std::vector<Engine::Vector3>& points, const Engine::Vector3& reference) {
    std::sort(points.begin(), points.end(), [&](const Engine::Vector3& a, const Engine::Vector3& b) {
        float da = Engine::Vector3::SqrDistance(a, reference),
              db = Engine::Vector3::SqrDistance(b, reference);
        if (da != db) return da < db;
        if (a.x != b.x) return a.x < b.x;
        if (a.z != b.z) return a.z < b.z;
        return a.y < b.y;
    });
}
} // namespace

void AISpawnPositionLogicLevelDesign::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("minSpawnPositions", minSpawnPositions);
}

void AISpawnPositionLogicLevelDesign::Setup(CharacterTarget* p) {
    player = Engine::HandleOf(p);
}

CharacterTarget* AISpawnPositionLogicLevelDesign::GetPlayer() const {
    return player.Get();
}

const AiSpawningDef* AISpawnPositionLogicLevelDesign::SpawningDef() {
    const CoreDef* core = GetCoreDef();
    return core ? &core->aiSpawningDef : nullptr;
}

void AISpawnPositionLogicLevelDesign::SetElligibleSpawnPositions(
    const std::vector<Engine::Vector3>& positions) {
    allSpawnPositions = positions;
    elligibleSpawnPositionsSorted.clear();
    // The earlier routine is stopped first; otherwise two of them would keep sorting the same
    // list.
    StopRoutine(refresh);
    if (IsActiveAndEnabled())
        refresh = StartRoutine(RefreshRoutine());
    else
        SortCandidates(); // no refresh while switched off, but the list is usable at once
}

void AISpawnPositionLogicLevelDesign::Stop() {
    // The sorted list stays as the last refresh left it, so positions can still be requested, but
    // their order no longer follows the character.
    StopRoutine(refresh);
}

void AISpawnPositionLogicLevelDesign::SortCandidates() {
    elligibleSpawnPositionsSorted = allSpawnPositions;
    CharacterTarget* p = player.Get();
    SortByDistance(elligibleSpawnPositionsSorted, p ? p->GetTransform().Position() : Engine::Vector3::Zero());
}

Engine::Routine AISpawnPositionLogicLevelDesign::RefreshRoutine() {
    // Once the component is found inactive the loop ends for good; a new one starts only with the
    // next SetElligibleSpawnPositions.
    while (IsActiveAndEnabled()) {
        SortCandidates();
        co_await Engine::WaitForSeconds(0.5);
    }
}

Engine::Vector3 AISpawnPositionLogicLevelDesign::FallbackAroundCharacter(Toolkit::Random& random) {
    static const AiSpawningDef kDefaults;
    const AiSpawningDef* def = SpawningDef();
    if (!def) def = &kDefaults;
    CharacterTarget* p = player.Get();
    Engine::Vector3 c = p ? p->GetTransform().Position() : Engine::Vector3::Zero();
    float angle = Toolkit::RandomExtensions::MinMax(random, 0.0f, 6.2831855f);
    float r = Toolkit::RandomExtensions::MinMax(random, def->spawnDistMin, def->spawnDistMax);
    // The point is not checked against the tiles and keeps the character's height.
    return {c.x + std::cos(angle) * r, c.y, c.z + std::sin(angle) * r};
}

Engine::Vector3
AISpawnPositionLogicLevelDesign::GetAiSpawnPos(Toolkit::Random& random,
                                               const std::vector<DistanceToPoint>* distanceToPoints) {
    static const AiSpawningDef kDefaults;
    const AiSpawningDef* def = SpawningDef();
    if (!def) def = &kDefaults;
    // A negative setting counts as 0, because the cast to size_t would otherwise turn it into a
    // huge minimum.
    const size_t keep = size_t(std::max(minSpawnPositions, 0));
    // Filtering works on a copy, so the shared list stays complete for the next request.
    candidates = elligibleSpawnPositionsSorted;

    float nearDist, farDist;
    Engine::Vector3 reference;
    if (distanceToPoints && !distanceToPoints->empty()) {
        const DistanceToPoint& first = distanceToPoints->front();
        nearDist = first.distance;
        // The accepted band is only 0.1 wide: a distance of 8 accepts 8 to 8.1, so the choice
        // usually falls on the few tiles just beyond the requested distance.
        farDist = first.distance + 0.1f;
        reference = first.point;
        SortByDistance(candidates, reference);
        for (size_t k = 1; k < distanceToPoints->size(); ++k) {
            const DistanceToPoint& pair = (*distanceToPoints)[k];
            // Walking backwards lets an erase leave the indices still to be visited unchanged, and
            // gives up the tiles farthest from the first point first.
            for (size_t i = candidates.size(); i-- > 0;) {
                if (candidates.size() < keep) break;
                if (Engine::Vector3::Distance(candidates[i], pair.point) < pair.distance)
                    candidates.erase(candidates.begin() + std::ptrdiff_t(i));
            }
        }
    } else {
        nearDist = def->spawnDistMin;
        farDist = def->spawnDistMax;
        CharacterTarget* p = player.Get();
        reference = p ? p->GetTransform().Position() : Engine::Vector3::Zero();
    }

    // Near filter: drop the nearest while enough remain.
    size_t front = 0;
    // Only counts the tiles to drop, so that a single erase moves the remaining ones once.
    while (front < candidates.size()) {
        if (Engine::Vector3::Distance(candidates[front], reference) < nearDist &&
            candidates.size() - front >= keep)
            ++front;
        else
            break;
    }
    candidates.erase(candidates.begin(), candidates.begin() + std::ptrdiff_t(front));

    // Far filter: cut from the first far candidate beyond the kept minimum.
    for (size_t i = keep; i < candidates.size(); ++i)
        if (Engine::Vector3::Distance(candidates[i], reference) > farDist) {
            // Ascending order lets one cut remove the whole tail. With a minimum of 3, a far limit
            // of 10 and distances 4, 12, 15, 18, the check starts at 18 and removes it, while 12
            // and 15 stay.
            candidates.erase(candidates.begin() + std::ptrdiff_t(i), candidates.end());
            break;
        }

    if (candidates.empty()) {
        // No valid tile in the section (or every one filtered out): rather than draw from an empty
        // list, the enemy appears at the normal distance around the character.
        Engine::Log::WarningIn(Object().Path(), "No eligible spawn position: spawning around the character");
        return FallbackAroundCharacter(random);
    }
    return Toolkit::RandomExtensions::ListElem(random, candidates);
}

} // namespace Wavecity
