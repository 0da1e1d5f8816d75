/*
 * Offers the pending idle coins and grants them when the pop-up closes. CheckShow asks the
 * controller, packs the granting and the optional multiplying into two callbacks and passes them
 * to ShowWithRewards, which freezes the game. Both buttons end in Hide, the one place where the
 * coins are granted; doubling only runs the multiplying callback first. `collected` and
 * `doubleAsked` keep repeated clicks from acting twice.
 */
#include "ui/chestroom/UIIdleRewardPopup.h"

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "meta/idle/IdleController.h"
#include "publisher/MetaServices.h"
#include "toolkit/menus/UIText.h"

#include <array>
#include <string>

namespace Wavecity {

namespace {
// Used only for the report that the button was shown; the video itself is asked for through the
// controller.
constexpr std::string_view kDoublePlacement = "DoubleIdle";
} // namespace

void UIIdleRewardPopup::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
}

std::span<const std::string_view> UIIdleRewardPopup::RequiredBindings() {
    static constexpr std::string_view kNames[] = {"title", "currency", "collect", "double", "doubleCurrency"};
    return kNames;
}

void UIIdleRewardPopup::BindWidgets(Engine::Widget& parent, Engine::Canvas* c) {
    canvas = c;
    const Engine::WidgetBindings bound = BuildLayout(parent, RequiredBindings());
    texts.Collect(layout, bound.root);
    currencyText = bound.Get<Engine::TextWidget>("currency");
    doubleCurrencyText = bound.Get<Engine::TextWidget>("doubleCurrency");
    collectButton = bound.Get<Engine::ButtonWidget>("collect");
    doubleButton = bound.Get<Engine::ButtonWidget>("double");
    // As the clicks go through a handle, one that outlives the pop-up is ignored.
    const Engine::ComponentHandle<UIIdleRewardPopup> self(this);
    if (collectButton)
        collectButton->onClick.Add([self] {
            if (UIIdleRewardPopup* p = self.Get()) p->CollectAndQuit();
        });
    if (doubleButton)
        doubleButton->onClick.Add([self] {
            if (UIIdleRewardPopup* p = self.Get()) p->DoubleAndQuit();
        });
    if (widget) widget->active = false;
}

void UIIdleRewardPopup::CheckShow() {
    // Keeps the per-frame question from opening the pop-up over itself, and the offer from being
    // reported more than once per showing.
    if (shown) return;
    IdleController* controller = idle.Get();
    if (!controller) return;
    if (!controller->ShouldGiveIdleRewards()) {
        controller->ResetShouldGiveIdleRewards();
        return;
    }
    const int64_t amount = controller->GetPendingIdleRewards();
    const Engine::ComponentHandle<IdleController> handle(controller);
    // Stays empty when multiplying is not possible, which is how ShowWithRewards knows to hide the
    // doubling button.
    std::function<void(std::function<void(bool)>)> doubleIt;
    if (controller->CanMultiplyIdle()) {
        if (MetaServices* services = MetaServices::Instance())
            if (IPublisherKit* kit = services->Kit()) kit->RewardedVideoButtonShown(kDoublePlacement);
        doubleIt = [handle](std::function<void(bool)> done) {
            if (IdleController* c = handle.Get())
                c->MultiplyIdleRewards(std::move(done));
            else
                done(false);
        };
    }
    ShowWithRewards(
        amount,
        [handle] {
            if (IdleController* c = handle.Get()) c->ApplyPendingIdleRewards();
        },
        std::move(doubleIt));
}

// Expects a hidden pop-up, as CheckShow ensures: called while showing, it would save the frozen 0
// as the scale to go back to.
void UIIdleRewardPopup::ShowWithRewards(int64_t amount, std::function<void()> collect,
                                        std::function<void(std::function<void(bool)>)> doubleAct) {
    collectAction = std::move(collect);
    doubleAction = std::move(doubleAct);
    lastCoins = amount;
    collected = false;
    doubleAsked = false;
    texts.Localize();
    const IdleController* controller = idle.Get();
    const int32_t multiplier = controller ? controller->Conf().rewardedVideoMultiplier : 1;
    // Shows the amount before any multiplying: 120 pending coins with a multiplier of 2 give "120"
    // here and "2" for the doubling text.
    if (currencyText) currencyText->SetText(std::to_string(amount));
    if (doubleCurrencyText)
        doubleCurrencyText->SetText(
            Toolkit::UIText::LocalizeFormat("idle_double", std::array{std::to_string(multiplier)}));
    if (doubleButton) {
        doubleButton->active = bool(doubleAction);
        doubleButton->interactable = true;
    }
    Toolkit::UIMenuBase::Show();
    shown = true;
    InputController::AddBlocker(Object().Handle());
    showTimeScale = GetScene().GetTime().TimeScale();
    GetScene().GetTime().SetTimeScale(0);
    if (canvas && widget) {
        focus.SetScope(*canvas, *widget);
        // Collect gets the focus even when doubling is on offer, so confirming at once takes the
        // plain amount.
        focus.Focus(collectButton);
    }
}

void UIIdleRewardPopup::CollectAndQuit() {
    if (!shown || collected) return;
    // Set before Hide, so a video answer arriving later finds the coins already taken.
    collected = true;
    Hide();
}

void UIIdleRewardPopup::DoubleAndQuit() {
    if (!shown || collected || doubleAsked || !doubleAction) return;
    // Set before the action runs, because the callback clears it and may be called at once.
    doubleAsked = true;
    if (doubleButton) doubleButton->interactable = false;
    const Engine::ComponentHandle<UIIdleRewardPopup> self(this);
    doubleAction([self](bool watched) {
        UIIdleRewardPopup* p = self.Get();
        if (!p) return;
        p->doubleAsked = false;
        if (!watched || p->collected || !p->shown) {
            // A video not watched leaves the offer as it was.
            if (p->doubleButton) p->doubleButton->interactable = true;
            return;
        }
        // The callback reports success after the controller's multiplying step, so the ordinary
        // granting in Hide follows it.
        p->collected = true;
        p->Hide();
    });
}

void UIIdleRewardPopup::Hide() {
    if (!shown) return;
    // Cleared first, so a call to Hide from within the steps below returns at once.
    shown = false;
    InputController::RemoveBlocker(Object().Handle());
    focus.ClearScope();
    Toolkit::UIMenuBase::Hide();
    // Once closed: the coins are granted (once), and the game's time runs as it did before.
    std::function<void()> collect = std::move(collectAction);
    // Both callbacks are emptied before the grant runs, so nothing it sets off can find them and
    // grant again.
    collectAction = nullptr;
    doubleAction = nullptr;
    if (collect) collect();
    GetScene().GetTime().SetTimeScale(showTimeScale);
}

// The back key counts as collecting, so leaving this way does not lose the coins.
bool UIIdleRewardPopup::OnBack() {
    CollectAndQuit();
    return true;
}

void UIIdleRewardPopup::Update() {
    // The back key reaches OnBack through the interface's menus.
    if (shown && input && canvas) focus.HandleInput(*input);
}

} // namespace Wavecity
