// The game loop driver: headless runs with their fixed delta and limits, the hooks around the tick,
// and, through a scripted stand-in platform, what a windowed run does (real deltas, pausing on focus
// loss, quitting with the window, the debug and screenshot keys, the scripted screenshot).
#include "engine/app/AppRunner.h"

#include "engine/assets/TempDataDir.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/input/NullWindow.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageWidget.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Counts its ticks, so a test sees what the scene was given.
class TickCounter : public Component {
    WAVECITY_COMPONENT(TickCounter)
public:
    int updates = 0;
    float lastDelta = 0;

protected:
    void Update() override {
        ++updates;
        // The unscaled delta is what the runner handed in, whatever the scene's time scale.
        lastDelta = GetTime().UnscaledDeltaTime();
    }
};

// A renderer with pixels: every frame a solid colour, so saved screenshots can be checked.
class PictureRenderer final : public RendererBase {
public:
    // Fills every pixel of a small picture and counts the call, so a test can check both that a
    // file has content and that no extra capture was made.
    bool CaptureFrame(PixelBuffer& out) override {
        out = PixelBuffer(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                out.Set(x, y, {200, 30, 30, 255});
        ++captures;
        return true;
    }
    int captures = 0;

protected:
    // Paints nothing and reports the queued batches; pixels come from CaptureFrame alone.
    int Draw() override { return int(queue.Batches().size()); }
};

// A window whose events a test scripts per frame.
class ScriptedWindow final : public IWindow {
public:
    // Keys start at 1, because PumpEvents raises the counter before it looks up the script. An
    // entry runs once, in its own pump.
    std::map<int, std::function<void(ScriptedWindow&, InputState&)>> script; // by pump number
    int pumps = 0;
    int presented = 0;
    bool focused = true;
    bool quit = false;

    void PumpEvents(InputState& input) override {
        ++pumps;
        // The size is set before the script runs, so scripted pointer events meet a valid screen.
        input.SetScreenSize(Width(), Height());
        if (auto it = script.find(pumps); it != script.end()) it->second(*this, input);
    }
    // The field changes before the callback, so a handler that asks HasFocus gets the new state.
    void SetFocus(bool f) {
        focused = f;
        if (onFocusChanged) onFocusChanged(f);
    }
    // Leaves the focus alone, so a test can minimise without a focus event getting mixed in.
    void SetMinimized(bool m) {
        if (onMinimizedChanged) onMinimizedChanged(m);
    }
    void Present() override { ++presented; }
    int Width() const override { return 320; }
    int Height() const override { return 480; }
    bool HasFocus() const override { return focused; }
    bool IsFullscreen() const override { return false; }
    void SetFullscreen(bool) override {}
    void SetTitle(std::string_view) override {}
    bool QuitRequested() const override { return quit; }
    // Only raises the flag; the run ends when the runner next asks QuitRequested.
    void RequestQuit() override { quit = true; }
};

// Owns window, renderer, audio and haptics as plain members. The references it hands out and the
// pointer the test keeps are valid only while the runner keeps the platform.
class ScriptedPlatform final : public IAppPlatform {
public:
    ScriptedWindow window;
    PictureRenderer renderer;
    NullAudio audio;
    NullHaptics haptics;
    IWindow& Window() override { return window; }
    IRenderer& Renderer() override { return renderer; }
    IAudio& Audio() override { return audio; }
    IHaptics& Haptics() override { return haptics; }
};

// The factory hands the platform to the runner; the test keeps a pointer to script it.
AppPlatformFactory FactoryFor(ScriptedPlatform*& out) {
    // Captures the caller's pointer by reference, so that variable must still exist when Open
    // calls the factory. It stays null until then, and scripting the window has to wait for Open.
    return [&out](const AppWindowOptions&) {
        auto p = std::make_unique<ScriptedPlatform>();
        // Taken before the move, which leaves p empty.
        out = p.get();
        return std::unique_ptr<IAppPlatform>(std::move(p));
    };
}

// Default settings run headless; tests with a scripted platform start from these instead.
AppRunSettings Windowed() {
    AppRunSettings s;
    s.headless = false;
    return s;
}

TEST(AppRunner, HeadlessRunsTickWithTheFixedDeltaUpToTheLimits) {
    struct Case {
        const char* label;
        std::optional<uint64_t> frames;
        std::optional<double> seconds;
        double delta;
        uint64_t expectedFrames;
    };
    // Two seconds at 1/60 s are 120 frames. The coarse case guards against rounding: ten additions
    // of 0.1 in double end just below 1.0, and a bare comparison would run an eleventh frame. In
    // the last case five frames take about 0.08 s, long before the ten seconds are up.
    const std::vector<Case> cases = {
        {"frames", 30, std::nullopt, 1.0 / 60, 30},
        {"seconds", std::nullopt, 2.0, 1.0 / 60, 120},
        {"seconds with a coarse delta", std::nullopt, 1.0, 0.1, 10},
        {"the first limit wins", 5, 10.0, 1.0 / 60, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppRunSettings s;
        s.maxFrames = c.frames;
        s.maxSeconds = c.seconds;
        s.fixedDelta = c.delta;
        Scene scene;
        auto* counter = scene.CreateObject("Counter")->AddComponent<TickCounter>();
        AppRunner runner(s);
        runner.Open();
        EXPECT_TRUE(runner.IsHeadless());
        runner.AttachScene(scene);
        AppRunResult r = runner.Run();
        EXPECT_EQ(r.frames, c.expectedFrames);
        EXPECT_EQ(r.reason, AppStopReason::Limit);
        // The component's own count shows that each frame reached the scene as one update, not
        // just that the runner counted it.
        EXPECT_EQ(counter->updates, int(c.expectedFrames));
        EXPECT_FLOAT_EQ(counter->lastDelta, float(c.delta));
        EXPECT_NEAR(r.simSeconds, double(c.expectedFrames) * c.delta, 1e-9);
        EXPECT_EQ(scene.GetTime().FrameCount(), c.expectedFrames);
    }
}

TEST(AppRunner, HooksRunAroundEachTickAndQuitEndsTheRun) {
    Scene scene;
    auto* counter = scene.CreateObject("Counter")->AddComponent<TickCounter>();
    AppRunner runner({});
    runner.AttachScene(scene);
    std::vector<std::string> calls;
    // Recording the update count in both hooks places them around the tick: "before 0" and "after
    // 1" can only come from a hook on each side of the first update.
    runner.beforeTick = [&](float) { calls.push_back("before " + std::to_string(counter->updates)); };
    runner.afterTick = [&](float) {
        calls.push_back("after " + std::to_string(counter->updates));
        // Quit is called inside the third frame's last hook. That frame still counts, and no
        // "before 3" may follow.
        if (counter->updates == 3) runner.Quit();
    };
    AppRunResult r = runner.Run(); // opens headless by itself
    EXPECT_EQ(r.reason, AppStopReason::Quit);
    EXPECT_EQ(r.frames, 3u);
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "after 1", "before 1", "after 2", "before 2",
                                               "after 3"}));
}

