/*
 * Shows the run's results and plays the coin multiplier as a chain of timed steps. Show resets the
 * state and starts the gauge, a tap stops it and sets `stopAt`, and Update asks for the video when
 * that time comes. A watched video pays the extra coins and sets `leaveAt`, at which Update hides
 * the screen and returns to the menu. Both times use the unscaled clock, and a negative value
 * means that nothing is waiting.
 */
#include "ui/screens/UIVictory.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "player/Player.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "toolkit/menus/UIText.h"

#include <array>
#include <string>

namespace Wavecity {

namespace {
constexpr std::string_view kPlacement = "Victory_Multiply";
}

void UIVictory::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("gauge", gauge);
    v.Field("delayStayMultiply", delayStayMultiply);
    v.Field("collectDuration", collectDuration);
}

std::span<const std::string_view> UIVictory::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {
        "title",  "vehicle",    "kills",      "coins",    "cityCoins",     "level",          "gauge",
        "cursor", "multiplier", "extraCoins", "multiply", "continueCoins", "continueNoCoins"};
    return kNames;
}

void UIVictory::OnBound() {
    endStats.Bind(*this);
    OnClick("multiply", [this] { ButtonTapped(); });
    OnClick("continueCoins", [this] { Continue(); });
    OnClick("continueNoCoins", [this] { Continue(); });
}

// Once tapped, the multiply button is no longer interactable, so focus moves to whichever continue
// button is showing.
Engine::ButtonWidget* UIVictory::FirstFocus() const {
    if (Showing("multiply") && Button("multiply")->interactable) return Button("multiply");
    return Showing("continueCoins") ? Button("continueCoins") : Button("continueNoCoins");
}

void UIVictory::Show() {
    UIMenu::Show();
    Block();
    canGetMoney = true;
    extraCoinsPaid = 0;
    stopAt = leaveAt = -1;
    videoAsked = false;
    const CoreController* c = core.Get();
    const CoreCurrenciesController* currencies = c ? c->Currencies() : nullptr;
    baseCoins = currencies ? currencies->CurrenciesWon : 0;
    // The level index counts from zero, so index 4 is passed as level 5. Without a run controller
    // it is passed as level 1.
    endStats.Setup(c ? c->AiKilledLevel : 0, baseCoins, currencies ? currencies->CityCurrenciesWon : 0,
                   c ? c->CurrentLevelIdx + 1 : 1, true);
    MetaServices* services = MetaServices::Instance();
    // Asked once per showing and kept, so that Hide knows whether this showing set the gauge up.
    multiplierOffered = services && services->IsRewardedVideoAvailable();
    SetActive("gauge", multiplierOffered);
    if (multiplierOffered) {
        if (IPublisherKit* kit = services->Kit()) kit->RewardedVideoButtonShown(kPlacement);
        Engine::Widget* cursor = Bound("cursor");
        gauge.StopGauge();
        gauge.Setup(cursor ? cursor->anchoredPosition : Engine::Vector2{}, cursor ? cursor->rotation : 0,
                    GetTime().UnscaledNow());
        gauge.StartGauge();
        if (Engine::ButtonWidget* b = Button("multiply")) b->interactable = true;
    }
    SetActive("continueCoins", baseCoins > 0);
    SetActive("continueNoCoins", baseCoins == 0);
    ShowGaugeTexts();
}

void UIVictory::Hide() {
    gauge.StopGauge();
    // The next Show hands the cursor's pose to the gauge as its starting point, so the pose is put
    // back instead of staying where the swing stopped.
    if (Engine::Widget* cursor = Bound("cursor"); cursor && multiplierOffered) {
        cursor->anchoredPosition = gauge.p1;
        cursor->rotation = gauge.r1;
    }
    UIMenu::Hide();
}

// Reads the gauge live. The payment calls this again when the video ends, so the gauge must stay
// stopped from the tap until then.
int64_t UIVictory::GetCurrentValue() const {
    return ValueForGaugeMultiply::ExtraCoins(baseCoins, gauge.MultiplierValue);
}

// Ignored once the payment has set `leaveAt`, because Update then does the leaving.
void UIVictory::Continue() {
    if (!IsShowing() || IsCollecting()) return;
    Hide();
    BackToMenu();
}

// A second tap finds the gauge stopped and does nothing. With the default stay, a tap at 10.0 asks
// for the video at 10.4. Continue still works in between, and hiding the screen keeps Update from
// asking.
void UIVictory::ButtonTapped() {
    if (!gauge.Started) return;
    gauge.StopGauge();
    if (Engine::ButtonWidget* b = Button("multiply")) b->interactable = false;
    stopAt = GetTime().UnscaledNow() + delayStayMultiply;
}

void UIVictory::MultiplyCurrencies() {
    MetaServices* services = MetaServices::Instance();
    if (!services || videoAsked) return;
    // Set before the call so that the request is already marked if the answer comes at once.
    videoAsked = true;
    // The answer can come after the screen is gone, so the callback holds a handle and checks it
    // instead of keeping `this`.
    const Engine::ComponentHandle<UIVictory> self(this);
    services->ShowRewardedVideo(
        [self](bool watched) {
            UIVictory* v = self.Get();
            if (!v || !v->IsShowing()) return;
            if (!watched) {
                // The offer is gone; the player leaves by Continue.
                return;
            }
            if (v->canGetMoney) {
                v->canGetMoney = false;
                v->extraCoinsPaid = v->GetCurrentValue();
                CoreController* c = v->core.Get();
                if (CoreCurrenciesController* currencies = c ? c->Currencies() : nullptr) {
                    Player* player = c->CurrentPlayer.Get();
                    currencies->WinCurrency(int32_t(v->extraCoinsPaid), player ? &player->Object() : nullptr);
                }
            }
            // A repeated answer must not push the leaving time further back.
            if (v->leaveAt >= 0) return;
            v->SetActive("continueCoins", false);
            v->SetActive("continueNoCoins", false);
            v->leaveAt = v->GetTime().UnscaledNow() + v->collectDuration;
        },
        kPlacement);
}

void UIVictory::ShowGaugeTexts() {
    SetText("multiplier", "x" + std::to_string(int64_t(gauge.MultiplierValue)));
    SetText("extraCoins", "+" + std::to_string(GetCurrentValue()));
}

void UIVictory::Update() {
    if (!IsShowing()) return;
    const double now = GetTime().UnscaledNow();
    endStats.Update(GetTime().UnscaledDeltaTime());
    if (gauge.Started) {
        gauge.Update(now);
        if (Engine::Widget* cursor = Bound("cursor")) {
            cursor->anchoredPosition = gauge.CursorPosition;
            cursor->rotation = gauge.CursorRotation;
        }
    }
    ShowGaugeTexts();
    if (stopAt >= 0 && now >= stopAt) {
        // Cleared before acting, so the step runs once and not on each later frame.
        stopAt = -1;
        MultiplyCurrencies();
    }
    if (leaveAt >= 0 && now >= leaveAt) {
        leaveAt = -1;
        // Continue cannot be used here, as it returns early while it sees a collection going on.
        Hide();
        BackToMenu();
    }
}

} // namespace Wavecity
