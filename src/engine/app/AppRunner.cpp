#include "engine/app/AppRunner.h"

#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/input/NullWindow.h"
#include "engine/platform/Files.h"
#include "engine/platform/PicturesFolder.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace Engine {

namespace {

// A steady clock never runs backwards, so a change of the system time cannot disturb frame
// intervals.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "wavecity-20250101-120000-f0042.png": sorts by time, and two shots of one second still differ.
std::filesystem::path KeyScreenshotName(uint64_t frame) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::filesystem::path("wavecity-" + std::string(stamp) + "-f" + std::to_string(frame) + ".png");
}

// The longest real delta a windowed frame passes on: a frame held up by a drag of the window or a
// breakpoint is not a leap in game time (the scene caps its scaled delta too, but not the real one).
constexpr double kMaxRealDelta = 0.25;

} // namespace

AppRunner::AppRunner(AppRunSettings s) : settings(std::move(s)) {}

AppRunner::~AppRunner() {
    if (window) {
        window->onFocusChanged = nullptr;
        window->onMinimizedChanged = nullptr;
    }
    DetachScene();
}

void AppRunner::Open(const AppPlatformFactory& factory) {
    if (IsOpen()) return;
    if (!settings.headless) {
        if (factory) platform = factory(settings.window);
        if (!platform) Log::Warning("no window could be opened: running headless");
    }
    if (platform) {
        window = &platform->Window();
        renderer = &platform->Renderer();
        audio = &platform->Audio();
        haptics = &platform->Haptics();
    } else {
        ownWindow = std::make_unique<NullWindow>(settings.window.width, settings.window.height);
        ownRenderer = std::make_unique<NullRenderer>();
        ownAudio = std::make_unique<NullAudio>();
        ownHaptics = std::make_unique<NullHaptics>();
        window = ownWindow.get();
        renderer = ownRenderer.get();
        audio = ownAudio.get();
        haptics = ownHaptics.get();
    }
    window->onFocusChanged = [this](bool focused) { OnFocusChanged(focused); };
    window->onMinimizedChanged = [this](bool minimized) { OnMinimizedChanged(minimized); };
    input.SetScreenSize(window->Width(), window->Height());
    canvas.SetScreenSize(window->Width(), window->Height());

    font = Font::LoadDefault(settings.dataDir.empty() ? std::filesystem::path{} : settings.dataDir);
    if (!font) font = Font::FixedPitch();
    overlay.font = font.get();
    if (!settings.dataDir.empty()) {
        std::filesystem::path materials = settings.dataDir / "render/materials.json";
        if (std::filesystem::exists(materials)) LoadMaterialFile(renderer->Materials(), materials);
    }
    renderSystem = std::make_unique<RenderSystem>(*renderer);
    renderSystem->AddOverlay(&overlay);
    if (scene) renderSystem->Attach(*scene);
}

void AppRunner::AttachScene(Scene& target) {
    scene = &target;
    if (renderSystem) renderSystem->Attach(target);
}

void AppRunner::DetachScene() {
    if (renderSystem) renderSystem->Detach();
    scene = nullptr;
}

double AppRunner::Now() const {
    return settings.clock ? settings.clock() : SteadySeconds();
}

bool AppRunner::LimitReached() const {
    if (settings.maxFrames && result.frames >= *settings.maxFrames) return true;
    // The tolerance absorbs rounding in the sum: many steps of 1/60 may add up to just under a
    // whole second, which would otherwise cost an extra frame.
    return settings.maxSeconds && result.simSeconds >= *settings.maxSeconds - 1e-9;
}

void AppRunner::OnFocusChanged(bool focused) {
    // A scripted capture runs to its frame whatever the window manager does.
    if (!settings.screenshot.empty()) return;
    unfocused = !focused;
    // Another window in front is no reason to leave: the game pauses itself and is still drawn.
    if (!lifecycle.IsPaused()) audio->SetSuspended(!focused);
    if (!focused) input.CancelAllPointers();
    if (onFocusChanged) onFocusChanged(focused);
}

void AppRunner::OnMinimizedChanged(bool minimized) {
    if (!settings.screenshot.empty()) return;
    if (minimized) {
        lifecycle.Pause();
        audio->SetSuspended(true);
        input.CancelAllPointers();
    } else {
        lifecycle.Resume();
        audio->SetSuspended(unfocused);
        // The time spent away is not a frame of the game.
        lastFrameTime = -1;
    }
}

