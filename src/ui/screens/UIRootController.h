#pragma once
// Decides which screen between runs is showing: the main menu with the navigation bar whenever the
// game enters the menu state (a brand-new player goes straight into a frozen first run instead), the
// leaderboard from the bar. It also moves the keys' and gamepad's focus: over the topmost modal
// screen alone, else over the menu's page and the bar together.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/FocusNavigator.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;
class AppInventoryController;
class CoreController;
class UIGameOver;
class UIHud;
class UIInterimMenu;
class UIItemChest;
class UILeaderboard;
class UIMainMenu;
class UIMainNavBar;
class UIMenu;
class UIVictory;

class UIRootController : public Engine::Component {
    WAVECITY_COMPONENT(UIRootController)
public:
    Engine::ComponentHandle<AppController> appController;
    Engine::ComponentHandle<AppInventoryController> inventory;
    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<UIMainMenu> mainMenu;
    Engine::ComponentHandle<UIMainNavBar> mainNavBar;
    Engine::ComponentHandle<UILeaderboard> leaderboard;
    Engine::ComponentHandle<UIVictory> victory;
    Engine::ComponentHandle<UIGameOver> gameOver;
    Engine::ComponentHandle<UIItemChest> itemChest;
    Engine::ComponentHandle<UIHud> hud;
    // The settings screen, which moves its own focus while it shows.
    Engine::ComponentHandle<UIInterimMenu> settings;
    // For screenshots: the screen to bring up once, "leaderboard" from the first menu, or an end
    // screen ("victory", "game_over", "item_chest") a few seconds into the first run, as the debug
    // keys would.
    std::string firstScreen;
    static bool IsScreenName(std::string_view name);

    // The canvas, the layer the screens are built in, and the keys and gamepad (not owned).
    void Bind(Engine::Canvas* canvas, Engine::Widget* screensLayer, Engine::InputState* input);

    void ShowMainMenu();
    void ShowLeaderboard();
    // A brand-new player: no world beyond the first, none chosen, no city coin, no city progress
    // (there are no cities yet: their progress counts as 0).
    bool CheckAutoStart();

    Engine::FocusNavigator& Focus() { return focus; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Listen();
    std::vector<UIMenu*> Screens() const;
    void HideAllBut(const UIMenu* keep);
    void BringUpFirstScreen();
    double firstRunStart = -1;
    bool settingsShown = false;
    bool listening = false;
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* layer = nullptr;
    Engine::InputState* input = nullptr;
    Engine::FocusNavigator focus;
    Engine::Widget* scope = nullptr;
};

} // namespace Wavecity
