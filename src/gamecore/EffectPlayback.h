#pragma once
// Playing an effect template as a fresh instance at a point (hits, deaths, level-ups): taken from the
// pools when the scene has a pool manager, created in the scene otherwise. An unset effect is skipped.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"

namespace Engine {
class Scene;
class SceneObject;
} // namespace Engine

namespace Wavecity {

// The instance, or null when `fx` is unset. `parent` may be null (a root of `scene`); position and
// rotation are in the world.
Engine::SceneObject* PlayEffectInstance(const Engine::TemplateRef& fx, Engine::Scene& scene,
                                        Engine::SceneObject* parent, const Engine::Vector3& position,
                                        const Engine::Quaternion& rotation);

} // namespace Wavecity
