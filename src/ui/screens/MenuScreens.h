#pragma once
// Puts the screens between runs into the game scene, over the run's interface that AddHud made: the
// main menu, the navigation bar, the leaderboard and the interface root that switches between them
// (and moves the keys' focus), all from their templates, set up with the application controller.
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>

namespace Engine {
class AssetDatabase;
class InputState;
class Scene;
} // namespace Engine

namespace Wavecity {

class AppController;
class AppInventoryController;
class SavedDataController;
class UIInterimMenu;
class UILeaderboard;
class UIMainMenu;
class UIMainNavBar;
class UIRootController;
struct HudObjects;

struct MenuScreensOptions {
    Engine::ComponentHandle<AppController> app;
    Engine::ComponentHandle<AppInventoryController> inventory;
    Engine::ComponentHandle<SavedDataController> savedData;
    Engine::ComponentHandle<UIInterimMenu> settings;
    Engine::InputState* input = nullptr;
    std::string mainMenuTemplate = "ui/main_menu";
    std::string navBarTemplate = "ui/nav_bar";
    std::string leaderboardTemplate = "ui/leaderboard";
};

struct MenuScreens {
    Engine::ComponentHandle<UIRootController> root;
    Engine::ComponentHandle<UIMainMenu> mainMenu;
    Engine::ComponentHandle<UIMainNavBar> navBar;
    Engine::ComponentHandle<UILeaderboard> leaderboard;
};

// The player's place on the leaderboard (-1 without one).
int32_t LeaderboardRank(AppController& app);

// Throws Engine::AssetError when a template cannot be loaded or lacks its screen.
MenuScreens AddMenuScreens(Engine::Scene& scene, Engine::AssetDatabase& assets, const HudObjects& hud,
                           const MenuScreensOptions& options);

} // namespace Wavecity
