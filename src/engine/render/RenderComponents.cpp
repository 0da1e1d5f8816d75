/*
 * Binds the render components to the type registry and some of their methods to the method
 * registry, so that data can refer to them by name. The two functions are independent of each
 * other and keep no state here.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/MethodRegistry.h"

namespace Engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>();
    registry.Register<ParticleEmitter>();
    registry.Register<TrailRenderer>();
    registry.Register<AnimatorComponent>();
    registry.Register<ProceduralMotion>();
    registry.Register<CameraComponent>();
    registry.Register<SceneEnvironment>();
}

// The strings are the names data uses, separate from the C++ names: renaming a method means
// changing only the pointer, while changing a string breaks data that uses it.
void RegisterRenderMethods(MethodRegistry& registry) {
    registry.Register<ParticleEmitter>("Play", &ParticleEmitter::Play);
    registry.Register<ParticleEmitter>("Stop", &ParticleEmitter::Stop);
    registry.Register<ParticleEmitter>("Burst", &ParticleEmitter::Burst);
    registry.Register<TrailRenderer>("SetEmitting", &TrailRenderer::SetEmitting);
    registry.Register<TrailRenderer>("Clear", &TrailRenderer::Clear);
    registry.Register<MeshRenderer>("SetVisible", &MeshRenderer::SetVisible);
    registry.Register<ProceduralMotion>("Hit", &ProceduralMotion::Hit);
    registry.Register<ProceduralMotion>("PlaySpawn", &ProceduralMotion::PlaySpawn);
    registry.Register<AnimatorComponent>("PlayMotion", &AnimatorComponent::PlayMotion);
    registry.Register<AnimatorComponent>("Trigger", &AnimatorComponent::Trigger);
}

} // namespace Engine