void AppRunner::SaveKeyScreenshot() {
    const std::filesystem::path folder = PicturesFolder::Root();
    const std::filesystem::path file = folder / KeyScreenshotName(result.frames);
    // The player asked for it: the path is told whatever the log level.
    if (Files::CreateDirectories(folder) && renderer->SaveScreenshot(file)) {
        std::printf("Screenshot saved to %s\n", file.c_str());
        std::fflush(stdout);
    } else
        Log::Warning("screenshot not saved: this renderer has no pixels, or {} cannot be written",
                     file.string());
}

bool AppRunner::Step() {
    if (!scene) throw std::logic_error("AppRunner: Run without a scene (call AttachScene first)");
    if (quitRequested) {
        result.reason = AppStopReason::Quit;
        return false;
    }
    if (LimitReached()) {
        result.reason = AppStopReason::Limit;
        return false;
    }

    window->PumpEvents(input);
    input.BeginFrame();
    if (window->QuitRequested()) {
        lifecycle.Quit();
        result.reason = AppStopReason::WindowClosed;
        return false;
    }
    if (input.GetKeyDown(Key::F1)) Debug().visible = !Debug().visible;
    bool keyScreenshot = input.GetKeyDown(Key::F12);

    const int width = window->Width(), height = window->Height();
    canvas.SetScreenSize(width, height);

    double now = Now();
    double interval = lastFrameTime < 0 ? 0 : now - lastFrameTime;
    float delta;
    // A scripted screenshot shows the same frame on every run, so it steps like a headless run.
    if (IsHeadless() || !settings.screenshot.empty())
        delta = float(settings.fixedDelta);
    else
        delta = float(lastFrameTime < 0 ? settings.fixedDelta : std::clamp(interval, 0.0, kMaxRealDelta));
    lastFrameTime = now;

    bool paused = lifecycle.IsPaused();
    if (!paused) {
        canvas.ProcessPointer(input);
        if (beforeTick) beforeTick(delta);
        scene->Tick(delta);
        if (afterTick) afterTick(delta);
        ++result.frames;
        result.simSeconds +=
            IsHeadless() || !settings.screenshot.empty() ? settings.fixedDelta : double(delta);
    }
    audio->Update(delta);

    DebugOverlay& debug = Debug();
    debug.objectCount = int(scene->ObjectCount());
    canvas.BuildDrawList(overlay, *font);
    overlay.font = font.get();
    renderSystem->Render(width, height);

    bool stop = false;
    if (!settings.screenshot.empty() && !screenshotDone && !paused &&
        int64_t(result.frames) >= settings.screenshotFrame) {
        screenshotDone = true;
        result.screenshotSaved = renderer->SaveScreenshot(settings.screenshot);
        if (result.screenshotSaved)
            Log::Info("screenshot of frame {} saved to {}", result.frames, settings.screenshot.string());
        else
            Log::Error("screenshot of frame {} could not be saved to {}", result.frames,
                       settings.screenshot.string());
        result.reason = AppStopReason::Screenshot;
        stop = true;
    }
    if (keyScreenshot) SaveKeyScreenshot();
    window->Present();

    // From one frame to the next where that is known (the panel's frame rate), else this frame's work.
    debug.frameMilliseconds = float((interval > 0 ? interval : Now() - now) * 1000.0);
    // Nothing to show while away, little while behind another window: don't spin a core on it.
    if (paused || unfocused) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Held to the target frame rate: the rest of the frame's share of a second is waited out.
    if (!paused && targetFrameRate > 0 && !IsHeadless() && settings.screenshot.empty()) {
        const double rest = 1.0 / targetFrameRate - (Now() - now);
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    return !stop;
}

AppRunResult AppRunner::Run() {
    if (!IsOpen()) Open();
    // Every total and flag starts afresh, so a second Run is not ended by the frames, quit request
    // or screenshot of the first.
    result = {};
    quitRequested = false;
    screenshotDone = false;
    lastFrameTime = -1;
    while (Step()) {
    }
    // A limit, a quit or a closed window can end the loop before the requested frame; this reports
    // the absent picture.
    if (!settings.screenshot.empty() && !screenshotDone)
        Log::Error("the run ended at frame {}, before screenshot frame {}: no screenshot saved",
                   result.frames, settings.screenshotFrame);
    return result;
}

} // namespace Engine
