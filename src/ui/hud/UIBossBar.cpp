/*
 * Ties a health bar to one enemy through a handle, so the bar hides itself when that enemy dies,
 * is being destroyed or goes inactive.
 */
#include "ui/hud/UIBossBar.h"

#include "enemies/AI.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "health/Damageable.h"
#include "ui/hud/HudWidgets.h"

namespace Wavecity {

// Null clears the name and hides the bar through the Update call.
void UIBossBar::SetBoss(AI* ai) {
    boss = Engine::ComponentHandle<AI>(ai);
    nameText = ai ? HudWidgets::Localize(nameKeyPrefix + ai->raceId) : std::string{};
    if (name) name->SetText(nameText);
    Update();
}

void UIBossBar::Update() {
    const AI* ai = boss.Get();
    const Damageable* health = ai && !ai->IsDestroying() ? ai->GetDamageable() : nullptr;
    showing = health && health->CurrentHp() > 0 && ai->Object().ActiveInHierarchy();
    shownFill = showing ? health->HpRatio() : 0;
    if (root) root->active = showing;
    if (fill) fill->fillAmount = shownFill;
}

} // namespace Wavecity
