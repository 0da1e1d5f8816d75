/*
 * Keeps the special attack's HUD button in step with the attack's state. Update copies the
 * handler's charge into the gauge, glow and button, while a tap goes through Release to the input
 * component on the handler's object.
 */
#include "ui/hud/UISpecialAttackButton.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/WidgetTemplate.h"
#include "player/Player.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/SpecialAttackInput.h"

#include <algorithm>

namespace Wavecity {

void UISpecialAttackButton::Bind(const Engine::WidgetBindings& bound) {
    button = bound.Get<Engine::ButtonWidget>("specialAttack");
    readyGlow = bound.Find("specialAttackReady");
    gauge = bound.Get<Engine::ImageWidget>("specialAttackGauge");
    label = bound.Get<Engine::TextWidget>("specialAttackLabel");
    // The click keeps a raw `this`, so this object must stay at its address while the button can
    // be clicked.
    if (button) button->onClick.Add([this] { Release(); });
    Update();
}

void UISpecialAttackButton::Setup(Player* player) {
    handler = Engine::ComponentHandle<SpecialAttackHandler>(player ? player->specialAttackController.Get()
                                                                   : nullptr);
    Update();
}

bool UISpecialAttackButton::Release() {
    SpecialAttackHandler* h = handler.Get();
    if (!h) return false;
    // The character's own input decides whether the run lets it go now.
    if (SpecialAttackInput* in = h->GetComponent<SpecialAttackInput>()) return in->Release();
    return false;
}

void UISpecialAttackButton::Update() {
    const SpecialAttackHandler* h = handler.Get();
    shownRatio = h ? std::clamp(h->ReadyRatio(), 0.0f, 1.0f) : 0.0f;
    // A full charge is not enough: a wave still running keeps the button off.
    ready = h && h->IsCharged() && !h->IsWaveRunning();
    // The ratio and flag above stay current even without a bound button.
    if (!button) return;
    button->active = h != nullptr;
    if (gauge) gauge->fillAmount = shownRatio;
    if (readyGlow) readyGlow->active = ready;
    button->interactable = ready;
}

} // namespace Wavecity
