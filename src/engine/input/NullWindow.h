#pragma once
// The window of headless runs: a fixed drawable size, always focused unless a test says otherwise.
#include "engine/input/IWindow.h"

#include <string>

namespace Engine {

class NullWindow final : public IWindow {
public:
    explicit NullWindow(int width = 540, int height = 960);

    void PumpEvents(InputState& input) override;
    void Present() override { ++presented; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    bool HasFocus() const override { return focused; }
    bool IsFullscreen() const override { return mode != WindowMode::Windowed; }
    void SetFullscreen(bool on) override { mode = on ? WindowMode::Fullscreen : WindowMode::Windowed; }
    WindowMode Mode() const override { return mode; }
    void SetMode(WindowMode m) override { mode = m; }
    void SetTitle(std::string_view t) override { title = t; }
    bool QuitRequested() const override { return quit; }
    void RequestQuit() override { quit = true; }

    // What a real window would report, for tests: applied at the next PumpEvents.
    void SimulateResize(int width, int height);
    void SimulateFocus(bool focused);

    int PresentedFrames() const { return presented; }
    const std::string& Title() const { return title; }

private:
    int width, height;
    int pendingWidth = 0, pendingHeight = 0;
    bool focused = true;
    int pendingFocus = -1;
    WindowMode mode = WindowMode::Windowed;
    bool quit = false;
    int presented = 0;
    std::string title;
};

} // namespace Engine
