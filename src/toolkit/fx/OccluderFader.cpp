/*
 * Each LateUpdate() marks the faded entries unseen, casts rays from the eye to a point above this
 * object and hands the renderer of each wall hit to Fade(), which swaps in the see-through
 * material or marks an existing entry seen. Entries still unseen afterwards get their original
 * material back and leave `faded`. OnDisable() restores them all at once.
 */
#include "toolkit/fx/OccluderFader.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Toolkit {

void OccluderFader::VisitFields(Engine::FieldVisitor& v) {
    v.Field("eye", eye);
    v.Field("layers", layers);
    v.Field("targetHeight", targetHeight);
    v.Field("fadedAlpha", fadedAlpha);
    v.Field("maxOccluders", maxOccluders);
}

bool OccluderFader::IsFaded(const Engine::MeshRenderer& renderer) const {
    return std::any_of(faded.begin(), faded.end(),
                       [&](const Faded& f) { return f.renderer.Get() == &renderer; });
}

void OccluderFader::Fade(Engine::MeshRenderer& renderer) {
    for (Faded& f : faded)
        if (f.renderer.Get() == &renderer) {
            f.seen = true;
            return;
        }
    Engine::RenderSystem* render = Engine::RenderSystem::Of(*this);
    if (!render) return;
    // Read before the swap, and only for a renderer not yet in `faded`: otherwise the see-through
    // variant would be stored as the original and the wall would stay faded.
    const Engine::MaterialId original = renderer.SharedMaterial();
    renderer.SetSharedMaterial(render->FadedVariant(original, fadedAlpha));
    faded.push_back({Engine::HandleOf(&renderer), original, true});
}

void OccluderFader::LateUpdate() {
    for (Faded& f : faded)
        f.seen = false;
    const Engine::SceneObject* eyeObject = eye.Get();
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(*this);
    // Without an eye or a physics world no ray is cast, so every entry stays unseen and the sweep
    // at the end restores it.
    if (eyeObject && physics) {
        const Engine::Vector3 from = eyeObject->GetTransform().Position();
        const Engine::Vector3 to = GetTransform().Position() + Engine::Vector3{0, targetHeight, 0};
        const Engine::Vector3 line = to - from;
        const float length = line.Magnitude();
        uint32_t mask = 0;
        for (const std::string& name : layers)
            if (const int layer = physics->LayerIndex(name); layer >= 0) mask |= 1u << layer;
        // Keeps the division below from a near-zero length; a mask of 0 means no listed layer was
        // found.
        if (length > 1e-4f && mask != 0) {
            const Engine::Vector3 direction = line / length;
            // Each cast starts just past the last wall it met, so every wall on the line is found.
            float travelled = 0;
            for (int32_t i = 0; i < maxOccluders && travelled < length; ++i) {
                Engine::PhysicsHit hit;
                if (!physics->Raycast(from + direction * travelled, direction, length - travelled, mask,
                                      false, hit))
                    break;
                // The hit distance counts from this cast's own start, so it is added up: on a line
                // of 10, hits at 3 and then 1.95 give 3.05 and 5.05, leaving 4.95 for the third
                // cast.
                travelled += hit.distance + 0.05f;
                if (!hit.collider) continue;
                Engine::SceneObject& wall = hit.collider->Object();
                Engine::MeshRenderer* renderer = wall.GetComponent<Engine::MeshRenderer>();
                if (!renderer) renderer = wall.GetComponentInChildren<Engine::MeshRenderer>();
                if (renderer) Fade(*renderer);
            }
        }
    }
    // Walls that no longer hide the character are drawn solid again.
    std::erase_if(faded, [](const Faded& f) {
        // Null once the renderer is gone; such an entry is dropped with nothing to restore.
        Engine::MeshRenderer* r = f.renderer.Get();
        if (f.seen && r) return false;
        if (r) r->SetSharedMaterial(f.original);
        return true;
    });
}

void OccluderFader::OnDisable() {
    RestoreAll();
}

void OccluderFader::RestoreAll() {
    for (const Faded& f : faded)
        if (Engine::MeshRenderer* r = f.renderer.Get()) r->SetSharedMaterial(f.original);
    faded.clear();
}

} // namespace Toolkit
