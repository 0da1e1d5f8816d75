#pragma once
// Runs a scene's frame loop, headless or in a window, with the same code either way:
//
//     Engine::AppRunner runner(settings);
//     runner.Open(windowed ? Engine::CreateSdlAppPlatform : nullptr);   // the factory from engine/sdl
//     runner.AttachScene(scene);          // before building the scene, so components find the system
//     ...instantiate the scene...
//     runner.beforeTick = [&](float dt) { ... };
//     Engine::AppRunResult result = runner.Run();
//
// Headless: NullWindow, NullRenderer, NullAudio and NullHaptics, a fixed frame delta, as fast as the
// machine goes. Windowed: the injected platform's drivers and the real frame delta (the fixed one
// when a screenshot is scripted, so the picture is the same on every run). Each frame:
//   1. the window's events into the input model, then InputState::BeginFrame;
//   2. F1 shows or hides the debug panel, F12 saves a screenshot in the pictures folder
//      (engine/platform/PicturesFolder.h) and prints its path (F11, full screen, is the window's own);
//   3. a window that loses the focus only pauses: sound stops, touches are cancelled and the game
//      hears onFocusChanged (the run shows its pause panel) while the scene still ticks; a window
//      minimised or hidden goes to the background: the lifecycle hears Pause, sound stops and the
//      scene is not ticked until it is shown again (Resume); closing the window is a Quit, which the
//      game treats as leaving as well. A scripted screenshot never pauses;
//   4. the canvas routes the first touch, beforeTick, Scene::Tick, afterTick, audio update;
//   5. the canvas is drawn, the render system draws the scene and the overlay, the window presents.
// The run ends at the frame or time limit, when the window closes or Quit is called, or right after
// the scripted screenshot frame.
#include "engine/app/AppPlatform.h"
#include "engine/audio/IAudio.h"
#include "engine/audio/IHaptics.h"
#include "engine/input/IWindow.h"
#include "engine/input/InputState.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Scene;

struct AppRunSettings {
    bool headless = true;
    // Headless frame delta, in seconds.
    double fixedDelta = 1.0 / 60.0;
    // Stop after this many frames, or this much game time (frames x delta headless, real time in a
    // window). None: no limit.
    std::optional<uint64_t> maxFrames;
    std::optional<double> maxSeconds;
    // Saves frame `screenshotFrame` (1 = the first) to this PNG and ends the run.
    std::filesystem::path screenshot;
    int64_t screenshotFrame = 60;
    AppWindowOptions window;
    // Where the font and data/render/materials.json are read from (empty: none are read).
    std::filesystem::path dataDir;
    // Real seconds now, for the windowed frame delta; tests give their own. Empty: the steady clock.
    std::function<double()> clock;
};

enum class AppStopReason { Limit, WindowClosed, Quit, Screenshot };

struct AppRunResult {
    uint64_t frames = 0;   // frames the scene ticked
    double simSeconds = 0; // the deltas given to those ticks, added up
    AppStopReason reason = AppStopReason::Limit;
    // With a scripted screenshot: whether the file was written.
    bool screenshotSaved = false;
};

class AppRunner {
public:
    explicit AppRunner(AppRunSettings settings);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Makes the drivers: the factory's platform for a windowed run, the null drivers headless or
    // when the factory makes nothing (logged). Loads the font and the materials. Called by Run when
    // nobody called it first.
    void Open(const AppPlatformFactory& factory = {});
    bool IsOpen() const { return window != nullptr; }
    bool IsHeadless() const { return !platform; }

    // The scene the loop ticks and draws; attaches the render system to it. The scene must outlive
    // the run (or be detached with DetachScene first).
    void AttachScene(Scene& scene);
    void DetachScene();
    Scene* AttachedScene() const { return scene; }

    // Runs until a stop condition; the scene must be attached.
    AppRunResult Run();
    // Ends the run after the current frame.
    void Quit() { quitRequested = true; }
    // Replaces the frame and time limits (a host that learns only after Open whether it runs headless).
    void SetLimits(std::optional<uint64_t> frames, std::optional<double> seconds) {
        settings.maxFrames = frames;
        settings.maxSeconds = seconds;
    }

    // Frames in a window are held to this many a second at most (0: as fast as the display allows);
    // headless runs and scripted screenshots are never held.
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = std::max(framesPerSecond, 0); }
    int TargetFrameRate() const { return targetFrameRate; }

    // ---- what the game uses (valid once open)
    std::function<void(float deltaTime)> beforeTick;
    std::function<void(float deltaTime)> afterTick;
    // The window lost (false) or regained (true) the focus.
    std::function<void(bool focused)> onFocusChanged;
    InputState& Input() { return input; }
    IWindow& Window() { return *window; }
    IRenderer& Renderer() { return *renderer; }
    RenderSystem& Render() { return *renderSystem; }
    Canvas& UiCanvas() { return canvas; }
    const Font& UiFont() const { return *font; }
    IAudio& Audio() { return *audio; }
    IHaptics& Haptics() { return *haptics; }
    AppLifecycle& Lifecycle() { return lifecycle; }
    // The debug panel (F1): the game writes its own lines to Debug().gameText.
    DebugOverlay& Debug() { return renderer->Debug(); }
    const AppRunSettings& Settings() const { return settings; }

    // Frames ticked so far and their deltas added up.
    uint64_t Frames() const { return result.frames; }
    // What the loop has done so far, as Run reports it at the end.
    const AppRunResult& Result() const { return result; }
    double SimSeconds() const { return result.simSeconds; }
    bool IsPaused() const { return lifecycle.IsPaused(); }

    // One frame of the loop (Run calls it); false when the run should stop.
    bool Step();

private:
    double Now() const;
    bool LimitReached() const;
    void OnFocusChanged(bool focused);
    void OnMinimizedChanged(bool minimized);
    void SaveKeyScreenshot();

    AppRunSettings settings;
    std::unique_ptr<IAppPlatform> platform;
    // The headless drivers, or the fallbacks of a platform that lacks one.
    std::unique_ptr<IWindow> ownWindow;
    std::unique_ptr<IRenderer> ownRenderer;
    std::unique_ptr<IAudio> ownAudio;
    std::unique_ptr<IHaptics> ownHaptics;
    IWindow* window = nullptr;
    IRenderer* renderer = nullptr;
    IAudio* audio = nullptr;
    IHaptics* haptics = nullptr;
    std::unique_ptr<RenderSystem> renderSystem;
    std::unique_ptr<Font> font;

    InputState input;
    Canvas canvas;
    DrawList2D overlay;
    AppLifecycle lifecycle;
    Scene* scene = nullptr;

    AppRunResult result;
    bool quitRequested = false;
    bool screenshotDone = false;
    double lastFrameTime = -1;
    bool unfocused = false;
    int targetFrameRate = 0;
    double frameStart = 0;
};

} // namespace Engine
