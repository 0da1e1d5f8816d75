#pragma once
// The window the game runs in, or none. PumpEvents, once per frame before InputState::BeginFrame,
// reads the platform's events: input goes into the input model, window changes (size, focus,
// a request to close) into the window's own state and callbacks.
// Drivers: NullWindow (headless, tests) and the SDL window in engine/sdl.
#include <functional>
#include <optional>
#include <string_view>

namespace Engine {

class InputState;

// Windowed; fullscreen (the display given to the game); borderless (a window without a frame that
// covers the display, which a desktop switches away from without a mode change).
enum class WindowMode { Windowed, Fullscreen, Borderless };
// "windowed", "fullscreen" or "borderless"; nothing for any other name.
std::optional<WindowMode> WindowModeNamed(std::string_view name);

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual void PumpEvents(InputState& input) = 0;
    // Shows the frame just rendered.
    virtual void Present() = 0;

    // Drawable size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    // Drivers that know no borderless window take it as fullscreen.
    virtual WindowMode Mode() const { return IsFullscreen() ? WindowMode::Fullscreen : WindowMode::Windowed; }
    virtual void SetMode(WindowMode mode) { SetFullscreen(mode != WindowMode::Windowed); }

    // The player closed the window, or the game asked to quit.
    virtual bool QuitRequested() const = 0;
    virtual void RequestQuit() = 0;

    // Focus lost (false) and regained (true): the game pauses on the first.
    std::function<void(bool focused)> onFocusChanged;
    // Minimised or hidden (true) and shown again (false): the game goes to the background and back.
    std::function<void(bool minimized)> onMinimizedChanged;
    // The drawable size changed: layouts follow.
    std::function<void(int width, int height)> onResized;
};

} // namespace Engine
