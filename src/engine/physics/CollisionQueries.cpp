/*
 * Answers overlap and cast questions against the colliders as they stand now. A public call turns
 * its input into a placed query shape or a normalised ray, the broad phase offers candidate slots,
 * Accepts filters them, and ShapeGeometry makes the exact test on the slot's `world` shape. Both
 * overlap calls meet in Overlap and both casts in Cast. Results name colliders by slot and
 * generation, so a kept result can be checked for validity later. The class holds only references,
 * so the slots and the broad phase must outlive it.
 */
#include "engine/physics/CollisionQueries.h"

#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

using ShapeGeometry::WorldShape;
using ColliderSlot = CollisionSlots::ColliderSlot;

CollisionQueries::CollisionQueries(const CollisionSlots& collisionSlots, BroadPhase& broad)
    : slots(collisionSlots), broadPhase(broad) {}

bool CollisionQueries::Accepts(const ColliderSlot& c, uint32_t layerMask, QueryTriggers triggers) const {
    // The layer picks one bit of the mask: layer 3 passes with mask 8 and fails with mask 7.
    return CollisionSlots::IsLive(c) && ((layerMask >> c.layer) & 1u) &&
           (triggers == QueryTriggers::Collide || !c.isTrigger);
}

int CollisionQueries::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                    ColliderId* results, int capacity) const {
    // Written as !(radius >= 0) so that NaN is refused too; a radius of 0 is allowed and asks
    // about a point.
    if (capacity <= 0 || !(radius >= 0)) return 0;
    WorldShape query;
    query.kind = ShapeKind::Sphere;
    query.x = center.x, query.z = center.z;
    query.y0 = query.y1 = center.y;
    query.radius = radius;
    query.degenerate = false;
    query.minX = center.x - radius, query.maxX = center.x + radius;
    query.minZ = center.z - radius, query.maxZ = center.z + radius;
    return Overlap(query, CollisionSlots::kNone, layerMask, triggers, results, capacity);
}

int CollisionQueries::OverlapCollider(ColliderId self, uint32_t layerMask, QueryTriggers triggers,
                                      ColliderId* results, int capacity) const {
    // A dead id gives 0 here, where the lookups by id in CollisionSlots throw.
    if (capacity <= 0 || !slots.IsValid(self)) return 0;
    const ColliderSlot& c = slots.colliders[self.index];
    if (!CollisionSlots::IsLive(c)) return 0;
    return Overlap(c.world, self.index, layerMask, triggers, results, capacity);
}

int CollisionQueries::Overlap(const WorldShape& query, uint32_t skip, uint32_t layerMask,
                              QueryTriggers triggers, ColliderId* results, int capacity) const {
    int count = 0;
    // The rectangle covers x and z only; Overlaps settles the heights. Once `results` is full,
    // further candidates are passed over, so which ones are kept then depends on the visiting
    // order.
    broadPhase.VisitCandidates(query.minX, query.minZ, query.maxX, query.maxZ, layerMask, [&](uint32_t slot) {
        if (count >= capacity || slot == skip) return;
        const ColliderSlot& c = slots.colliders[slot];
        if (!Accepts(c, layerMask, triggers)) return;
        if (!ShapeGeometry::Overlaps(query, c.world)) return;
        results[count++] = {slot, c.generation};
    });
    // Sorting by slot makes the list independent of the order in which the broad phase met the
    // colliders, provided they all fitted.
    std::sort(results, results + count, [](ColliderId a, ColliderId b) { return a.index < b.index; });
    return count;
}

bool CollisionQueries::Cast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                            uint32_t layerMask, QueryTriggers triggers, bool reportStartInside,
                            CastHit& hit) const {
    float len = direction.Magnitude();
    // A zero or NaN direction is refused before the division below. `hit` stays untouched whenever
    // the answer is false.
    if (!(len > 0) || !(maxDistance >= 0) || !(radius >= 0)) return false;
    Vector3 dir = direction / len;
    // An endless cast only needs to cross the region where colliders are registered.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        float extent = 0;
        // Measures to the farthest corner on the ground plane: from an origin at 0, bounds of x
        // -3..1 and z 2..4 give fx 3, fz 4 and an extent of 5.
        auto farthest = [&](float minX, float minZ, float maxX, float maxZ) {
            float fx = std::max(std::fabs(minX - origin.x), std::fabs(maxX - origin.x));
            float fz = std::max(std::fabs(minZ - origin.z), std::fabs(maxZ - origin.z));
            extent = std::max(extent, std::sqrt(fx * fx + fz * fz));
        };
        broadPhase.VisitRegisteredBounds(farthest);
        // Colliders flung far away make the extent overflow: a segment that long still ends in numbers.
        reach = std::min(extent + radius, std::numeric_limits<float>::max() / 4);
    }
    bool found = false;
    float best = maxDistance;
    uint32_t bestSlot = CollisionSlots::kNone;
    ShapeGeometry::CastResult bestResult;
    // Nearest first, more or less: the walk stops once nothing it has not met can come nearer.
    broadPhase.VisitAlongRay(
        origin, dir, reach, radius, layerMask,
        [&](uint32_t slot) {
            const ColliderSlot& c = slots.colliders[slot];
            if (!Accepts(c, layerMask, triggers)) return;
            ShapeGeometry::CastResult r;
            // `best` is also the limit of the exact test, so it shrinks with every hit that is
            // kept.
            if (!ShapeGeometry::Cast(c.world, origin, dir, best, radius, 0, r)) return;
            if (r.startedInside && !reportStartInside) return;
            // On equal distances the lower slot wins, whichever is met first: slots 3 and 9 both
            // hit at 4 give slot 3. The stop test below uses a strict comparison, so that such
            // ties are still visited.
            if (found && (r.t > best || (r.t == best && slot > bestSlot))) return;
            found = true;
            best = r.t;
            bestSlot = slot;
            bestResult = r;
        },
        [&](float least) { return found && best < least; });
    if (!found) return false;
    const ColliderSlot& c = slots.colliders[bestSlot];
    hit.collider = {bestSlot, c.generation};
    hit.distance = bestResult.t;
    hit.normal = bestResult.normal;
    // Steps from the sphere's centre to the touched surface: radius 0.5 cast along +z at a wall at
    // z = 5 stops at t = 4.5 with normal -z, and 4.5 + 0.5 gives 5.
    hit.point = origin + dir * bestResult.t - bestResult.normal * radius;
    if (bestResult.startedInside) hit.point = origin;
    hit.userData = c.userData;
    hit.userTag = c.userTag;
    return true;
}

bool CollisionQueries::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                               QueryTriggers triggers, CastHit& hit) const {
    // A ray passes over a collider it starts inside and can hit what lies beyond; SphereCast
    // reports it, with the origin as the point.
    return Cast(origin, 0, direction, maxDistance, layerMask, triggers, false, hit);
}

bool CollisionQueries::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                  uint32_t layerMask, QueryTriggers triggers, CastHit& hit) const {
    return Cast(origin, radius, direction, maxDistance, layerMask, triggers, true, hit);
}

} // namespace Engine
