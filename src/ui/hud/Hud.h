#pragma once
// Puts the run's interface into a game scene built by GameSceneBuilder: the in-run interface, the
// wallet, the level-up panel, the end-of-run screens and the flow between runs, the debug keys and the run's
// statistics, under one "Interface" object, with their widgets on `canvas`. Call it once, after the
// run's objects exist; the game scene's input controller is created when it has none.
//
//     Wavecity::HudOptions options;
//     options.input = &input;
//     options.level = 1;
//     Wavecity::HudObjects hud = Wavecity::AddHud(scene, canvas, &assets, options);
//     ...
//     if (Wavecity::RunHasEnded(hud)) print(Wavecity::ReadRunReport(hud).ToJson());
#include "engine/scene/Handle.h"
#include "ui/hud/RunReport.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class AssetDatabase;
class Canvas;
class InputState;
class Scene;
class SceneObject;
class Widget;
struct DebugOverlay;
} // namespace Engine

namespace Toolkit {
class UIMenusController;
}

namespace Wavecity {

class CoreController;
class InputController;
class RunDebugKeys;
class RunFlowController;
class UICoreGame;
class UIHud;
class UILevelUp;
class UIPausePanel;
class UIGameOver;
class UIItemChest;
class UIVictory;

struct HudOptions {
    // Where touches, keys and the back key come from (not owned); none: the interface reads nothing.
    Engine::InputState* input = nullptr;
    // The debug panel's text (not owned); none: no panel.
    Engine::DebugOverlay* debug = nullptr;
    int64_t level = 0;
    // The first run's level seed; it also seeds the spawner's and the level-up panel's draws.
    std::optional<int32_t> seed;
    // The first run starts on the first frame.
    bool autoStart = true;
    // The interface routes the first touch to its canvas each frame (loops that do not, such as
    // tests; the application runner does it itself).
    bool routePointer = false;
    bool debugKeys = true;
    // The tuning template (an object template id); missing: the defaults.
    std::string layoutTemplate = "ui/hud";
    // The in-run interface's and the level-up panel's templates (their tuning and screens), put
    // below the interface's root; missing: the menus with their defaults and no widgets.
    std::string coreGameTemplate = "ui/core_game";
    std::string levelUpTemplate = "ui/levelup";
    // The models of the icons (ui/levelup/GameIcons.h), drawn once into textures; missing: every
    // icon keeps its stock sprite.
    std::string iconsTemplate = "ui/icons";
    // The pause panel's screen; missing: the panel works unseen.
    std::string pauseTemplate = "ui/pause";
    // The end-of-run screens and the item chest.
    std::string victoryTemplate = "ui/victory";
    std::string gameOverTemplate = "ui/game_over";
    std::string itemChestTemplate = "ui/item_chest";
};

// What AddHud made or found, as handles: whoever keeps this record for the game's life finds a piece
// gone rather than dangling. The canvas is the application's and outlives the scene.
struct HudObjects {
    Engine::ObjectHandle root;
    Engine::Canvas* canvas = nullptr;
    Engine::ComponentHandle<CoreController> core;
    Engine::ComponentHandle<InputController> inputController;
    Engine::ComponentHandle<Toolkit::UIMenusController> menus;
    Engine::ComponentHandle<UICoreGame> coreGame;
    Engine::ComponentHandle<UIHud> wallet;
    Engine::ComponentHandle<UILevelUp> levelUp;
    Engine::ComponentHandle<UIPausePanel> pause;
    Engine::ComponentHandle<UIVictory> victory;
    Engine::ComponentHandle<UIGameOver> gameOver;
    Engine::ComponentHandle<UIItemChest> itemChest;
    // The layer the screens between and around runs are built in.
    Engine::Widget* screensLayer = nullptr;
    Engine::ComponentHandle<RunFlowController> flow;
    Engine::ComponentHandle<RunStatsTracker> stats;
    Engine::ComponentHandle<RunDebugKeys> debugKeys;
};

// Throws std::logic_error when the scene has no run controller.
HudObjects AddHud(Engine::Scene& scene, Engine::Canvas& canvas, Engine::AssetDatabase* assets,
                  const HudOptions& options);

// The run as it stands (the final state once it has ended).
RunReport ReadRunReport(const HudObjects& hud);
// The run is over for good: won (the vehicle took the character) or lost with no revive on offer.
bool RunHasEnded(const HudObjects& hud);

} // namespace Wavecity
