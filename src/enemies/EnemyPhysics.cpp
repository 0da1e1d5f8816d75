/*
 * Wraps a physics ray query for the enemies, reducing the hit to its distance.
 */
#include "enemies/EnemyPhysics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

bool EnemyRaycast(const Engine::Scene& scene, const Engine::Vector3& origin, const Engine::Vector3& direction,
                  float maxDistance, uint32_t layerMask, float& hitDistance) {
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Of(scene);
    // On either false return hitDistance is left untouched, so callers must check the result
    // before reading it.
    if (!world) return false;
    Engine::PhysicsHit hit;
    if (!world->Raycast(origin, direction, maxDistance, layerMask, false, hit)) return false;
    hitDistance = hit.distance;
    return true;
}

} // namespace Wavecity
