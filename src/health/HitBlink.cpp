/*
 * Runs the blink as a small countdown. OnHit, called through the Damageable's onHit, shows the
 * blink look and loads remainingCount; Update then toggles the look after each delay until the
 * count runs out. SetLook does every switch, by visibility or by material. A new hit during a
 * blink restarts the count and the delay.
 */
#include "health/HitBlink.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"

namespace Wavecity {

void HitBlink::VisitFields(Engine::FieldVisitor& v) {
    v.Field("damageable", damageable);
    v.Field("renderer", renderer);
    v.Field("hideOnBlink", hideOnBlink);
    v.Field("blinkMat", blinkMat);
    v.Field("blinkCount", blinkCount);
    v.Field("blinkDelay", blinkDelay);
}

void HitBlink::Awake() {
    if (Damageable* d = damageable.Get()) d->onHit.Subscribe(this, &HitBlink::OnHit);
}

void HitBlink::FindRenderers() {
    // Set before the early return, so the search runs once even when the target has its own
    // MeshRenderer and the list stays empty.
    meshesFound = true;
    Engine::SceneObject* target = renderer.Get();
    if (!target || target->GetComponent<Engine::MeshRenderer>()) return;
    std::vector<Engine::MeshRenderer*> found;
    target->GetComponentsInChildren(found, false);
    for (Engine::MeshRenderer* mesh : found)
        meshes.emplace_back(mesh);
}

void HitBlink::OnHit(Engine::Transform*, int32_t) {
    Damageable* d = damageable.Get();
    // The HP is lowered before onHit is raised, so 0 here means a killing hit.
    if (d && d->CurrentHp() == 0) return;
    if (!meshesFound) FindRenderers();
    // Must come before SetLook(false), which may put the blink material on the renderer.
    if (!defaultMat.IsValid())
        if (Engine::SceneObject* target = renderer.Get())
            if (auto* mesh = target->GetComponent<Engine::MeshRenderer>())
                defaultMat = mesh->SharedMaterial();
    remainingCount = blinkCount;
    SetLook(false);
    lastblink = float(GetTime().Now());
}

void HitBlink::Update() {
    if (remainingCount <= 0) return;
    const float now = float(GetTime().Now());
    if (now - lastblink > blinkDelay) {
        SetLook(!on);
        lastblink = now;
        --remainingCount;
    }
    // Another component may have put its own material on meanwhile.
    if (!on && !hideOnBlink && !blinkMat.empty())
        if (Engine::SceneObject* target = renderer.Get())
            if (auto* mesh = target->GetComponent<Engine::MeshRenderer>()) mesh->SetMaterial(blinkMat);
    // Ends on the normal look for even counts too: with a count of 4, the fourth toggle lands on
    // the blink look and is undone in the same update.
    if (remainingCount <= 0) SetLook(true);
}

void HitBlink::SetNormalMaterial(Engine::MaterialId material) {
    // Only stored here; the renderer takes it the next time SetLook restores the normal material.
    defaultMat = material;
}

void HitBlink::SetLook(bool normal) {
    on = normal;
    // A body of several parts blinks by hiding them all: each keeps its own material.
    for (const auto& h : meshes)
        if (Engine::MeshRenderer* part = h.Get()) part->SetVisible(normal || !hideOnBlink);
    Engine::SceneObject* target = renderer.Get();
    Engine::MeshRenderer* mesh = target ? target->GetComponent<Engine::MeshRenderer>() : nullptr;
    if (!mesh) return;
    if (hideOnBlink) {
        mesh->SetVisible(normal);
        return;
    }
    if (blinkMat.empty()) return;
    if (!normal) {
        mesh->SetMaterial(blinkMat);
    } else if (defaultMat.IsValid()) {
        // The enemy's damage look may have changed the material since; it is what "normal" is.
        mesh->SetSharedMaterial(defaultMat);
    }
}

} // namespace Wavecity
