/*
 * Turns the primary action or a button click into a release of the special attack, and tells the
 * handler whether the run is being played. Both inputs end in Release, which makes every check
 * before it calls TryAttack.
 */
#include "weapons/SpecialAttackInput.h"

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "player/InputController.h"
#include "run/CoreController.h"
#include "weapons/SpecialAttackHandler.h"

namespace Wavecity {

void SpecialAttackInput::VisitFields(Engine::FieldVisitor& v) {
    v.Field("handler", handler);
}

void SpecialAttackInput::Awake() {
    if (!handler) handler = Engine::HandleOf(GetComponentInChildren<SpecialAttackHandler>(true));
    core = Engine::HandleOf(GetScene().FindComponent<CoreController>(true));
    nextCoreSearch = GetTime().UnscaledNow() + 1;
}

const Engine::InputState* SpecialAttackInput::ResolveInput() const {
    // An input set by hand wins over the character's controller.
    if (input) return input;
    if (const InputController* controller = InputController::Instance()) return controller->Input();
    return nullptr;
}

bool SpecialAttackInput::IsRunPlaying() const {
    const CoreController* c = core.Get();
    // Looked up again now and then, not every frame, while the scene has none.
    if (!c && GetTime().UnscaledNow() >= nextCoreSearch) {
        // Unscaled time keeps the one-second retry going while the game time is stopped.
        nextCoreSearch = GetTime().UnscaledNow() + 1;
        c = GetScene().FindComponent<CoreController>();
        core = Engine::HandleOf(c);
    }
    // A scene without a run controller counts as playing, so charging and release work there.
    if (!c) return true;
    return c->CurrentState() == &c->GS_STARTED;
}

bool SpecialAttackInput::Release() {
    SpecialAttackHandler* h = handler.Get();
    if (!h || !IsRunPlaying() || GetTime().TimeScale() <= 0) return false;
    // TryAttack reports nothing back, so a running wave is ruled out here to keep the returned
    // true honest.
    if (!h->IsCharged() || h->IsWaveRunning()) return false;
    h->TryAttack();
    return true;
}

void SpecialAttackInput::Update() {
    if (!handler) return;
    if (const Engine::InputState* in = ResolveInput(); in && in->PrimaryPressed()) Release();
}

} // namespace Wavecity
