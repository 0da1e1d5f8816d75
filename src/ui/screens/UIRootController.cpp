/*
 * Switches between the screens around a run and steers the focus over whichever is showing. Listen
 * subscribes to the game's exit and start and gives the navigation bar its actions, so that
 * leaving a run leads to ShowMainMenu and starting one hides the screens. Update works by polling:
 * each frame it derives the focus scope and its owner from the screens showing, and changes the
 * navigator only when these differ from the last frame or nothing is focused. The same frame loop
 * brings up a requested end screen once a run has been going long enough.
 */
#include "ui/screens/UIRootController.h"

#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIMenusController.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/hud/UIHud.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIShop.h"
#include "ui/screens/UIVictory.h"

#include <optional>

namespace Wavecity {

void UIRootController::Bind(Engine::Canvas* c, Engine::Widget* screensLayer, Engine::InputState* in) {
    canvas = c;
    layer = screensLayer;
    input = in;
}

void UIRootController::Awake() {
    Listen();
}

void UIRootController::Listen() {
    AppController* app = appController.Get();
    CoreController* c = core.Get();
    // Until both controllers are there it returns without setting the flag, so the call from
    // ShowMainMenu can try again after Awake. Once set, the flag prevents second subscriptions,
    // which would run each handler twice.
    if (listening || !app || !c) return;
    listening = true;
    app->onGameExited.Subscribe(this, &UIRootController::ShowMainMenu);
    c->onGameStarted.Subscribe(this, [this] {
        HideAllBut(nullptr);
        if (UIHud* h = hud.Get()) h->KeepInventoryVisible(false);
    });
    if (UIMainNavBar* bar = mainNavBar.Get()) {
        const Engine::ComponentHandle<UIRootController> self(this);
        bar->onMain = [self] {
            if (UIRootController* r = self.Get())
                if (AppController* a = r->appController.Get()) a->Quit();
        };
        bar->onLeaderboard = [self] {
            if (UIRootController* r = self.Get()) r->ShowLeaderboard();
        };
        // The bar's city place leads where the main menu's city button does.
        if (UIMainMenu* menu = mainMenu.Get(); menu && menu->openCity)
            bar->onCity = [self] {
                UIRootController* r = self.Get();
                UIMainMenu* m = r ? r->mainMenu.Get() : nullptr;
                if (!m) return;
                // The bar is kept while any other page is hidden, so the city can be opened from
                // the shop or the leaderboard too.
                r->HideAllBut(r->mainNavBar.Get());
                m->OpenCity();
                if (UIMainNavBar* b = r->mainNavBar.Get(); b && b->IsShowing())
                    b->Show(UIMainNavBarButtonType::CITY);
            };
        // Whether there is a shop is decided once, here: without one the action stays empty and
        // the bar hides the button.
        if (shop.Get())
            bar->onShop = [self] {
                if (UIRootController* r = self.Get()) r->ShowShop();
            };
    }
    if (UIMainMenu* menu = mainMenu.Get()) {
        // Back on the menu (from the city, which hides it): the bar marks the menu's place again.
        menu->onShow.Subscribe(this, [this](const std::string&) {
            if (UIMainNavBar* bar = mainNavBar.Get(); bar && bar->IsShowing())
                bar->Show(UIMainNavBarButtonType::MAIN);
        });
        const Engine::ComponentHandle<UIInterimMenu> settingsScreen = settings;
        menu->openSettings = [settingsScreen] {
            if (UIInterimMenu* s = settingsScreen.Get()) s->ShowSettings(true);
        };
    }
}

// The order matters to Update, where the first showing modal screen in this list takes the focus.
// Handles that are not set are left out, so callers need no null checks.
std::vector<UIMenu*> UIRootController::Screens() const {
    std::vector<UIMenu*> out;
    for (UIMenu* m :
         std::initializer_list<UIMenu*>{mainMenu.Get(), mainNavBar.Get(), leaderboard.Get(), shop.Get(),
                                        victory.Get(), gameOver.Get(), itemChest.Get()})
        if (m) out.push_back(m);
    return out;
}

// A null argument hides every showing screen. Screens already hidden are passed over, so their
// Hide does not run again.
void UIRootController::HideAllBut(const UIMenu* keep) {
    for (UIMenu* m : Screens())
        if (m != keep && m->IsShowing()) m->Hide();
}

bool UIRootController::CheckAutoStart() {
    AppController* app = appController.Get();
    const AppInventoryController* i = inventory.Get();
    if (!app || !i) return false;
    // All four conditions must hold: a single city coin, or any city progress, is enough to bring
    // up the menu instead.
    return app->GetPlayerLevel() == 0 && app->GetPlayingLevel() == 0 && i->GetCityCurrencies() == 0 &&
           app->GetCurrentCityProgress().ratio == 0;
}

void UIRootController::ShowMainMenu() {
    Listen();
    UIMainMenu* menu = mainMenu.Get();
    HideAllBut(nullptr);
    if (menu) menu->Show();
    if (UIMainNavBar* bar = mainNavBar.Get()) bar->Show(UIMainNavBarButtonType::MAIN);
    if (UIHud* h = hud.Get()) h->KeepInventoryVisible(true);
    // The request is cleared before the page opens, so coming back to the menu later does not open
    // it again.
    if (firstScreen == "leaderboard") {
        firstScreen.clear();
        ShowLeaderboard();
    }
    if (firstScreen == "city") {
        firstScreen.clear();
        if (UIMainNavBar* bar = mainNavBar.Get(); bar && bar->onCity) bar->onCity();
    }
    if (const std::optional<CustomizableKind> tab = UIShop::TabNamed(firstScreen)) {
        firstScreen.clear();
        ShowShop();
        if (UIShop* s = shop.Get()) s->OpenPanel(*tab);
    }
    // An end screen for a screenshot comes in a run.
    if (!firstScreen.empty() && firstRunStart < 0 && menu) {
        // Time must run for this run, so the scale is set here because the return skips the choice
        // below. The test on firstRunStart stops a later visit to the menu from starting another
        // run by itself.
        GetScene().GetTime().SetTimeScale(1);
        menu->StartGame();
        return;
    }
    if (CheckAutoStart() && menu) {
        // The first run waits frozen until the player's first touch.
        menu->StartGame();
        GetScene().GetTime().SetTimeScale(0);
    } else {
        // Restores normal speed in case the scale was still 0 from a frozen first run.
        GetScene().GetTime().SetTimeScale(1);
    }
}

void UIRootController::ShowLeaderboard() {
    UILeaderboard* board = leaderboard.Get();
    if (!board) return;
    // Only the menu and the shop are hidden, which leaves the bar up to be marked.
    if (UIMainMenu* menu = mainMenu.Get(); menu && menu->IsShowing()) menu->Hide();
    if (UIShop* s = shop.Get(); s && s->IsShowing()) s->Hide();
    board->Show();
    if (UIMainNavBar* bar = mainNavBar.Get()) bar->Show(UIMainNavBarButtonType::LEADERBOARD);
}

void UIRootController::ShowShop() {
    UIShop* s = shop.Get();
    if (!s) return;
    HideAllBut(mainNavBar.Get());
    s->Show();
    if (UIMainNavBar* bar = mainNavBar.Get()) bar->Show(UIMainNavBarButtonType::SHOP);
}

bool UIRootController::IsScreenName(std::string_view name) {
    // These are the names that ShowMainMenu and BringUpFirstScreen act on; a name added there has
    // to be added here as well.
    return name == "leaderboard" || name == "city" || UIShop::TabNamed(name) || name == "victory" ||
           name == "game_over" || name == "item_chest";
}

void UIRootController::BringUpFirstScreen() {
    CoreController* c = core.Get();
    if (firstScreen.empty() || !c || c->CurrentState() != &c->GS_STARTED) return;
    const double now = GetTime().UnscaledNow();
    // The clock starts on the first frame that finds the run started, and is set only once.
    // Unscaled time is used so that a frozen or slowed game does not hold it back: started at
    // 10.0, it still waits at 12.9 and goes on at 13.0.
    if (firstRunStart < 0) firstRunStart = now;
    if (now - firstRunStart < 3) return;
    if (firstScreen == "victory") c->Win();
    if (firstScreen == "game_over") c->GameOver();
    if (firstScreen == "item_chest")
        if (UIItemChest* chest = itemChest.Get()) chest->Show();
    // Cleared whichever branch ran, so the request is spent after one attempt even when there is
    // no chest screen.
    firstScreen.clear();
}

void UIRootController::Update() {
    BringUpFirstScreen();
    if (!canvas || !layer) return;
    // The settings screen moves its own focus; when it closes, the screens beneath speak the language
    // it may have changed.
    if (UIInterimMenu* s = settings.Get(); s && s->IsShowing()) {
        // Remembers that settings were open, so the first frame after they close can refresh the
        // texts exactly once.
        settingsShown = true;
        return;
    }
    if (settingsShown) {
        settingsShown = false;
        for (UIMenu* m : Screens())
            if (m->IsShowing()) m->RefreshTexts();
    }
    // The topmost modal screen takes the focus alone; otherwise the page and the bar share it.
    Engine::Widget* wanted = nullptr;
    UIMenu* owner = nullptr;
    for (UIMenu* m : Screens()) {
        if (!m->IsShowing() || !m->Root()) continue;
        // A modal screen ends the search and limits the focus to its own root, whatever page was
        // found before it.
        if (m->modal) {
            wanted = m->Root();
            owner = m;
            break;
        }
        // The page, rather than the bar beside it, says where the focus starts.
        if (!wanted || owner == mainNavBar.Get()) {
            // The scope is the whole layer, so page and bar are both reachable. With the bar and
            // the leaderboard showing, the bar is found first and the leaderboard then replaces it
            // as owner; the main menu comes before the bar and simply stays owner.
            wanted = layer;
            owner = m;
        }
    }
    if (!wanted) {
        if (scope) focus.ClearScope();
        scope = nullptr;
        focusOwner = nullptr;
        return;
    }
    // Without this test the focus would jump back to its start every frame and the player could
    // not move it. The owner is compared too, since two pages share the same layer as scope.
    if (wanted != scope || owner != focusOwner || !focus.Focused()) {
        scope = wanted;
        focusOwner = owner;
        focus.SetScope(*canvas, *wanted);
        Engine::ButtonWidget* first = owner->FirstFocus();
        // When the owner names no button, or the navigator refuses it, the first focusable widget
        // in the scope is taken.
        if (!first || !focus.Focus(first)) {
            const std::vector<Engine::ButtonWidget*> all = focus.Focusables();
            if (!all.empty()) focus.Focus(all.front());
        }
    }
    // While a reward screen is in front the keys are not passed on, though the scope above is
    // still kept up to date.
    if (input && !RewardScreenInFront()) focus.HandleInput(*input);
}

} // namespace Wavecity
