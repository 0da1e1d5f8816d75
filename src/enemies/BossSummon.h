#pragma once
// What the boss patterns share: placing a template in the world under the boss's parent, and setting
// up a summoned object that is itself an enemy.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"

namespace Engine {
class Scene;
class SceneObject;
} // namespace Engine

namespace Wavecity {

class AI;

// A copy of `prefab` under `parent` at a world position and rotation; null for an unset template.
Engine::SceneObject* SpawnAt(const Engine::TemplateRef& prefab, Engine::Scene& scene,
                             Engine::SceneObject* parent, const Engine::Vector3& worldPosition,
                             const Engine::Quaternion& worldRotation);
// A summoned enemy chases the boss's target like any other.
void SetUpSummonedEnemy(Engine::SceneObject& summoned, AI& boss);

} // namespace Wavecity
