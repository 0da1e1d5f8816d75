/*
 * Creates an effect instance from the pools or directly in the scene, then places it in the world;
 * `scene` is used only when there is no pool manager.
 */
#include "gamecore/EffectPlayback.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

Engine::SceneObject* PlayEffectInstance(const Engine::TemplateRef& fx, Engine::Scene& scene,
                                        Engine::SceneObject* parent, const Engine::Vector3& position,
                                        const Engine::Quaternion& rotation) {
    if (!fx) return nullptr;
    Engine::SceneObject* copy = nullptr;
    if (Toolkit::PoolsManager::Instance())
        copy = Toolkit::PoolsManager::InstantiatePrefab(fx, parent, Engine::Vector3::Zero(),
                                                        Engine::Quaternion::Identity(), true);
    else
        copy = Engine::Instantiate(*fx, scene, parent, Engine::Vector3::Zero(),
                                   Engine::Quaternion::Identity(), true);
    // The pose is set after creation because it is in world space: with a parent at (5, 0, 0) the
    // copy still lands at `position`, not 5 units beside it.
    if (copy) copy->GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

} // namespace Wavecity
