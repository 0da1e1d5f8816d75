/*
 * Shows a city and takes payment for its buildings while a button or key is held. The controller
 * supplies buildings and costs and the inventory supplies coins; RefreshBuilding redraws the
 * widgets from both. StartUpgrade opens a hold, Update pays from it frame by frame, and
 * StopUpgrade ends it and raises the event through which the main menu looks for rewards. While a
 * pop-up shows, RewardShowing keeps paying and browsing shut. BindWidgets has to run before the
 * screen can open; Setup subscribes on the first showing.
 */
#include "ui/city/UICity.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityBuildingController.h"
#include "city/CityBuildingDef.h"
#include "city/CityBuildingScene.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/MenuWidgets.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"
#include "ui/hud/UIHud.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIMainMenu.h"

#include <algorithm>
#include <array>

namespace Wavecity {

using CityBuilding::Building;
using CityBuilding::CityBuildingController;

namespace {
std::string Format(std::string_view key, std::initializer_list<std::string> args) {
    const std::vector<std::string> list(args);
    return Toolkit::UIText::LocalizeFormat(key, list);
}
} // namespace

void UICity::VisitFields(Engine::FieldVisitor& v) {
    v.Field("layout", layout);
    v.Field("worldRewardSlotPrefab", lockedRewards.worldRewardSlotPrefab);
}

// Null when the scene is gone or has no controller, which callers must check.
CityBuildingController* UICity::Controller() const {
    CityBuilding::CityBuildingScene* s = scene.Get();
    return s ? s->Controller() : nullptr;
}

AppController* UICity::App() const {
    CityBuilding::CityBuildingScene* s = scene.Get();
    return s ? s->App() : nullptr;
}

Engine::ButtonWidget* UICity::Button(std::string_view bind) const {
    return bound.Get<Engine::ButtonWidget>(bind);
}

// Reads a text widget bound to the name or, failing that, the "Label" child of a button bound to
// it. With neither, the result is an empty string.
std::string UICity::TextOf(std::string_view bind) const {
    if (auto* text = bound.Get<Engine::TextWidget>(bind)) return text->Text();
    Engine::ButtonWidget* b = Button(bind);
    auto* label = b ? b->FindAs<Engine::TextWidget>("Label") : nullptr;
    return label ? label->Text() : std::string();
}

// Accepts null so that a widget the layout leaves out is simply skipped.
void UICity::Show(Engine::Widget* w, bool on) {
    if (w) w->active = on;
}

// A missing required widget is logged and the screen carries on, because later lookups test for
// null. The arrows, "back" and "rewardOk" are used too but are not in the required list.
void UICity::BindWidgets(Engine::Widget& parent) {
    bound = Engine::BuildWidgets(layout, parent, Toolkit::UIText::Localize);
    root = bound.root;
    static constexpr std::array<std::string_view, 13> required{
        "openCity", "screen", "title",  "progress", "coins",      "building",     "price",
        "upgrade",  "free",   "locked", "reward",   "rewardText", "lockedRewards"};
    for (const std::string& missing : bound.Missing(required))
        Engine::Log::Error("UICity: the layout binds no widget \"{}\"", missing);
    screen = bound.Find("screen");
    lockedRewards.rewardsContainer = bound.Find("lockedRewards");
    rewardPopup = bound.Get<Engine::PopupWidget>("reward");
    if (rewardPopup) {
        rewardPopup->active = false;
        // The confirm button and the keys both close the pop-up itself, so this hook is the one
        // place where the queue of texts moves on.
        rewardPopup->onClose = [this] { CloseReward(); };
    }
    Show(screen, false);
    Show(bound.Find("openCity"), false);
    ConnectButtons();
}

// With the feature inactive the menu's callbacks are left as they were. Otherwise each one holds a
// handle and looks the screen up when called, so it does nothing once the screen is gone.
void UICity::ConnectMenu(UIMainMenu& m) {
    if (!CityBuildingController::IsFeatureActive()) return;
    const Engine::ComponentHandle<UICity> self(this);
    m.openCity = [self] {
        UICity* c = self.Get();
        AppController* a = c ? c->App() : nullptr;
        if (a) c->Show(a->LevelUnlocked(a->GetPlayingLevel()));
    };
    m.cityCanBuild = [self] {
        UICity* c = self.Get();
        CityBuildingController* controller = c ? c->Controller() : nullptr;
        return controller && controller->ShouldShowNotif();
    };
    // The playing world's city stands behind the menu, so its badge and bar know their city.
    m.showCity = [self](bool isUnlocked) {
        if (UICity* c = self.Get()) c->ShowBehindMenu(isUnlocked);
    };
    m.hideCity = [self] {
        UICity* c = self.Get();
        CityBuilding::CityBuildingScene* s = c ? c->scene.Get() : nullptr;
        // Show() hides the menu while the screen is up. The IsOpen test keeps a hide request made
        // at that moment from taking the city away from its own screen.
        if (s && !c->IsOpen()) s->Hide();
    };
    m.stopCityPaying = [self] {
        if (UICity* c = self.Get()) c->StopUpgrade();
    };
    m.closeCity = [self] {
        if (UICity* c = self.Get(); c && c->IsOpen()) c->Close();
    };
    // Paying is watched by the menu: each payment looks for the world rewards it passed, the end
    // of paying (or a free upgrade) then looks for a completed world.
    const Engine::ComponentHandle<UIMainMenu> mainMenu(&m);
    onUpgrade.Subscribe(&m, [mainMenu] {
        if (UIMainMenu* menuScreen = mainMenu.Get()) menuScreen->OnUpgrade();
    });
    for (Engine::Event<>* ended : {&onEndUpgrade, &onFreeUpgrade})
        ended->Subscribe(&m, [mainMenu] {
            if (UIMainMenu* menuScreen = mainMenu.Get()) menuScreen->OnEndUpgrade();
        });
}

void UICity::ConnectButtons() {
    const Engine::ComponentHandle<UICity> self(this);
    // `this` serves only to find the button during wiring; the click handler itself keeps the
    // handle.
    auto on = [this, self](std::string_view bind, auto action) {
        if (Engine::ButtonWidget* b = Button(bind))
            b->onClick.Add([self, action] {
                if (UICity* c = self.Get()) action(*c);
            });
    };
    on("openCity", [](UICity& c) {
        AppController* a = c.App();
        if (a) c.Show(a->LevelUnlocked(a->GetPlayingLevel()));
    });
    on("back", [](UICity& c) { c.Close(); });
    on("previousCity", [](UICity& c) { c.BrowseCity(-1); });
    on("nextCity", [](UICity& c) { c.BrowseCity(+1); });
    on("free", [](UICity& c) { c.FreePartialUpgrade(); });
    on("rewardOk", [](UICity& c) {
        if (c.rewardPopup) c.rewardPopup->Close();
    });
    // The upgrade button pays while it is held, by finger or mouse.
    if (Engine::ButtonWidget* b = Button("upgrade")) {
        // Paying lasts as long as the press, so it hangs on press and release rather than on a
        // click.
        b->onPress.Add([self] {
            if (UICity* c = self.Get()) c->StartUpgrade();
        });
        b->onRelease.Add([self] {
            if (UICity* c = self.Get()) c->StopUpgrade();
        });
    }
}

void UICity::Setup() {
    CityBuildingController* controller = Controller();
    // Subscribing twice would refresh twice per change, hence the flag. Without a controller the
    // flag stays unset, so the next showing tries again.
    if (listening || !controller) return;
    listening = true;
    controller->onBuildingChanged.Subscribe(this, [this] { RefreshBuilding(); });
    controller->onBuildingUpgraded.Subscribe(this, [this] { RefreshBuilding(); });
    if (AppController* a = App(); a && a->coreGame)
        a->coreGame->onGameStarted.Subscribe(this, [this] { // a run started from elsewhere
            // Close() is not used here because it would show the main menu again just as a run
            // begins.
            if (IsOpen()) {
                StopUpgrade();
                Show(screen, false);
                if (CityBuilding::CityBuildingScene* s = scene.Get()) s->Hide();
            }
        });
    if (AppController* a = App())
        if (AppInventoryController* inventory = a->appInventoryController.Get())
            inventory->onInventoryChanged.Subscribe(this, [this] {
                // Changes that arrive while the screen is closed can be ignored, since Show()
                // redraws everything.
                if (IsOpen()) RefreshBuilding();
            });
}

bool UICity::IsOpen() const {
    return screen && screen->active;
}

void UICity::Show(bool isUnlocked) {
    CityBuilding::CityBuildingScene* s = scene.Get();
    CityBuildingController* controller = Controller();
    if (!s || !controller || !CityBuildingController::IsFeatureActive()) return;
    Setup();
    unlocked = isUnlocked;
    // Goes active before the menu is hidden, so that IsOpen() is already true if the menu's hiding
    // asks for the city to be hidden.
    Show(screen, true);
    Show(bound.Find("openCity"), false);
    // The city takes the whole screen and every key; the menu waits under it.
    if (UIMainMenu* m = menu.Get()) m->Hide();
    if (UIHud* w = wallet.Get()) w->PlaceInCorner(true);
    s->Show(unlocked);
    RefreshBuilding();
    // The welcome is queued only when no other text is waiting, so it cannot pile up behind
    // itself.
    if (!controller->WasCityEverOpened() && pendingRewards.empty()) {
        pendingRewards.push_back(Toolkit::UIText::Localize("city_welcome"));
        CheckRewards();
    }
}

// The screen widget stays inactive, so IsOpen() remains false and Update handles no keys and pays
// nothing. `unlocked` is still recorded because RefreshBuilding works from it.
void UICity::ShowBehindMenu(bool isUnlocked) {
    CityBuilding::CityBuildingScene* s = scene.Get();
    AppController* a = App();
    if (!s || !a || !Controller() || IsOpen()) return;
    Setup();
    unlocked = isUnlocked;
    // Already standing (or sliding in) for this world: nothing to rebuild.
    if (!(s->IsShown() && s->CurrentIdx() == a->GetPlayingLevel())) s->Show(unlocked);
    RefreshBuilding();
}

// Paying ends first, while the screen is still open. The screen goes inactive before the menu
// returns, because ShowBehindMenu refuses to act while IsOpen() is true.
void UICity::Close() {
    StopUpgrade();
    if (CityBuildingController* controller = Controller()) controller->OnCityOpen();
    Show(screen, false);
    if (CityBuilding::CityBuildingScene* s = scene.Get()) s->Hide();
    if (UIHud* w = wallet.Get()) w->PlaceInCorner(false);
    if (UIMainMenu* m = menu.Get(); m && !m->IsShowing()) m->Show();
}

// Redraws every part from current state and keeps nothing between calls, so it may be called after
// any change. It returns early, without raising onUpdate, if the controller, the app or the
// widgets are missing.
void UICity::RefreshBuilding() {
    CityBuildingController* controller = Controller();
    AppController* a = App();
    if (!controller || !a || !root) return;
    Building* b = controller->CurrentBuilding();
    const bool hasUpgrade = b && controller->HasUpgrade(*b);
    // Asks about a single coin: the button is offered as soon as the smallest payment would go
    // through.
    const bool canPay = hasUpgrade && controller->CanPartialPay(*b, 1);
    const int64_t coins = a->appInventoryController ? a->appInventoryController->GetCityCurrencies() : 0;
    const CoreController* core = a->coreGame.Get();
    const LevelDef* level = core ? core->CurrentLevelDef : nullptr;
    Show(bound.Find("locked"), !unlocked);
    // A locked world lists what building its city will bring.
    Show(lockedRewards.rewardsContainer, !unlocked);
    if (!unlocked) lockedRewards.Setup(a, level ? level->rewards.rewards : std::vector<WorldRewardUnitDef>{});
    // Paying() keeps the button in place when the last coin goes, so it does not vanish under the
    // finger that holds it.
    Show(Button("upgrade"), unlocked && (canPay || Paying()));
    // Never shown together with the upgrade button, which needs canPay or Paying() where this one
    // needs neither. With an unlocked world, an upgrade left and no coins, this one appears; with
    // no upgrade left and no hold, both are hidden.
    Show(Button("free"), unlocked && !canPay && hasUpgrade && !Paying());
    auto set = [this](std::string_view bind, std::string text) {
        if (auto* t = bound.Get<Engine::TextWidget>(bind)) t->SetText(std::move(text));
    };
    set("title", Format("city_title", {level ? level->displayName : std::string()}));
    set("progress", Format("city_progress", {std::to_string(controller->GetPaidCityCost(0)),
                                             std::to_string(controller->GetTotalCityCost(0))}));
    set("coins", Format("city_coins", {std::to_string(coins)}));
    // A locked world still names its building but leaves the price blank. With nothing left to
    // upgrade, the name gives way to the "done" text, or to nothing if there is no current city.
    if (b && hasUpgrade) {
        set("building", Toolkit::UIText::Localize("building_" + b->id));
        set("price", unlocked
                         ? Format("city_price",
                                  {std::to_string(controller->GetUpgradeBuildingRemainingCost(*b).count)})
                         : std::string());
    } else {
        set("building", controller->CurrentCity() ? Toolkit::UIText::Localize("city_done") : std::string());
        set("price", std::string());
    }
    // The label quotes gameCityCurRewards, the same figure FreePartialUpgrade grants; the two must
    // change together.
    if (auto* free = Button("free"))
        if (auto* label = free->FindAs<Engine::TextWidget>("Label"))
            label->SetText(
                Format("city_free_coins", {std::to_string(level ? level->gameCityCurRewards : 0)}));
    // Raised last, so listeners find the widgets already up to date.
    onUpdate.Raise();
}

// Refuses under a pop-up, in a locked world, or when the current building has no upgrade left.
// Coins are not checked here; the payment step ends a hold that cannot go on.
void UICity::StartUpgrade() {
    CityBuildingController* controller = Controller();
    CityBuilding::CityBuildingScene* s = scene.Get();
    if (!controller || !s || !s->def || !unlocked || RewardShowing()) return;
    Building* b = controller->CurrentBuilding();
    if (!b || !controller->HasUpgrade(*b)) return;
    // Remembered so that PayWhileHeld can tell when the controller has moved to another building.
    payingBuilding = Engine::HandleOf(b);
    // Uses the unscaled clock, as PayWhileHeld does, so a changed time scale does not alter the
    // rate of paying.
    hold.Start(GetTime().UnscaledNow(), *s->def);
}

void UICity::StopUpgrade() {
    // A hold can end by itself before the button is let go. The release then stops here and
    // onEndUpgrade is not raised a second time.
    if (!Paying()) return;
    // The hold ends before the event goes out: a listener that closes the screen calls this method
    // again, and that inner call must find nothing being paid.
    hold.Stop();
    payingBuilding = {};
    onEndUpgrade.Raise();
    RefreshBuilding();
}

void UICity::UpgradeCurrent() {
    CityBuildingController* controller = Controller();
    if (Building* b = controller ? controller->CurrentBuilding() : nullptr) b->PayUpgrade();
}

// Grants coins rather than building anything, so the player still has to hold the button to spend
// them.
void UICity::FreePartialUpgrade() {
    CityBuildingController* controller = Controller();
    AppController* a = App();
    if (!controller || !a || !controller->Context().rewardedVideo) return;
    const Engine::ComponentHandle<UICity> self(this);
    controller->Context().rewardedVideo([self](bool watched) {
        // The answer may come much later, so the screen, app and level are looked up afresh. An
        // unwatched video changes nothing, and without a current level the reward is 0.
        UICity* c = self.Get();
        AppController* app = c ? c->App() : nullptr;
        if (!watched || !app) return;
        const CoreController* core = app->coreGame.Get();
        const int32_t reward = core && core->CurrentLevelDef ? core->CurrentLevelDef->gameCityCurRewards : 0;
        if (AppInventoryController* inventory = app->appInventoryController.Get())
            inventory->OnWinCityCurrency(reward, nullptr);
        c->onFreeUpgrade.Raise();
    });
}

// Unlike the partial version, this raises the building itself. Its handle is taken before the
// video, so the upgrade goes to the building that was current when asked, or nowhere if that one
// is gone.
void UICity::FreeUpgrade() {
    CityBuildingController* controller = Controller();
    Building* b = controller ? controller->CurrentBuilding() : nullptr;
    if (!b || !controller->Context().rewardedVideo) return;
    const Engine::ComponentHandle<UICity> self(this);
    const Engine::ComponentHandle<Building> target = Engine::HandleOf(b);
    controller->Context().rewardedVideo([self, target](bool watched) {
        UICity* c = self.Get();
        Building* building = target.Get();
        if (!watched || !c || !building) return;
        building->ForceUpgrade();
        c->onFreeUpgrade.Raise();
    });
}

void UICity::Back() {
    if (CityBuildingController* controller = Controller()) controller->QuitRoom();
}

// Worlds run from 0 to GetMaxLevelIdx() inclusive and do not wrap. From world 0 a step of -1 gives
// -1 and returns before anything changes, so a payment in progress carries on.
void UICity::BrowseCity(int32_t step) {
    AppController* a = App();
    if (!a || RewardShowing()) return;
    const int64_t next = a->GetPlayingLevel() + step;
    if (next < 0 || next > a->GetMaxLevelIdx()) return;
    // Ends the hold before the level changes, so that onEndUpgrade is raised while the city being
    // left is still the playing one.
    StopUpgrade();
    a->SetPlayingLevel(next); // re-enters the menu state with that world pre-warmed
    // Re-entering the menu state can bring the menu up, and it has to stay hidden under this
    // screen.
    if (UIMainMenu* m = menu.Get()) m->Hide();
    unlocked = a->LevelUnlocked(next);
    if (CityBuilding::CityBuildingScene* s = scene.Get()) s->Show(unlocked);
    RefreshBuilding();
}

// ---- paying while held

void UICity::PayWhileHeld() {
    // One frame of a hold. PayHeldFrame's result steers it: negative ends the hold, zero means no
    // payment this frame, and a positive amount sends a bill flying and raises onUpgrade.
    CityBuildingController* controller = Controller();
    CityBuilding::CityBuildingScene* s = scene.Get();
    if (!Paying() || !controller || !s || !s->def) return;
    Building* b = payingBuilding.Get();
    // If the controller has moved on from the remembered building, nothing is paid this frame.
    if (b && b == controller->CurrentBuilding()) {
        const int64_t coins =
            App() && App()->appInventoryController ? App()->appInventoryController->GetCityCurrencies() : 0;
        const int32_t paid = CityBuilding::PayHeldFrame(hold, *controller, *b, coins, GetTime().UnscaledNow(),
                                                        GetTime().UnscaledDeltaTime(), *s->def);
        if (paid < 0) {
            StopUpgrade();
            return;
        }
        if (paid > 0) {
            s->SendBill(b->GetTopCenter());
            // On the payment that completes the city the hold ends first, so listeners to
            // onUpgrade already see Paying() as false.
            if (controller->IsCurrentCityComplete()) StopUpgrade();
            onUpgrade.Raise();
        }
    }
    // The building is done: holding on pays the next one.
    if (Paying() && b && !controller->HasUpgrade(*b)) {
        payingBuilding = {};
        RefreshBuilding();
        StartUpgrade();
    }
}

// ---- pop-ups

bool UICity::CheckRewards() {
    if (rewardRoutine) return true; // one routine shows them all; a second ask joins it
    if (pendingRewards.empty()) return false;
    // From here RewardShowing() is true, so StartUpgrade refuses and no paying can resume behind
    // the pop-up.
    rewardRoutine = true;
    StopUpgrade(); // its onEndUpgrade asks again, and finds the routine running
    ShowNextReward();
    return true;
}

bool UICity::RewardShowing() const {
    const UIMainMenu* m = menu.Get();
    return rewardRoutine || (m && m->RewardsShowing());
}

void UICity::ShowNextReward() {
    // A layout without the pop-up also ends the routine. Otherwise RewardShowing() would stay true
    // with nothing to close, and keys and paying would remain blocked.
    if (pendingRewards.empty() || !rewardPopup) {
        rewardRoutine = false;
        return;
    }
    if (auto* t = bound.Get<Engine::TextWidget>("rewardText")) t->SetText(pendingRewards.front());
    // Removed before the pop-up opens, so the queue holds only texts not yet shown; CloseReward
    // relies on this to know whether another follows.
    pendingRewards.pop_front();
    rewardPopup->Open();
}

// With two texts queued, the first close finds one left and shows it; the second finds the queue
// empty and ends the routine. A close outside a routine is ignored.
void UICity::CloseReward() {
    if (!rewardRoutine) return;
    if (!pendingRewards.empty()) {
        ShowNextReward();
        return;
    }
    rewardRoutine = false;
}

// ---- each frame

void UICity::HandleKeys() {
    if (!input) return;
    using Engine::GamepadButton;
    using Engine::Key;
    // A showing reward swallows all other keys. rewardRoutine tells this screen's own pop-up,
    // which is closed here, from the main menu's rewards, which are left alone. Returning also
    // keeps the key that closes the pop-up from starting a payment.
    if (RewardShowing()) {
        if (rewardRoutine && rewardPopup &&
            (input->GetKeyDown(Key::Enter) || input->GetKeyDown(Key::Space) ||
             input->GetButtonDown(GamepadButton::A) || input->BackPressed()))
            rewardPopup->Close();
        return;
    }
    if (input->BackPressed()) {
        Close();
        // Stops here so that the same frame cannot browse or pay on a screen just closed.
        return;
    }
    if (input->GetKeyDown(Key::Left) || input->GetButtonDown(GamepadButton::DPadLeft) ||
        input->GetButtonDown(GamepadButton::LeftShoulder))
        BrowseCity(-1);
    else if (input->GetKeyDown(Key::Right) || input->GetButtonDown(GamepadButton::DPadRight) ||
             input->GetButtonDown(GamepadButton::RightShoulder))
        BrowseCity(+1);
    // Paying follows the moments of press and release, not the held state, so a key already down
    // when the screen opens pays nothing until it is pressed again.
    const bool down = input->GetKeyDown(Key::Space) || input->GetKeyDown(Key::Enter) ||
                      input->GetButtonDown(GamepadButton::A);
    const bool up =
        input->GetKeyUp(Key::Space) || input->GetKeyUp(Key::Enter) || input->GetButtonUp(GamepadButton::A);
    // Start comes before stop, so a press and release within one frame leave no hold running.
    if (down) StartUpgrade();
    if (up) StopUpgrade();
}

void UICity::Update() {
    if (!IsOpen()) return;
    // Keys come before paying: a new press can pay in the same frame, and a release stops the hold
    // before another payment is taken.
    HandleKeys();
    PayWhileHeld();
}

} // namespace Wavecity
