/*
 * Gathers enemy candidates once per frame and answers nearest and random queries from that list.
 * Awake resolves the radius and the layer mask, Update refills inRangeAis through
 * CollectCandidates, and the two getters filter it by liveness and distance from the caller's own
 * centre. The list is therefore a snapshot: its handles are checked again at each query, and an
 * enemy outside the spheres searched is not found, however large maxDist is.
 */
#include "weapons/AimHelper.h"

#include "enemies/AI.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/PlayerDef.h"
#include "toolkit/random/RandomExtensions.h"

#include <stdexcept>

namespace Wavecity {

namespace {
// A candidate that can still be aimed at: alive and not on its way out this frame.
AI* Live(const Engine::ComponentHandle<AI>& handle) {
    // An enemy can go away between the collection and a query in the same frame, so both the
    // handle and the destroying flag are tested.
    AI* ai = handle.Get();
    if (!ai || ai->Object().IsDestroying()) return nullptr;
    return ai;
}

// Squared distance to the enemy's surface (its position less its radius, in squares).
float SurfaceSqrDistance(const AI& ai, const Engine::Vector3& center) {
    const float radius = ai.GetCollisionRadius();
    // An enemy 5 units away with radius 1 gives 25 - 1 = 24. A centre inside the radius gives a
    // negative value, which still compares correctly as nearer.
    return Engine::Vector3::SqrDistance(center, ai.GetTransform().Position()) - radius * radius;
}
} // namespace

void AimHelper::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("targetResultsCount", targetResultsCount);
    v.Field("maxRadius", maxRadius);
    v.Field("isFindingTarget", isFindingTarget);
}

void AimHelper::Awake() {
    if (const CoreDef* core = GetCoreDef())
        if (const PlayerDef* player = core->player.Get()) maxRadius = player->maxAimRadius;
    if (Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene())) {
        try {
            aiLayer = physics->MaskOf({"Enemy"});
        } catch (const std::invalid_argument&) {
            // aiLayer stays 0 after this, and CollectCandidates then leaves the list empty.
            Engine::Log::ErrorIn(Object().Path(), "AimHelper: the physics layers have no \"Enemy\" layer");
        }
    }
    // The lists live for a frame at most; their size is bounded by the query buffer.
    inRangeAis.reserve(2 * kResultsCapacity);
    tmpAis.reserve(kResultsCapacity);
}

void AimHelper::Update() {
    CollectCandidates();
}

void AimHelper::CollectCandidates() {
    // Cleared before the early returns, so switching the search off or lacking physics leaves no
    // candidates of an earlier frame.
    inRangeAis.clear();
    if (!isFindingTarget) return;
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene());
    if (!physics || aiLayer == 0) return;
    const Engine::Vector3 center = GetTransform().Position();
    // With maxRadius 10 the spheres have radii 5 and 10. Each covers the previous one, so a lone
    // enemy 3 units away is listed by both; these two entries meet a targetResultsCount of 2,
    // which counts entries and not distinct enemies.
    for (float r = kSearchStep; r <= maxRadius; r += kSearchStep) {
        const int n = physics->OverlapSphere(center, r, aiLayer, true, results.data(), kResultsCapacity);
        // Colliders are resolved to the AI above them, and those without one are skipped. Entries
        // beyond the reserved capacity are dropped, so the list never reallocates.
        for (int i = 0; i < n; ++i)
            if (AI* ai = results[size_t(i)]->Object().GetComponentInParent<AI>())
                if (inRangeAis.size() < inRangeAis.capacity()) inRangeAis.push_back(Engine::HandleOf(ai));
        if (int32_t(inRangeAis.size()) >= targetResultsCount) break;
    }
}

AI* AimHelper::GetNearestAI(const Engine::Vector3& center, float maxDist) const {
    if (!isFindingTarget) return nullptr;
    AI* best = nullptr;
    float bestDistance = 0;
    const float maxSqr = maxDist * maxDist;
    for (const auto& handle : inRangeAis) {
        AI* ai = Live(handle);
        if (!ai) continue;
        const float d = SurfaceSqrDistance(*ai, center);
        // The range is exclusive: an enemy whose value equals maxSqr is left out.
        if (!(maxSqr > d)) continue;
        // The strict comparison keeps the earlier entry on a tie, so repeated entries of one enemy
        // change nothing.
        if (!best || d < bestDistance) {
            best = ai;
            bestDistance = d;
        }
    }
    return best;
}

AI* AimHelper::GetRandomAi(const Engine::Vector3& center, float maxDist) {
    if (!isFindingTarget) return nullptr;
    // tmpAis is a member so that its storage is reused between calls; its contents matter only
    // within this one.
    tmpAis.clear();
    const float maxSqr = maxDist * maxDist;
    for (const auto& handle : inRangeAis)
        if (AI* ai = Live(handle); ai && maxSqr > SurfaceSqrDistance(*ai, center)) tmpAis.push_back(handle);
    if (tmpAis.empty()) return nullptr;
    return Toolkit::RandomExtensions::ListElem(random, tmpAis).Get();
}

} // namespace Wavecity
