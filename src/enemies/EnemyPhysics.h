#pragma once
// The enemies' questions to the collision world, kept in one place.
#include "engine/math/Vector.h"

#include <cstdint>

namespace Engine {
class Scene;
}

namespace Wavecity {

// The nearest obstacle along a ray; false when nothing is hit (or the scene has no collision world).
bool EnemyRaycast(const Engine::Scene& scene, const Engine::Vector3& origin, const Engine::Vector3& direction,
                  float maxDistance, uint32_t layerMask, float& hitDistance);

} // namespace Wavecity
