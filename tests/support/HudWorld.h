#pragma once
// The level-up panel's run world with the in-run interface on top, as the game puts it together: a
// canvas, an input model fed by the test, and AddHud. The world's own panel opening is off: the
// interface schedules it.
#include "engine/render/DebugOverlay.h"
#include "support/LevelUpWorld.h"

#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationManager.h"
#include "ui/hud/Hud.h"
#include "ui/hud/RunFlowController.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIHud.h"
#include "ui/pause/UIPausePanel.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UIItemChest.h"
#include "ui/screens/UIVictory.h"

namespace HudTest {

class HudWorld {
public:
    explicit HudWorld(bool autoStart = false, std::vector<std::string> features = {})
        : w(std::move(features)) {
        w.openPanelWhenDue = false;
        // The game's own texts, in English.
        locales = Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
        Engine::SceneObject* texts = w.scene.CreateObject("Localization", nullptr, false);
        auto* manager = texts->AddComponent<Toolkit::LocalizationManager>(&locales);
        manager->deviceLanguage = [] { return Toolkit::SystemLanguage::English; };
        texts->SetActive(true);
        input.SetScreenSize(540, 960);
        canvas.SetScreenSize(540, 960);
        Wavecity::HudOptions options;
        options.input = &input;
        options.autoStart = autoStart;
        options.routePointer = true;
        options.layoutTemplate = "";
        options.debug = &debug;
        // The game's own in-run screen; the level-up panel is the world's, made from the game's template.
        w.dir.Write("templates/ui/core_game.json", TestSupport::ReadDataFile("templates/ui/core_game.json"));
        w.dir.Write("templates/ui/pause.json", TestSupport::ReadDataFile("templates/ui/pause.json"));
        // The game's own end-of-run screens and item chest.
        for (const char* screen : {"victory", "game_over", "item_chest"}) {
            const std::string file = std::string("templates/ui/") + screen + ".json";
            w.dir.Write(file, TestSupport::ReadDataFile(file));
        }
        hud = Wavecity::AddHud(w.scene, canvas, w.db.get(), options);
    }

    Wavecity::UICoreGame& Game() const { return *hud.coreGame.Get(); }
    Wavecity::UIPausePanel& Pause() const { return *hud.pause.Get(); }
    // A key pressed this frame and released the next.
    void Press(Engine::Key key) {
        input.KeyDown(key);
        Frame();
        input.KeyUp(key);
        Frame();
    }
    void Press(Engine::GamepadButton button) {
        input.GamepadButtonDown(button);
        Frame();
        input.GamepadButtonUp(button);
        Frame();
    }
    void Frame(float dt = 1.0f / 60) {
        input.BeginFrame();
        w.Tick(1, dt);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    template <typename F>
    bool FramesUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frame();
        return done();
    }
    // A tap on a widget: down this frame, up the next.
    void Tap(const Engine::Widget& widget) {
        canvas.Layout();
        const Engine::Vector2 at = canvas.CanvasToScreen(widget.WorldCenter());
        input.PointerDown(1, at);
        Frame();
        input.PointerUp(1, at);
        Frame();
    }

    // Before the world: the scene's localization manager and interface read them until the scene is gone.
    Toolkit::LocalesList locales;
    Engine::InputState input;
    Engine::Canvas canvas;
    Engine::DebugOverlay debug;
    LevelUpTest::LevelUpWorld w;
    Wavecity::HudObjects hud;
};

} // namespace HudTest
