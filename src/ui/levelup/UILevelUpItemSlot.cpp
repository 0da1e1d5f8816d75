/*
 * Fills one card of the level-up offer, spins icons over it and passes a tap on as a purchase.
 * Setup stores the offered item and its texts, then starts Spin if the slot is active. Spin is a
 * routine on unscaled time that shows its progress through plain fields. It clears interactable
 * when it begins and sets it again when it ends; OnClick tests that flag, so a tap during the spin
 * does nothing.
 */
#include "ui/levelup/UILevelUpItemSlot.h"

#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/fx/FX.h"
#include "toolkit/menus/UIText.h"
#include "toolkit/random/EngineRandom.h"
#include "ui/levelup/ItemEffectText.h"

#include <array>
#include <cmath>

namespace Wavecity {

namespace {
// Each slot's stop sound is a semitone above the previous slot's.
constexpr float kSemitone = 1.059f;
} // namespace

void UILevelUpItemSlot::VisitFields(Engine::FieldVisitor& v) {
    v.Field("suffleDuration", suffleDuration);
    v.Field("indexAddDuration", indexAddDuration);
    v.Field("delay", delay);
    v.Field("stopSfx", stopSfx);
    v.Field("selectSFX", selectSFX);
}

std::string UILevelUpItemSlot::IconOf(const ItemDef& shown) const {
    if (CoreController* core = app.Get())
        if (Player* player = core->CurrentPlayer.Get()) return player->GetItemSprite(shown);
    return shown.sprite;
}

void UILevelUpItemSlot::Setup(int32_t idx, const ItemDef& offered, CoreController* core) {
    idxInShop = idx;
    // Only the address is kept, so the definition must outlive the slot's use of it.
    item = &offered;
    app = Engine::ComponentHandle<CoreController>(core);
    Player* player = core ? core->CurrentPlayer.Get() : nullptr;
    name = player ? player->GetItemLocalizedName(offered) : offered.GetLocalizedName();
    thumbSprite = IconOf(offered);
    const ItemHandler* owned = player && player->Items() ? player->Items()->GetItemHandler(offered) : nullptr;
    level = owned ? Toolkit::UIText::LocalizeFormat("levelup_card_level",
                                                    std::array{std::to_string(owned->Level + 1)})
                  : Toolkit::UIText::Localize("levelup_card_new");
    // An item not yet owned asks for the effect of level 0, an owned one for the level after its
    // own: Level 2 gives 3.
    effect = ItemLevelEffectText(offered, owned ? owned->Level + 1 : 0);
    spinDone = false;
    spinSteps = 0;
    stopTime = -1;
    if (IsActiveAndEnabled()) StartRoutine(Spin());
}

Engine::Routine UILevelUpItemSlot::Spin() {
    interactable = false;
    textsVisible = false;
    thumbVisible = false;
    thumb2Visible = false;
    // With the default durations slot 0 spins for 1 s and slot 2 for 1 + 0.5 * 2 = 2 s.
    const double end =
        GetTime().UnscaledNow() + double(suffleDuration) + double(indexAddDuration) * idxInShop;
    ItemList scratch;
    const ItemDef* lastShown = nullptr;
    for (int32_t step = 0;; ++step) {
        const bool even = step % 2 == 0;
        bool& visible = even ? thumbVisible : thumb2Visible;
        std::string& sprite = even ? thumbSprite : thumb2Sprite;
        std::string& trigger = even ? thumb1Trigger : thumb2Trigger;
        // Read once per step: testing the clock again after the wait could end the spin on a step
        // that never played its stop.
        const bool past = GetTime().UnscaledNow() >= end;
        if (!past) {
            if (scratch.empty()) {
                // The unfiltered pool, without the item just shown so that the reel never stalls.
                CoreController* core = app.Get();
                Player* player = core ? core->CurrentPlayer.Get() : nullptr;
                if (player && player->Items()) scratch = player->Items()->GetItemToAddPool();
                // A pool of one keeps its item, as erasing it would leave nothing to draw.
                if (scratch.size() > 1) std::erase(scratch, lastShown);
            }
            if (!scratch.empty()) lastShown = Toolkit::EngineRandom::TakeListElem(scratch);
            trigger = "MoveDown";
        } else {
            // Only the first two steps can find their image still hidden, when the spin time is
            // very short; it is then shown for a frame before its trigger is set.
            if (!visible) {
                visible = true;
                co_await Engine::EndOfFrame();
            }
            trigger = "MoveStop";
            lastStopPitch = std::pow(kSemitone, float(idxInShop));
            if (Toolkit::SFXInstance* sound = stopSfx.Play(&Object()))
                if (auto* source = sound->GetComponent<Toolkit::AudioSource>())
                    source->SetPitch(lastStopPitch);
            stopTime = GetTime().UnscaledNow();
        }
        visible = true;
        // The stopping step repeats the last icon drawn; the offered item's icon replaces it after
        // the final delay.
        sprite = lastShown ? IconOf(*lastShown) : std::string();
        spinSteps = step + 1;
        co_await Engine::WaitForSecondsRealtime(delay);
        if (past) {
            interactable = true;
            textsVisible = true;
            // Both images get the icon, since the spin may stop on either one.
            if (item) thumbSprite = thumb2Sprite = IconOf(*item);
            spinDone = true;
            co_return;
        }
    }
}

void UILevelUpItemSlot::OnClick() {
    if (!interactable || !item) return;
    CoreController* core = app.Get();
    Player* player = core ? core->CurrentPlayer.Get() : nullptr;
    if (player) {
        selectSFX.Play(&player->Object());
        // The effect plays at the character, among the run's objects.
        Toolkit::FX::TryPlayInstance(item->fxToPlay, &player->Object(), player->Object().Parent());
    }
    // Raised even when there is no player; only the sound and the effect are skipped then.
    onPurchase.Raise(*item);
}

} // namespace Wavecity
