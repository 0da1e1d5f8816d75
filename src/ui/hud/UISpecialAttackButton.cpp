/*
 * Builds the special attack button and keeps it in step with the character's attack handler. Setup
 * picks the handler, Update copies its charge and readiness to the widgets, and a click goes
 * through Release to the character's input component. Setup and Build may come in either order,
 * since both end in Update, which copes with a missing button or handler.
 */
#include "ui/hud/UISpecialAttackButton.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "player/Player.h"
#include "ui/hud/HudWidgets.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/SpecialAttackInput.h"

#include <algorithm>

namespace Wavecity {

void UISpecialAttackButton::Build(Engine::Widget& parent) {
    button = &HudWidgets::Button(parent, "SpecialAttack", {1, 0}, {190, 190},
                                 Engine::Color(0.12f, 0.14f, 0.22f, 0.9f));
    // The pivot is the same corner as the anchor, so the offset below is measured from corner to
    // corner, whatever the button's size.
    button->pivot = {1, 0};
    button->anchoredPosition = {-40, 170};
    button->sprite = "circle";
    readyGlow = &HudWidgets::Image(*button, "Ready", {0.5f, 0.5f}, {230, 230},
                                   Engine::Color(1, 0.85f, 0.3f, 0.55f), "ring");
    gauge = &HudWidgets::Image(*button, "Gauge", {0.5f, 0.5f}, {170, 170}, Engine::Color(1, 0.7f, 0.2f, 1),
                               "circle");
    gauge->fillMethod = Engine::FillMethod::Radial360;
    gauge->fillAmount = 0;
    label =
        &HudWidgets::Text(*button, "Label", {0.5f, 0.5f}, {180, 60}, 34, HudWidgets::Localize("hud_special"));
    // Captures this, so the object must stay at its address for as long as the button can be
    // clicked.
    button->onClick.Add([this] { Release(); });
    Update();
}

void UISpecialAttackButton::Setup(Player* player) {
    // A null player clears the handler, which hides the button.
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
    // A full gauge alone is not enough: while a wave is running the button stays disabled and the
    // glow off.
    ready = h && h->IsCharged() && !h->IsWaveRunning();
    if (!button) return;
    button->active = h != nullptr;
    gauge->fillAmount = shownRatio;
    readyGlow->active = ready;
    button->interactable = ready;
}

} // namespace Wavecity
