#pragma once
// Everything a windowed run needs in one place: the SDL window, the OpenGL renderer, sound (or
// silence when the machine has no audio device) and gamepad haptics. F1 shows or hides the debug
// overlay.
#include "engine/audio/IAudio.h"
#include "engine/audio/IHaptics.h"
#include "engine/input/IWindow.h"
#include "engine/render/IRenderer.h"
#include "engine/sdl/SdlWindow.h"

#include <memory>

namespace Engine {

struct PlatformOptions {
    WindowOptions window;
    bool audio = true;
    bool debugOverlay = true;
};

class SdlPlatform {
public:
    // Nothing when there is no display or no suitable OpenGL (logged): run headless then.
    static std::unique_ptr<SdlPlatform> Create(const PlatformOptions& options = {});
    ~SdlPlatform();

    IWindow& Window() { return *window; }
    IRenderer& Renderer();
    IAudio& Audio() { return *audio; }
    IHaptics& Haptics() { return *haptics; }

    // The window's events into the input model; call before input.BeginFrame.
    void PumpEvents(InputState& input) { window->PumpEvents(input); }
    // F1 toggles the debug overlay; call after input.BeginFrame.
    void HandleDebugKeys(const InputState& input);

private:
    SdlPlatform() = default;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<IRenderer> renderer;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<IHaptics> haptics;
};

} // namespace Engine
