/*
 * Switches an enemy between two states on a timer that Update checks. Awake resolves the renderer
 * and health look and enters the default state; EnterState then applies speed, damage ratio, look
 * and extra object together and draws the next deadline. ShowLook caches mesh and material ids per
 * state.
 */
#include "enemies/AIInvincible.h"

#include "enemies/AI.h"
#include "enemies/AIMaterialsProvider.h"
#include "enemies/AIVisualHP.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "health/Damageable.h"
#include "toolkit/random/RandomExtensions.h"

namespace Wavecity {

void AIInvincible::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ai", ai);
    v.Field("mesh", mesh);
    v.Field("bonusRandomTimeFirstState", bonusRandomTimeFirstState);
    v.Field("defaultState", defaultState);
    v.Field("invicibleState", invicibleState);
}

Engine::MeshRenderer* AIInvincible::Renderer() const {
    return meshRenderer.Get();
}

float AIInvincible::DrawSeconds(float min, float max) {
    // How long the enemy stays invincible changes play: drawn from its seeded generator.
    AI* enemy = ai.Get();
    return enemy ? Toolkit::RandomExtensions::MinMax(enemy->GetRandom(), min, max) : max;
}

void AIInvincible::Awake() {
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    // Without an enemy the search for the renderer and the health look starts from this
    // component's own object.
    Engine::SceneObject& enemy = ai ? ai->Object() : Object();
    if (Engine::SceneObject* target = mesh.Get())
        meshRenderer = Engine::HandleOf(target->GetComponent<Engine::MeshRenderer>());
    else
        meshRenderer = Engine::HandleOf(enemy.GetComponentInChildren<Engine::MeshRenderer>(true));
    visualHP = Engine::HandleOf(enemy.GetComponentInChildren<AIVisualHP>(true));
    // Made current first so that entering the default state hides the invincible state's extra.
    current = &invicibleState;
    EnterState(defaultState);
    // Must follow EnterState, which overwrites the deadline. With a duration of 1 to 1 and a bonus
    // of 1, the first switch falls due 1 to 2 seconds from now.
    nextStateTime += DrawSeconds(0.0f, bonusRandomTimeFirstState);
}

void AIInvincible::EnterState(AIInvincibleState& state) {
    // The old extra is hidden before the new one is shown, so an object shared by both states ends
    // up visible.
    if (current)
        if (Engine::SceneObject* extra = current->toActivateWhileInState.Get()) extra->SetActive(false);
    current = &state;
    AI* enemy = ai.Get();
    if (enemy) enemy->SetSpeedRatio(state.speedRatio);
    nextStateTime = float(GetTime().Now()) + DrawSeconds(state.durationMinMax.x, state.durationMinMax.y);
    if (!state.mesh.empty()) currentMesh = state.mesh;
    ShowLook(state);
    if (enemy)
        if (Damageable* health = enemy->GetDamageable()) health->DamagesRatio = state.takeDamagesRatio;
    if (Engine::SceneObject* extra = state.toActivateWhileInState.Get()) extra->SetActive(true);
}

void AIInvincible::ShowLook(const AIInvincibleState& state) {
    // The slot is chosen by address, so `state` must be one of the two members; a copy of the
    // invincible state would use the default state's slot.
    const int slot = &state == &invicibleState ? 1 : 0;
    if (Engine::MeshRenderer* r = meshRenderer.Get(); r && !state.mesh.empty()) {
        if (meshIds[slot].IsValid()) {
            r->SetMesh(meshIds[slot]);
        } else {
            r->SetMesh(state.mesh);
            meshIds[slot] = r->Mesh(); // stays unset without a render system: the name is used again
        }
    }
    AIVisualHP* look = visualHP.Get();
    if (!look) return;
    if (state.material.empty()) {
        // The override is removed only if this component set it, so a state without a material
        // does not wipe one set elsewhere.
        if (overriding) look->SetOverrideMaterial({});
        overriding = false;
        return;
    }
    Engine::MaterialLibrary* library = AIMaterialsProvider::GetMaterialLibrary();
    if (!library) return;
    // Also covers an id the library no longer accepts: the name is then looked up again.
    if (!library->IsValid(materialIds[slot])) {
        materialIds[slot] = library->Find(state.material);
        if (!materialIds[slot].IsValid()) {
            if (!materialReported[slot])
                Engine::Log::WarningIn(Object().Path(), "unknown material '{}' for an invincibility state",
                                       state.material);
            materialReported[slot] = true;
            // An unknown name leaves the look of the previous state in place, and `overriding`
            // with it.
            return;
        }
    }
    look->SetOverrideMaterial(materialIds[slot]);
    overriding = true;
}

void AIInvincible::Update() {
    AI* enemy = ai.Get();
    if (!enemy || !enemy->activated) return;
    // The deadline is an absolute time and keeps approaching while the enemy is not activated, so
    // an overdue switch happens on its first active update.
    if (nextStateTime < float(GetTime().Now())) EnterState(IsInvincible() ? defaultState : invicibleState);
}

} // namespace Wavecity
