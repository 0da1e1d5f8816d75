/*
 * Shared spawning steps for the boss patterns: SpawnAt makes and places a copy, and
 * SetUpSummonedEnemy readies it if it is an enemy.
 */
#include "enemies/BossSummon.h"

#include "enemies/AI.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

Engine::SceneObject* SpawnAt(const Engine::TemplateRef& prefab, Engine::Scene& scene,
                             Engine::SceneObject* parent, const Engine::Vector3& worldPosition,
                             const Engine::Quaternion& worldRotation) {
    if (!prefab) return nullptr;
    Engine::SceneObject* copy;
    // The pool path serves whenever there is a parent or a pool manager; otherwise the copy is
    // made directly in the given scene, with no parent.
    if (parent || Toolkit::PoolsManager::Instance())
        copy = Toolkit::PoolsManager::InstantiatePrefab(prefab, parent, Engine::Vector3::Zero(),
                                                        Engine::Quaternion::Identity(), false);
    else
        copy = Engine::Instantiate(*prefab, scene, nullptr, Engine::Vector3::Zero(),
                                   Engine::Quaternion::Identity(), false);
    if (!copy) return nullptr;
    // Placed before it is activated, so that code run on enabling finds the object at its final
    // position.
    copy->GetTransform().SetPositionAndRotation(worldPosition, worldRotation);
    copy->SetActive(true);
    return copy;
}

void SetUpSummonedEnemy(Engine::SceneObject& summoned, AI& boss) {
    AI* minion = summoned.GetComponent<AI>();
    // Summoned objects without an AI, such as falling projectiles, are left as they are.
    if (!minion) return;
    minion->Setup();
    minion->SetTarget(boss.Target());
    minion->SetCanMove(true);
}

} // namespace Wavecity
