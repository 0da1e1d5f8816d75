/*
 * Turns the primary action, polled each frame, into a release of the special attack. Release holds
 * all the conditions, so a key press and a button click obey the same rules.
 */
#include "weapons/SpecialAttackInput.h"

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "gamecore/InputController.h"
#include "gamecore/RunState.h"
#include "weapons/SpecialAttackHandler.h"

namespace Wavecity {

void SpecialAttackInput::VisitFields(Engine::FieldVisitor& v) {
    v.Field("handler", handler);
}

void SpecialAttackInput::Awake() {
    if (!handler) handler = Engine::HandleOf(GetComponentInChildren<SpecialAttackHandler>(true));
    run = Engine::HandleOf(RunState::Of(*this));
}

const Engine::InputState* SpecialAttackInput::ResolveInput() const {
    // Input set through SetInput wins over the controller's.
    if (input) return input;
    if (const InputController* controller = InputController::Instance()) return controller->Input();
    return nullptr;
}

bool SpecialAttackInput::IsRunPlaying() const {
    const RunState* state = run.Get();
    return !state || state->IsPlaying();
}

bool SpecialAttackInput::Release() {
    SpecialAttackHandler* h = handler.Get();
    // A time scale of zero blocks the release even while the run counts as playing.
    if (!h || !IsRunPlaying() || GetTime().TimeScale() <= 0) return false;
    // TryAttack would accept a partial charge and returns nothing, so both conditions are checked
    // here to make the result true only for a real release.
    if (!h->IsCharged() || h->IsWaveRunning()) return false;
    h->TryAttack();
    return true;
}

void SpecialAttackInput::Update() {
    if (!handler) return;
    if (const Engine::InputState* in = ResolveInput(); in && in->PrimaryPressed()) Release();
}

} // namespace Wavecity
