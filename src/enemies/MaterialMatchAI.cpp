/*
 * Puts a shared material on the marked renderer, or on this object's own when none is set.
 */
#include "enemies/MaterialMatchAI.h"

#include "engine/render/MeshRenderer.h"

namespace Wavecity {

void MaterialMatchAI::Apply(Engine::MaterialId shared) {
    material = shared;
    Engine::SceneObject* target = renderer.Get();
    Engine::MeshRenderer* mesh = (target ? *target : Object()).GetComponent<Engine::MeshRenderer>();
    // An invalid or already shown material leaves the renderer unchanged.
    if (mesh && shared.IsValid() && mesh->SharedMaterial() != shared) mesh->SetSharedMaterial(shared);
}

} // namespace Wavecity
