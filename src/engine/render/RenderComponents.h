#pragma once
// Every render component in one include, and their registration for templates:
//     Engine::RegisterRenderComponents(assets.ComponentTypes());
//     Engine::RegisterRenderMethods(methods);   // for events wired in data
// lets a template write {"type": "MeshRenderer", "mesh": "sphere", "material": "pickup.xp"}.
#include "engine/render/AnimatorComponent.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ProceduralMotion.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/TrailRenderer.h"

namespace Engine {

class ComponentRegistry;
class MethodRegistry;

// MeshRenderer, ParticleEmitter, TrailRenderer, AnimatorComponent, ProceduralMotion,
// CameraComponent and SceneEnvironment.
void RegisterRenderComponents(ComponentRegistry& registry);
// What data-wired events may call on them: ParticleEmitter Play, Stop(bool), Burst(int);
// TrailRenderer SetEmitting(bool), Clear; MeshRenderer SetVisible(bool); ProceduralMotion Hit,
// PlaySpawn; AnimatorComponent PlayMotion(string), Trigger(string).
void RegisterRenderMethods(MethodRegistry& registry);

} // namespace Engine
