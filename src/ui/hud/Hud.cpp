#include "ui/hud/Hud.h"

#include "enemies/AILevelSpawner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "gamecore/InputController.h"
#include "player/VirtualJoystick.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIMenusController.h"
#include "toolkit/random/Random.h"
#include "ui/hud/HudWidgets.h"
#include "ui/hud/RunDebugKeys.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/UICanvasInput.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/levelup/GameIcons.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/pause/UIPausePanel.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UIVictory.h"

#include <memory>
#include <stdexcept>

namespace Wavecity {

namespace {

// The component of type T below `root` (the tuning template's), or a new one on a new child.
template <typename T>
T* FindOrCreate(Engine::Scene& scene, Engine::SceneObject& root, const char* childName) {
    // Searching first keeps a component that the template brought with its tuned fields, instead
    // of adding a second one beside it.
    if (T* found = root.GetComponentInChildren<T>(true)) return found;
    return scene.CreateObject(childName, &root)->AddComponent<T>();
}

// A copy of the template `id` under `parent`, or nothing (with a warning when it cannot be loaded).
Engine::SceneObject* InstantiateScreen(Engine::Scene& scene, Engine::AssetDatabase* assets,
                                       const std::string& id, Engine::SceneObject& parent) {
    if (!assets || id.empty()) return nullptr;
    try {
        const Engine::ObjectTemplate& screen = assets->GetTemplate(id);
        return Engine::Instantiate(screen, scene, &parent, screen.ActiveSelf());
    } catch (const Engine::AssetError& e) {
        Engine::Log::Warning("the interface's screen {} could not be loaded: {}", id, e.what());
        return nullptr;
    }
}

// The component of type T from the screen template `id`, else one found below `root`, else a new
// one on a new child.
template <typename T>
T* ScreenOrCreate(Engine::Scene& scene, Engine::AssetDatabase* assets, const std::string& id,
                  Engine::SceneObject& root, const char* childName) {
    if (T* found = root.GetComponentInChildren<T>(true)) return found;
    if (Engine::SceneObject* screen = InstantiateScreen(scene, assets, id, root))
        if (T* made = screen->GetComponent<T>()) return made;
    return FindOrCreate<T>(scene, root, childName);
}

Engine::SceneObject* CreateRoot(Engine::Scene& scene, Engine::AssetDatabase* assets, const std::string& id) {
    Engine::SceneObject* parent = scene.Find("Interface");
    if (assets && !id.empty()) {
        // A template that fails to load costs only its tuning: the AssetError is logged and the
        // bare root below is used. Other exceptions reach the caller.
        try {
            const Engine::ObjectTemplate& layout = assets->GetTemplate(id);
            return Engine::Instantiate(layout, scene, parent, false);
        } catch (const Engine::AssetError& e) {
            Engine::Log::Warning("the interface's tuning could not be loaded, using its defaults: {}",
                                 e.what());
        }
    }
    // Like the instantiated layout, this root starts inactive, which AddHud counts on until its
    // SetActive call.
    return scene.CreateObject("Hud", parent, false);
}

} // namespace

namespace {
// AddHud's pieces while it builds them; handed back as handles.
struct BuiltHud {
    Engine::SceneObject* root = nullptr;
    Engine::Canvas* canvas = nullptr;
    CoreController* core = nullptr;
    InputController* inputController = nullptr;
    Toolkit::UIMenusController* menus = nullptr;
    UICoreGame* coreGame = nullptr;
    UIHud* wallet = nullptr;
    UILevelUp* levelUp = nullptr;
    UIPausePanel* pause = nullptr;
    UIVictory* victory = nullptr;
    UIGameOver* gameOver = nullptr;
    UIItemChest* itemChest = nullptr;
    Engine::Widget* screensLayer = nullptr;
    RunFlowController* flow = nullptr;
    RunStatsTracker* stats = nullptr;
    RunDebugKeys* debugKeys = nullptr;
};

HudObjects Handles(const BuiltHud& b) {
    HudObjects h;
    h.root = b.root ? b.root->Handle() : Engine::ObjectHandle();
    h.canvas = b.canvas;
    h.core = Engine::HandleOf(b.core);
    h.inputController = Engine::HandleOf(b.inputController);
    h.menus = Engine::HandleOf(b.menus);
    h.coreGame = Engine::HandleOf(b.coreGame);
    h.wallet = Engine::HandleOf(b.wallet);
    h.levelUp = Engine::HandleOf(b.levelUp);
    h.pause = Engine::HandleOf(b.pause);
    h.victory = Engine::HandleOf(b.victory);
    h.gameOver = Engine::HandleOf(b.gameOver);
    h.itemChest = Engine::HandleOf(b.itemChest);
    h.screensLayer = b.screensLayer;
    h.flow = Engine::HandleOf(b.flow);
    h.stats = Engine::HandleOf(b.stats);
    h.debugKeys = Engine::HandleOf(b.debugKeys);
    return h;
}
} // namespace

HudObjects AddHud(Engine::Scene& scene, Engine::Canvas& canvas, Engine::AssetDatabase* assets,
                  const HudOptions& options) {
    BuiltHud out;
    out.canvas = &canvas;
    out.core = scene.FindComponent<CoreController>(true);
    if (!out.core) throw std::logic_error("AddHud: the game scene has no run controller");
    const Engine::ComponentHandle<CoreController> core(out.core);

    // Built switched off and switched on at the end, so that everything wakes with the tree complete.
    out.root = CreateRoot(scene, assets, options.layoutTemplate);
    Engine::SceneObject& root = *out.root;

    out.inputController = InputController::Instance();
    if (!out.inputController)
        out.inputController = scene.CreateObject("Input", &root)->AddComponent<InputController>();
    InputController& input = *out.inputController;
    if (!input.core) input.core = Engine::ComponentHandle<RunState>(out.core);
    if (options.input && !input.Input()) input.SetInput(options.input);
    input.SetBlockingCanvas(&canvas);
    // The stick shows under the finger unless the game's settings say otherwise.
    if (!input.joystickEnabled) input.joystickEnabled = [] { return true; };

    out.coreGame = ScreenOrCreate<UICoreGame>(scene, assets, options.coreGameTemplate, root, "CoreGame");
    out.wallet = FindOrCreate<UIHud>(scene, root, "Wallet");
    out.levelUp = scene.FindComponent<UILevelUp>(true);
    if (!out.levelUp)
        out.levelUp = ScreenOrCreate<UILevelUp>(scene, assets, options.levelUpTemplate, root, "LevelUp");
    out.pause = ScreenOrCreate<UIPausePanel>(scene, assets, options.pauseTemplate, root, "Pause");
    out.pause->core = core;
    out.pause->levelUp = Engine::ComponentHandle<UILevelUp>(out.levelUp);
    out.pause->SetInput(options.input);
    auto* pauseKeys = root.AddComponent<UIPauseKeys>();
    pauseKeys->panel = Engine::HandleOf(out.pause);
    out.victory = ScreenOrCreate<UIVictory>(scene, assets, options.victoryTemplate, root, "Victory");
    out.gameOver = ScreenOrCreate<UIGameOver>(scene, assets, options.gameOverTemplate, root, "GameOver");
    out.itemChest = ScreenOrCreate<UIItemChest>(scene, assets, options.itemChestTemplate, root, "ItemChest");

    UICoreGame& game = *out.coreGame;
    game.core = core;
    game.itemShop = Engine::ComponentHandle<UILevelUp>(out.levelUp);
    game.joystickEnabled = input.joystickEnabled;
    auto* stick = game.Object().AddComponent<VirtualJoystick>();
    stick->inputController = Engine::ComponentHandle<InputController>(&input);
    game.virtualJoystick = Engine::ComponentHandle<VirtualJoystick>(stick);
    if (!out.levelUp->core) out.levelUp->core = core;
    out.levelUp->SetInput(options.input);
    for (UIMenu* screen : std::initializer_list<UIMenu*>{out.victory, out.gameOver, out.itemChest})
        screen->core = core;
    game.chestPopup = Engine::ComponentHandle<Toolkit::UIMenuBase>(out.itemChest);

    // Widgets, bottom to top.
    Engine::Widget& layer = HudWidgets::Layer(canvas.Root(), "Hud");
    layer.blocksRaycasts = true;
    game.BindWidgets(canvas, layer);
    if (!out.levelUp->PanelWidget()) out.levelUp->BindWidgets(layer);
    if (Engine::RenderSystem* render = Engine::RenderSystem::Of(scene))
        BakeGameIcons(IconSetOf(assets, options.iconsTemplate), render->Renderer(), canvas.Sprites(), assets);
    out.pause->BindWidgets(canvas, layer);
    // The screens between and around runs draw over the run's interface.
    out.screensLayer = &HudWidgets::Layer(canvas.Root(), "Screens");
    for (UIMenu* screen : std::initializer_list<UIMenu*>{out.victory, out.gameOver, out.itemChest})
        screen->BindWidgets(*out.screensLayer);
    // The wallet draws over the screens, whose backdrops would hide it where they keep it visible.
    out.wallet->BindWidgets(canvas.Root());

    if (options.routePointer && options.input) {
        auto* router = root.AddComponent<UICanvasInput>();
        router->canvas = &canvas;
        router->input = options.input;
    }

    out.stats = root.AddComponent<RunStatsTracker>();
    out.stats->core = core;
    if (options.debugKeys) {
        out.debugKeys = root.AddComponent<RunDebugKeys>();
        out.debugKeys->core = core;
        out.debugKeys->SetInput(options.input);
        out.debugKeys->SetOverlay(options.debug);
    }
    out.flow = root.GetComponent<RunFlowController>();
    if (!out.flow) out.flow = root.AddComponent<RunFlowController>();
    out.flow->core = core;
    out.flow->coreGame = Engine::ComponentHandle<UICoreGame>(out.coreGame);
    out.flow->victory = Engine::ComponentHandle<UIVictory>(out.victory);
    out.flow->gameOver = Engine::ComponentHandle<UIGameOver>(out.gameOver);
    out.flow->hud = Engine::ComponentHandle<UIHud>(out.wallet);
    out.flow->levelIdx = options.level;
    out.flow->forcedSeed = options.seed;
    if (options.seed) {
        // A run replayed from a seed also meets the same waves and is offered the same items: the
        // spawner and the level-up panel draw from generators of their own.
        if (AILevelSpawner* spawner = out.core->aiLevelSpawner.Get()) spawner->SetSeed(*options.seed);
        out.levelUp->random = std::make_unique<Toolkit::Random>(*options.seed);
    }
    out.flow->autoStart = options.autoStart;

    // The menus' owner comes last: when it wakes, every menu below it is there to be hidden.
    out.menus = root.AddComponent<Toolkit::UIMenusController>();
    out.menus->SetInput(options.input);

    root.SetActive(true);
    // A level-up panel found outside the interface still takes its place on the menus' stack, so
    // that what opens over it (the pause panel) takes the keys from it.
    if (!out.levelUp->menuController) out.levelUp->SetMenuController(out.menus);
    out.wallet->Setup(out.core);
    return Handles(out);
}

RunReport ReadRunReport(const HudObjects& hud) {
    // An empty HudObjects yields a default report rather than a null access.
    return hud.stats ? hud.stats->Report() : RunReport{};
}

bool RunHasEnded(const HudObjects& hud) {
    // Without a flow the answer is false, so a loop waiting for the end needs a HudObjects filled
    // by AddHud.
    return hud.flow && hud.flow->RunEnded();
}

} // namespace Wavecity
