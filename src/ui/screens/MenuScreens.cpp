#include "ui/screens/MenuScreens.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "toolkit/menus/UIMenusController.h"
#include "ui/hud/Hud.h"
#include "ui/hud/UIHud.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIShop.h"
#include "ui/screens/UIVictory.h"

namespace Wavecity {

namespace {
template <typename T>
T& Screen(Engine::Scene& scene, Engine::AssetDatabase& assets, const std::string& id,
          Engine::SceneObject* parent) {
    const Engine::ObjectTemplate& made = assets.GetTemplate(id);
    Engine::SceneObject* object = Engine::Instantiate(made, scene, parent, false);
    T* screen = object->GetComponent<T>();
    if (!screen)
        throw Engine::AssetError("templates/" + id + ".json", "components", "the screen needs its component");
    return *screen;
}
} // namespace

int32_t LeaderboardRank(AppController& app) {
    LeaderboardController* board = app.GetLeaderboardController();
    return board ? board->GetCurrentRank() : -1;
}

MenuScreens AddMenuScreens(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                           const MenuScreensOptions& options) {
    Engine::SceneObject* parent = hud.root.Get();
    auto& mainMenu = Screen<UIMainMenu>(scene, assets, options.mainMenuTemplate, parent);
    auto& navBar = Screen<UIMainNavBar>(scene, assets, options.navBarTemplate, parent);
    auto& leaderboard = Screen<UILeaderboard>(scene, assets, options.leaderboardTemplate, parent);
    auto& shop = Screen<UIShop>(scene, assets, options.shopTemplate, parent);
    mainMenu.savedData = options.savedData;
    shop.hud = hud.wallet;
    // With the meta game the wallet counts the bank, where every coin of a run goes at once.
    if (UIHud* wallet = hud.wallet.Get()) {
        const Engine::ComponentHandle<AppInventoryController> bank = options.inventory;
        wallet->coinsHeld = [bank] { return bank ? bank->GetCurrencies() : int64_t(0); };
        wallet->cityCoinsHeld = [bank] { return bank ? bank->GetCityCurrencies() : int64_t(0); };
    }

    Toolkit::UIMenusController* menus = hud.menus.Get();
    AppController* app = options.app.Get();
    for (UIMenu* screen :
         std::initializer_list<UIMenu*>{&mainMenu, &navBar, &leaderboard, &shop, hud.victory.Get(),
                                        hud.gameOver.Get(), hud.itemChest.Get()}) {
        if (!screen) continue;
        screen->core = hud.core;
        if (menus) menus->InitSubMenu(*screen);
        screen->Setup(app);
    }
    // The menu's pages under the end screens: built first, drawn first.
    Engine::Widget* layer = hud.screensLayer;
    if (layer) {
        mainMenu.BindWidgets(*layer);
        leaderboard.BindWidgets(*layer);
        shop.BindWidgets(*layer);
        navBar.BindWidgets(*layer);
        for (UIMenu* end :
             std::initializer_list<UIMenu*>{hud.victory.Get(), hud.gameOver.Get(), hud.itemChest.Get()})
            if (end && end->Root()) end->Root()->SetAsLastSibling();
    }
    for (UIMenu* screen : std::initializer_list<UIMenu*>{&mainMenu, &navBar, &leaderboard, &shop})
        screen->DisableNow();

    Engine::SceneObject* rootObject = scene.CreateObject("UIRoot", parent, false);
    auto* root = rootObject->AddComponent<UIRootController>();
    root->appController = options.app;
    root->inventory = options.inventory;
    root->core = hud.core;
    root->mainMenu = Engine::HandleOf(&mainMenu);
    root->mainNavBar = Engine::HandleOf(&navBar);
    root->leaderboard = Engine::HandleOf(&leaderboard);
    root->shop = Engine::HandleOf(&shop);
    root->victory = hud.victory;
    root->gameOver = hud.gameOver;
    root->itemChest = hud.itemChest;
    root->hud = hud.wallet;
    root->settings = options.settings;
    root->Bind(hud.canvas, layer, options.input);

    MenuScreens out;
    out.root = Engine::HandleOf(root);
    out.mainMenu = Engine::HandleOf(&mainMenu);
    out.navBar = Engine::HandleOf(&navBar);
    out.leaderboard = Engine::HandleOf(&leaderboard);
    out.shop = Engine::HandleOf(&shop);
    return out;
}

} // namespace Wavecity
