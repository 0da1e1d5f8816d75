#pragma once
// The collision world's queries: overlaps, ray and sphere casts, exact in three dimensions, on the world
// as it is now. They allocate nothing; the candidates come from the broad phase.
#include "engine/physics/CollisionSlots.h"

#include <cstdint>

namespace Engine {

class BroadPhase;

class CollisionQueries {
public:
    CollisionQueries(const CollisionSlots& slots, BroadPhase& broadPhase);

    int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                      ColliderId* results, int capacity) const;
    int OverlapCollider(ColliderId self, uint32_t layerMask, QueryTriggers triggers, ColliderId* results,
                        int capacity) const;
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                 QueryTriggers triggers, CastHit& hit) const;
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers, CastHit& hit) const;

private:
    int Overlap(const ShapeGeometry::WorldShape& query, uint32_t skip, uint32_t layerMask,
                QueryTriggers triggers, ColliderId* results, int capacity) const;
    bool Accepts(const CollisionSlots::ColliderSlot& c, uint32_t layerMask, QueryTriggers triggers) const;
    bool Cast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
              QueryTriggers triggers, bool reportStartInside, CastHit& hit) const;

    const CollisionSlots& slots;
    BroadPhase& broadPhase; // brought up to date by the queries that need it
};

} // namespace Engine