TEST(AppRunner, ARunWithoutASceneIsAFault) {
    AppRunner runner({});
    // Run can open the runner by itself, but it has no scene of its own to fall back on.
    EXPECT_THROW(runner.Run(), std::logic_error);
}

TEST(AppRunner, HeadlessFramesDrawTheSceneAndTheCanvasThroughTheNullRenderer) {
    AssetsTest::TempDataDir data;
    // The test supplies its own materials file through dataDir, so the colour checked below can
    // only have come from there.
    data.Write("render/materials.json", R"({ "crate": { "color": "#aa7744" } })");
    AppRunSettings s;
    s.maxFrames = 2;
    s.dataDir = data.Path();
    AppRunner runner(s);
    runner.Open();
    Scene scene;
    runner.AttachScene(scene);
    auto* crate = scene.CreateObject("Crate")->AddComponent<MeshRenderer>();
    crate->material = "crate";
    crate->SetMaterial("crate");
    scene.CreateObject("Ball")->AddComponent<MeshRenderer>()->SetMesh("sphere");
    // A widget on the canvas, not a scene object: it adds to the overlay quads and leaves the
    // object count at two.
    auto& panel = runner.UiCanvas().Root().Add<ImageWidget>("Panel");
    (void)panel;
    runner.Run();
    const RenderStats& stats = runner.Renderer().Stats();
    EXPECT_EQ(stats.instances, 2);
    // Crate and ball do not share a material, so they cannot merge into one batch.
    EXPECT_EQ(stats.batches, 2);
    EXPECT_GE(stats.overlayQuads, 1);
    EXPECT_EQ(runner.Renderer().Materials().Get(crate->SharedMaterial()).color,
              Color::FromHex("#aa7744").value());
    EXPECT_EQ(runner.Debug().objectCount, 2);
    // No window reports a size here, so the headless width applies; the scripted window would give
    // 320.
    EXPECT_EQ(runner.Input().ScreenWidth(), 540);
}

TEST(AppRunner, AWindowedRunWithoutADisplayFallsBackToHeadless) {
    LogCapture log;
    AppRunSettings s = Windowed();
    s.maxFrames = 3;
    AppRunner runner(s);
    // An empty pointer from the factory is how a machine without a display shows itself. Open must
    // take it as a reason to go on headless, not as a failure.
    runner.Open([](const AppWindowOptions&) { return std::unique_ptr<IAppPlatform>(); });
    EXPECT_TRUE(runner.IsHeadless());
    EXPECT_TRUE(log.Contains("running headless"));
    Scene scene;
    runner.AttachScene(scene);
    EXPECT_EQ(runner.Run().frames, 3u);
}

TEST(AppRunner, WindowedFramesTakeTheRealDeltaCapped) {
    ScriptedPlatform* platform = nullptr;
    double now = 100;
    AppRunSettings s = Windowed();
    s.maxFrames = 4;
    // The clock reads a variable that only afterTick moves, so time stands still within a frame
    // however often it is read.
    s.clock = [&] { return now; };
    AppRunner runner(s);
    runner.Open(FactoryFor(platform));
    ASSERT_NE(platform, nullptr);
    EXPECT_FALSE(runner.IsHeadless());
    Scene scene;
    auto* counter = scene.CreateObject("Counter")->AddComponent<TickCounter>();
    runner.AttachScene(scene);
    std::vector<float> deltas;
    // Each step is added after a frame and becomes the delta of the next one. The last, 0.01, is
    // never seen, because the run ends at four frames.
    const std::vector<double> steps = {0.02, 0.05, 3.0, 0.01};
    runner.afterTick = [&](float dt) {
        deltas.push_back(dt);
        now += steps[deltas.size() - 1];
    };
    AppRunResult r = runner.Run();
    // The first frame has no previous one: one fixed delta. A three-second stall counts as 0.25 s.
    ASSERT_EQ(deltas.size(), 4u);
    EXPECT_FLOAT_EQ(deltas[0], float(1.0 / 60));
    EXPECT_FLOAT_EQ(deltas[1], 0.02f);
    EXPECT_FLOAT_EQ(deltas[2], 0.05f);
    EXPECT_FLOAT_EQ(deltas[3], 0.25f);
    // The simulated time adds up the capped deltas: 0.02 + 0.05 + 0.25 = 0.32 after the first
    // fixed one. The stall's other 2.75 s are lost on purpose.
    EXPECT_NEAR(r.simSeconds, 1.0 / 60 + 0.32, 1e-6);
    EXPECT_EQ(counter->updates, 4);
    EXPECT_EQ(platform->window.presented, 4);
    // Input and canvas both take their size from the window, so pointer positions and layout
    // agree.
    EXPECT_EQ(runner.Input().ScreenWidth(), 320);
    EXPECT_EQ(runner.UiCanvas().ScreenWidth(), 320);
}

TEST(AppRunner, LosingFocusOnlyPausesAndMinimisingGoesToTheBackground) {
    // Pumps 3 to 5 are away either way; what differs is whether the game went to the background.
    struct Case {
        const char* name;
        bool minimise;
        // Pumps go on while the game is away. Minimised, pumps 3, 4 and 5 do not tick, which
        // leaves 8 - 3 = 5.
        int ticks; // scene ticks over the eight pumps
        std::vector<std::string> lifecycle;
        std::vector<bool> focusHeard;
    };
    const Case cases[] = {
        // Behind another window the game still ticks (it pauses itself) and stays in the foreground.
        {"focus", false, 8, {}, {false, true}},
        // Minimised, nothing ticks until it is shown again.
        {"minimise", true, 5, {"pause", "resume"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform* platform = nullptr;
        AppRunSettings s = Windowed();
        // The limit counts ticks, not pumps. To stop both cases after the eighth pump, the
        // minimised one needs a limit of 5.
        s.maxFrames = c.ticks == 8 ? 8 : 5;
        AppRunner runner(s);
        runner.Open(FactoryFor(platform));
        Scene scene;
        auto* counter = scene.CreateObject("Counter")->AddComponent<TickCounter>();
        runner.AttachScene(scene);
        std::vector<std::string> heard;
        runner.Lifecycle().Subscribe(AppEvent::Pause, [&] { heard.push_back("pause"); });
        runner.Lifecycle().Subscribe(AppEvent::Resume, [&] { heard.push_back("resume"); });
        std::vector<bool> focusHeard;
        runner.onFocusChanged = [&](bool focused) { focusHeard.push_back(focused); };
        bool audioPausedWhileAway = false;
        // The player switched sound off: coming back to the window must not switch it on.
        platform->audio.SetPaused(true);
        const bool minimise = c.minimise;
        platform->window.script[3] = [minimise](ScriptedWindow& w, InputState& in) {
            // The finger goes down in the same pump that leaves the window, and its release never
            // arrives. Without a cancel it would stay down after the return.
            in.PointerDown(0, {10, 10});
            if (minimise)
                w.SetMinimized(true);
            else
                w.SetFocus(false);
        };
        // Looks one pump after leaving, while the window is still away, since the suspension is
        // gone again by the end of the run.
        platform->window.script[4] = [&](ScriptedWindow&, InputState&) {
            audioPausedWhileAway = platform->audio.Suspended();
        };
        platform->window.script[6] = [minimise](ScriptedWindow& w, InputState&) {
            if (minimise)
                w.SetMinimized(false);
            else
                w.SetFocus(true);
        };
        AppRunResult r = runner.Run();
        EXPECT_EQ(counter->updates, c.ticks);
        EXPECT_EQ(platform->window.pumps, 8);
        EXPECT_EQ(r.frames, uint64_t(c.ticks));
        EXPECT_EQ(heard, c.lifecycle);
        // Minimising raises no focus event in the scripted window, so the second case expects an
        // empty list.
        EXPECT_EQ(focusHeard, c.focusHeard);
        EXPECT_TRUE(audioPausedWhileAway);
        EXPECT_FALSE(platform->audio.Suspended());
        EXPECT_TRUE(platform->audio.Paused());
        EXPECT_EQ(runner.Input().TouchCount(), 0); // the finger that was down is cancelled
    }
}

TEST(AppRunner, ClosingTheWindowEndsTheRunAndTellsTheLifecycle) {
    ScriptedPlatform* platform = nullptr;
    AppRunner runner(Windowed());
    runner.Open(FactoryFor(platform));
    Scene scene;
    runner.AttachScene(scene);
    bool quitHeard = false;
    runner.Lifecycle().Subscribe(AppEvent::Quit, [&] { quitHeard = true; });
    // The request arrives in the fourth pump and that frame no longer ticks, which is why three
    // frames are counted.
    platform->window.script[4] = [](ScriptedWindow& w, InputState&) { w.RequestQuit(); };
    AppRunResult r = runner.Run();
    EXPECT_EQ(r.reason, AppStopReason::WindowClosed);
    EXPECT_EQ(r.frames, 3u);
    EXPECT_TRUE(quitHeard);
}

TEST(AppRunner, TheScriptedScreenshotSavesItsFrameAndEndsTheRun) {
    AssetsTest::TempDataDir dir;
    ScriptedPlatform* platform = nullptr;
    AppRunSettings s = Windowed();
    s.screenshot = dir.Path() / "shot.png";
    // No frame limit is set: taking the shot is what has to end this run.
    s.screenshotFrame = 6;
    double now = 0;
    s.clock = [&] { return now += 0.1; }; // a slow machine: the picture must not depend on it
    AppRunner runner(s);
    runner.Open(FactoryFor(platform));
    Scene scene;
    runner.AttachScene(scene);
    // A capture is scripted: focus changes do not hold it up.
    platform->window.script[2] = [](ScriptedWindow& w, InputState&) { w.SetFocus(false); };
    AppRunResult r = runner.Run();
    EXPECT_EQ(r.reason, AppStopReason::Screenshot);
    EXPECT_EQ(r.frames, 6u);
    // Six fixed deltas of 1/60 s make 0.1 s. With real deltas from this clock the sum would be
    // several times that, and the picture would vary with the machine.
    EXPECT_NEAR(r.simSeconds, 6.0 / 60, 1e-9);
    EXPECT_TRUE(r.screenshotSaved);
    // The loss of focus in pump 2 neither delays the shot nor causes a second one.
    EXPECT_EQ(platform->renderer.captures, 1);
    EXPECT_TRUE(std::filesystem::exists(s.screenshot));
    EXPECT_GT(std::filesystem::file_size(s.screenshot), 0u);
}

TEST(AppRunner, AHeadlessScreenshotHasNoPixelsAndSaysSo) {
    AssetsTest::TempDataDir dir;
    LogCapture log;
    AppRunSettings s;
    s.screenshot = dir.Path() / "shot.png";
    s.screenshotFrame = 2;
    AppRunner runner(s);
    Scene scene;
    runner.AttachScene(scene);
    AppRunResult r = runner.Run();
    // The stop reason says only that the screenshot frame was reached. Whether there is a picture
    // is told by screenshotSaved, so a caller has to look at both.
    EXPECT_EQ(r.reason, AppStopReason::Screenshot);
    EXPECT_FALSE(r.screenshotSaved);
    EXPECT_FALSE(std::filesystem::exists(s.screenshot));
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
}

TEST(AppRunner, ARunThatEndsBeforeTheScreenshotFrameSaysSo) {
    LogCapture log;
    ScriptedPlatform* platform = nullptr;
    AppRunSettings s = Windowed();
    s.screenshot = "never.png";
    s.screenshotFrame = 60;
    // The frame limit of 3 comes long before frame 60, so the shot can never be due.
    s.maxFrames = 3;
    AppRunner runner(s);
    runner.Open(FactoryFor(platform));
    Scene scene;
    runner.AttachScene(scene);
    AppRunResult r = runner.Run();
    EXPECT_EQ(r.reason, AppStopReason::Limit);
    EXPECT_FALSE(r.screenshotSaved);
    // No late capture is made to fill in for the missed frame; the log message is the only trace
    // of the request.
    EXPECT_EQ(platform->renderer.captures, 0);
    EXPECT_TRUE(log.Contains("before screenshot frame 60"));
}

TEST(AppRunner, F1TogglesTheDebugPanelAndF12SavesAScreenshotInThePicturesFolder) {
    AssetsTest::TempDataDir dir;
    const auto previous = std::filesystem::current_path();
    // With the working folder moved into the temporary one, a shot saved to the wrong place would
    // land where the last check looks for it.
    std::filesystem::current_path(dir.Path());
    // The desktop's pictures folder, not the working folder, receives the shot.
    const std::filesystem::path pictures = dir.Path() / "pictures";
    const char* previousPictures = std::getenv("XDG_PICTURES_DIR");
    // Copied at once, because the setenv that follows may invalidate the text getenv points to.
    // After that the pointer serves only to tell whether the variable was set.
    const std::string previousValue = previousPictures ? previousPictures : "";
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    ScriptedPlatform* platform = nullptr;
    AppRunSettings s = Windowed();
    s.maxFrames = 6;
    AppRunner runner(s);
    runner.Open(FactoryFor(platform));
    Scene scene;
    runner.AttachScene(scene);
    std::vector<bool> visible;
    runner.afterTick = [&](float) { visible.push_back(runner.Debug().visible); };
    platform->window.script[2] = [](ScriptedWindow&, InputState& in) { in.KeyDown(Key::F1); };
    platform->window.script[3] = [](ScriptedWindow&, InputState& in) { in.KeyUp(Key::F1); };
    // F1 was released in pump 3, so this counts as a new press. It is then held to the end, and
    // the panel must not toggle again in frames 5 and 6.
    platform->window.script[4] = [](ScriptedWindow&, InputState& in) {
        in.KeyDown(Key::F1);
        in.KeyDown(Key::F12);
    };
    runner.Run();
    // Folder and variable are restored before the checks, because a failed ASSERT returns early
    // and would leave them changed for later tests.
    std::filesystem::current_path(previous);
    if (previousPictures)
        ::setenv("XDG_PICTURES_DIR", previousValue.c_str(), 1);
    else
        ::unsetenv("XDG_PICTURES_DIR");
    // A press takes effect in its own frame: shown from frame 2, still shown on the release in
    // frame 3, hidden from frame 4.
    EXPECT_EQ(visible, (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_EQ(platform->renderer.captures, 1);
    // Counts files that end in .png and start with "wavecity-"; rfind with position 0 matches only
    // at the start of the name. Subfolders are not searched, so the shot in pictures does not
    // count for its parent.
    auto shotsIn = [](const std::filesystem::path& folder) {
        int pngs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            pngs += entry.path().extension() == ".png" &&
                    entry.path().filename().string().rfind("wavecity-", 0) == 0;
        return pngs;
    };
    // The test never creates this folder, so the runner must have done so. Iterating over a
    // missing folder would throw, hence the ASSERT.
    ASSERT_TRUE(std::filesystem::is_directory(pictures));
    EXPECT_EQ(shotsIn(pictures), 1);
    EXPECT_EQ(shotsIn(dir.Path()), 0);
}

TEST(AppRunner, ComponentsOfTheAttachedSceneFindTheRenderSystem) {
    AppRunner runner({});
    runner.Open();
    Scene scene;
    runner.AttachScene(scene);
    // Compares addresses: the scene has to lead to this runner's own render system, not to another
    // one.
    EXPECT_EQ(RenderSystem::Of(scene), &runner.Render());
    // Detaching must also cut the lookup, or components left in the scene would go on using a
    // render system that no longer serves them.
    runner.DetachScene();
    EXPECT_EQ(RenderSystem::Of(scene), nullptr);
}

} // namespace
} // namespace Engine
