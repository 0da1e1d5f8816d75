#pragma once
// The game's window through SDL2, with an OpenGL 3.3 core context. Portrait 540 x 960 unless asked
// otherwise, resizable (the interface follows the new size), F11 switches fullscreen. Mouse,
// touches, keyboard and the first gamepad found feed the input model.
#include "engine/input/IWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace Engine {

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Wavecity";
    std::string iconFile; // a PNG; none or unreadable: the desktop's default icon
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false; // tests and screenshots
    bool vsync = true;
};

class SdlWindow final : public IWindow {
public:
    // Nothing (and the reason logged) when SDL cannot open a display or make a GL 3.3 context.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
    // Whether SDL can reach a display at all (tests skip the window when it cannot).
    static bool DisplayAvailable();
    ~SdlWindow() override;

    void PumpEvents(InputState& input) override;
    void Present() override;
    int Width() const override;
    int Height() const override;
    bool HasFocus() const override { return focused; }
    bool IsFullscreen() const override { return fullscreen; }
    void SetFullscreen(bool on) override;
    WindowMode Mode() const override { return mode; }
    void SetMode(WindowMode mode) override;
    void SetTitle(std::string_view title) override;
    bool QuitRequested() const override { return quit; }
    void RequestQuit() override { quit = true; }

    // Sees every SDL event first (the debug overlay); returning true keeps it from the game.
    std::function<bool(const SDL_Event& event)> eventHook;

    // Gamepad rumble, where the pad has it.
    bool HasRumble() const;
    bool Rumble(uint16_t low, uint16_t high, uint32_t milliseconds);

    void* NativeWindow() const; // SDL_Window*
    void* GlContext() const;    // SDL_GLContext

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    void Translate(const SDL_Event& e, InputState& input);
    void RefreshSize(InputState& input, bool notify);

    std::unique_ptr<Impl> impl;
    bool focused = true;
    bool minimized = false;
    bool fullscreen = false;
    WindowMode mode = WindowMode::Windowed;
    bool quit = false;
};

} // namespace Engine
