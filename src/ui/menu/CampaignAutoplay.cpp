#include "ui/menu/CampaignAutoplay.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/items/MetaControllers.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "publisher/LocalPublisherKit.h"
#include "publisher/MetaServices.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"
#include "ui/city/CityAutoplay.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIShop.h"
#include "ui/screens/UIVictory.h"
#include "ui/screens/UIWorldRewardPopup.h"

namespace Wavecity {

namespace {
// A pointer of its own, apart from the in-run bot's.
constexpr int kCampaignPointerId = 7;

// The button when it shows and takes a tap.
Engine::Widget* Usable(Engine::ButtonWidget* b) {
    return b && b->ActiveInHierarchy() && b->IsInteractable() ? b : nullptr;
}
} // namespace

void CampaignAutoplay::VisitFields(Engine::FieldVisitor& v) {
    v.Field("app", app);
    v.Field("settings", settings);
    v.Field("mainMenu", mainMenu);
    v.Field("navBar", navBar);
    v.Field("leaderboard", leaderboard);
    v.Field("shop", shop);
    v.Field("victory", victory);
    v.Field("gameOver", gameOver);
    v.Field("itemChest", itemChest);
    v.Field("chestRoom", chestRoom);
    v.Field("idlePopup", idlePopup);
    v.Field("worldReward", worldReward);
    v.Field("framesBeforeTap", framesBeforeTap);
}

void CampaignAutoplay::Bind(Engine::InputState* in, Engine::Canvas* c) {
    input = in;
    canvas = c;
}

Engine::Widget* CampaignAutoplay::Target() {
    AppController* a = app.Get();
    if (!a) return nullptr;
    if (UIInterimMenu* s = settings.Get(); s && s->IsShowing()) return s->BackButton();
    // The in-run bot collects item chests and decides revives.
    if (UIItemChest* chest = itemChest.Get(); chest && chest->IsShowing()) return nullptr;
    if (UIVictory* v = victory.Get(); v && v->IsShowing()) {
        if (v->IsCollecting()) return nullptr;
        if (Engine::Widget* multiply = Usable(v->Button("multiply"))) return multiply;
        if (v->gauge.Started || v->multiplierOffered) {
            // Frozen and waiting for its video: nothing to tap until it is answered.
            if (!Usable(v->Button("continueCoins")) && !Usable(v->Button("continueNoCoins"))) return nullptr;
        }
        if (Engine::Widget* go = Usable(v->Button("continueCoins"))) return go;
        return Usable(v->Button("continueNoCoins"));
    }
    if (UIGameOver* g = gameOver.Get(); g && g->IsShowing())
        return g->IsFinal() ? Usable(g->Button("backToMenu")) : nullptr;
    if (UIShop* s = shop.Get(); s && s->IsShowing()) {
        if (shopping) return ShopTarget();
        UIMainNavBar* bar = navBar.Get();
        return bar ? Usable(bar->Button("main")) : nullptr;
    }
    if (UILeaderboard* board = leaderboard.Get(); board && board->IsShowing()) {
        if (!board->ClimbDone()) return nullptr;
        UIMainNavBar* bar = navBar.Get();
        return bar ? Usable(bar->Button("main")) : nullptr;
    }
    UIMainMenu* menu = mainMenu.Get();
    if (!menu || !menu->IsShowing()) return nullptr;
    // After each run, a look at the leaderboard's climb first.
    LeaderboardController* board = a->GetLeaderboardController();
    if (board && board->LastGameResult)
        if (UIMainNavBar* bar = navBar.Get())
            if (Engine::Widget* open = Usable(bar->Button("leaderboard"))) return open;
    if (shopping) return ShopTarget();
    if (a->GetPlayingLevel() < a->GetPlayerLevel()) return Usable(menu->Button("nextWorld"));
    return Usable(menu->Button("start"));
}

void CampaignAutoplay::Update() {
    CountShopSpending();
    if (held) { // a tap lifts on the frame after it went down
        input->PointerUp(kCampaignPointerId, heldAt);
        held = false;
        return;
    }
    AppController* a = app.Get();
    if (!a || !input || !canvas) return;
    // A reward screen in front is answered first (or waited for), even while the city bot waits to
    // spend: the pop-up covers the city's button.
    const RewardScreens rewards{chestRoom, idlePopup, worldReward};
    if (Engine::Widget* reward = NextRewardTap(rewards); reward || AnyRewardScreenShowing(rewards)) {
        TapWhenReady(reward);
        return;
    }
    if (const CityAutoplay* c = city.Get(); c && c->Busy()) return;
    // Each time the menu shows after a run, the coins are spent in the shop first.
    if (UIMainMenu* m = mainMenu.Get(); m && m->IsShowing() && shoppedAfterRun != a->runsStarted) {
        shoppedAfterRun = a->runsStarted;
        BeginShopping();
    }
    TapWhenReady(Target());
}

void CampaignAutoplay::TapWhenReady(Engine::Widget* widget) {
    if (widget != looking) {
        looking = widget;
        lookedFrames = 0;
    }
    if (!widget || ++lookedFrames < framesBeforeTap) return;
    canvas->Layout();
    heldAt = canvas->CanvasToScreen(widget->WorldCenter());
    // In the shop a button outside its panel (a row below the screen's edge) is skipped rather than
    // tapped through to whatever lies over it.
    if (UIShop* s = shop.Get(); s && s->IsShowing() && canvas->PointerTarget(heldAt) != widget) {
        Engine::Log::Warning("Bot: {} is covered, not tapped", widget->Path());
        looking = nullptr;
        if (widget == stepEnd)
            EndStep();
        else
            DropStep();
        return;
    }
    input->PointerDown(kCampaignPointerId, heldAt);
    held = true;
    looking = nullptr;
    ++taps;
    if (UIVictory* v = victory.Get(); v && widget == v->Button("multiply")) ++multipliersTaken;
    if (UIMainNavBar* bar = navBar.Get(); bar && widget == bar->Button("leaderboard")) ++leaderboardVisits;
    if (UIMainNavBar* bar = navBar.Get(); bar && widget == bar->Button("shop")) ++shopVisits;
    if (step && widget == stepEnd) {
        ++shopSteps[size_t(step->action)];
        if (MetaControllers* meta = app ? app->Meta() : nullptr)
            Engine::Log::Info("Bot: {}", step->Describe(*meta));
        EndStep();
    }
}

void CampaignAutoplay::EndStep() {
    if (step) shopper.Done(*step);
    DropStep();
}

void CampaignAutoplay::DropStep() {
    step.reset();
    stepEnd = nullptr;
}

void CampaignAutoplay::BeginShopping() {
    if (!shop.Get()) return;
    shopper.BeginVisit();
    shopping = true;
}

bool CampaignAutoplay::AdShowing() const {
    MetaServices* services = MetaServices::Instance();
    const auto* kit = services ? dynamic_cast<const LocalPublisherKit*>(services->Kit()) : nullptr;
    return kit && kit->ShowingScreen() != LocalPublisherKit::Screen::None;
}

Engine::Widget* CampaignAutoplay::ShopTarget() {
    AppController* a = app.Get();
    MetaControllers* meta = a ? a->Meta() : nullptr;
    AppInventoryController* bank = a ? a->appInventoryController.Get() : nullptr;
    UIShop* s = shop.Get();
    UIMainNavBar* bar = navBar.Get();
    if (!meta || !bank || !s || !bar) {
        shopping = false;
        return nullptr;
    }
    // A free upgrade's video plays over the shop: nothing to tap until it ends.
    if (AdShowing()) return nullptr;
    const std::optional<ShopStep> next = shopper.Next(*meta, *bank);
    if (!next) {
        shopping = false;
        DropStep();
        return s->IsShowing() ? Usable(bar->Button("main")) : nullptr;
    }
    if (!s->IsShowing()) return Usable(bar->Button("shop"));
    if (Engine::Widget* w = StepTarget(*s, *next)) return w;
    // Nothing on screen does it (a button that does not take a tap): the visit moves on.
    EndStep();
    return nullptr;
}

Engine::Widget* CampaignAutoplay::StepTarget(UIShop& s, const ShopStep& next) {
    step = next;
    stepEnd = nullptr;
    if (next.action == ShopStep::Action::UPGRADE)
        return stepEnd = Usable(s.MetaItems().UpgradeButton(next.row));
    if (s.CurrentPanel() != next.kind) return Usable(s.TabButton(next.kind));
    if (s.Picked() != next.id) {
        Engine::Widget* slot = Usable(s.SlotButton(next.id));
        // Picking an owned slot equips it.
        if (next.action == ShopStep::Action::CHOOSE) stepEnd = slot;
        return slot;
    }
    return stepEnd = Usable(s.Button(next.action == ShopStep::Action::BUY ? "buy" : "apply"));
}

void CampaignAutoplay::CountShopSpending() {
    AppController* a = app.Get();
    AppInventoryController* bank = a ? a->appInventoryController.Get() : nullptr;
    if (!bank) return;
    const int64_t coins = bank->GetCurrencies();
    if (UIShop* s = shop.Get(); s && s->IsShowing() && coinsSeen >= 0 && coins < coinsSeen)
        coinsSpentInShop += coinsSeen - coins;
    coinsSeen = coins;
}

nlohmann::json CampaignAutoplay::ShopJson() const {
    using Action = ShopStep::Action;
    return {{"visits", shopVisits},
            {"coinsSpent", coinsSpentInShop},
            {"bought", shopSteps[size_t(Action::BUY)]},
            {"upgrades", shopSteps[size_t(Action::UPGRADE)]},
            {"choices", shopSteps[size_t(Action::CHOOSE)]}};
}

} // namespace Wavecity
