/*
 * Turns the enemy's health into a fraction from 0 to 1, and that fraction into a uniform scale and
 * a tinted material. Awake resolves the enemy, health and renderer, then has UpdateVisual run on
 * each setup and hit. Health tints and overrides both pass through ShowMaterial; an override
 * suspends only the tint, while the scale keeps following health.
 */
#include "enemies/AIVisualHP.h"

#include "enemies/AI.h"
#include "enemies/AIMaterialsProvider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIDef.h"
#include "health/Damageable.h"
#include "health/HitBlink.h"

#include <algorithm>
#include <vector>

namespace Wavecity {

void AIVisualHP::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
    v.Field("damageable", damageable);
    v.Field("renderer", renderer);
    v.Field("changeMaterial", changeMaterial);
    v.Field("changeScale", changeScale);
}

void AIVisualHP::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    if (!damageable) damageable = Engine::HandleOf(GetComponentInParent<Damageable>(true));
    spawnTime = float(GetTime().Now());
    Engine::SceneObject* shown = renderer.Get();
    if (!shown) {
        AI* enemy = ai.Get();
        Engine::SceneObject& top = enemy ? enemy->Object() : Object();
        if (auto* first = top.GetComponentInChildren<Engine::MeshRenderer>(true)) shown = &first->Object();
    }
    if (shown) {
        meshRenderer = Engine::HandleOf(shown->GetComponent<Engine::MeshRenderer>());
        std::vector<HitBlink*> blinks;
        (ai ? ai->Object() : Object()).GetComponentsInChildren(blinks, true);
        // Only a blink that drives the same object is kept, because ShowMaterial hands it the
        // material to return to.
        for (HitBlink* blink : blinks)
            if (blink->renderer.Get() == shown) hitBlink = Engine::HandleOf(blink);
    }
    if (Damageable* health = damageable.Get()) {
        health->onSetup.Subscribe(this, [this] { UpdateVisual(); });
        health->onHit.Subscribe(this, [this](Engine::Transform*, int32_t) { UpdateVisual(); });
    }
    UpdateVisual();
}

void AIVisualHP::UpdateVisual() {
    AI* enemy = ai.Get();
    Damageable* health = damageable.Get();
    const AIDef* def = enemy ? enemy->GetAIDef() : nullptr;
    // Without a definition or health the last look stays; a later onSetup runs this again.
    if (!def || !health) return;
    // Subtracting 1 puts the smallest look at 1 HP. With aiVisualMaxHp 10, 1 HP gives 0, 4 HP
    // gives 0.3, and 11 HP or more gives 1.
    float t = std::clamp((float(health->CurrentHp()) - 1) / def->aiVisualMaxHp, 0.0f, 1.0f);
    scale = def->aiVisualMinScale + (def->aiVisualMaxScale - def->aiVisualMinScale) * t;
    if (changeScale) enemy->GetTransform().SetLocalScale({scale, scale, scale});
    if (changeMaterial && !isOverridingMaterial)
        if (AIMaterialsProvider* provider = AIMaterialsProvider::Instance())
            ShowMaterial(provider->GetMaterial(*def, t));
}

Engine::MeshRenderer* AIVisualHP::Renderer() const {
    return meshRenderer.Get();
}

void AIVisualHP::ShowMaterial(Engine::MaterialId material) {
    // Stored before the early returns, so GetColor reports the tint even when no renderer can show
    // it.
    currentMat = material;
    Engine::MeshRenderer* mesh = meshRenderer.Get();
    if (!mesh || !material.IsValid()) return;
    // Ids mean something only in the library they were made in: a renderer drawn by another library
    // keeps its own material.
    Engine::RenderSystem* render = Engine::RenderSystem::Of(*mesh);
    if (render && &render->Materials() != AIMaterialsProvider::GetMaterialLibrary()) return;
    // Skips a needless write, but still replaces an instance material, which would keep the
    // renderer out of the shared batch.
    if (mesh->SharedMaterial() != material || mesh->HasInstanceMaterial()) mesh->SetSharedMaterial(material);
    if (HitBlink* blink = hitBlink.Get()) blink->SetNormalMaterial(material);
}

void AIVisualHP::SetOverrideMaterial(Engine::MaterialId material) {
    if (material.IsValid()) {
        isOverridingMaterial = true;
        overrideMat = material;
        ShowMaterial(material);
    } else {
        // Cleared before UpdateVisual, which would otherwise skip the tint. Recomputing also takes
        // in the hits received during the override.
        isOverridingMaterial = false;
        overrideMat = {};
        UpdateVisual();
    }
}

Engine::Color AIVisualHP::GetColor() const {
    Engine::MaterialLibrary* library = AIMaterialsProvider::GetMaterialLibrary();
    if (library && library->IsValid(currentMat)) return library->Get(currentMat).color;
    return Engine::Color::White();
}

} // namespace Wavecity
