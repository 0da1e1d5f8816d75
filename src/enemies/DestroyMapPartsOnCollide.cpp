/*
 * Passes each collision to OnContactBegin, which smashes and counts a Destroyable on the other
 * object.
 */
#include "enemies/DestroyMapPartsOnCollide.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "health/Destroyable.h"

namespace Wavecity {

void DestroyMapPartsOnCollide::OnContactBegin(Engine::SceneObject& other) {
    Destroyable* piece = other.GetComponent<Destroyable>();
    // A piece already being destroyed is skipped, so it adds nothing to smashedCount.
    if (!piece || piece->IsDestroying()) return;
    piece->Smash();
    ++smashedCount;
}

void DestroyMapPartsOnCollide::OnCollisionEnter(Engine::Collider& other) {
    OnContactBegin(other.Object());
}

} // namespace Wavecity
