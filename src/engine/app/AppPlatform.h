#pragma once
// The drivers of a windowed run, as the loop sees them. The SDL implementation lives in engine/sdl
// (CreateSdlAppPlatform), which only the executable links; it hands the loop a factory, so this
// module never includes an SDL header.
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class IAudio;
class IHaptics;
class IRenderer;
class IWindow;

struct AppWindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Wavecity";
    // A PNG for the window's icon; none: the desktop's default.
    std::string iconFile;
    bool fullscreen = false;
    bool vsync = true;
    bool audio = true;
};

class IAppPlatform {
public:
    virtual ~IAppPlatform() = default;
    virtual IWindow& Window() = 0;
    virtual IRenderer& Renderer() = 0;
    virtual IAudio& Audio() = 0;
    virtual IHaptics& Haptics() = 0;
};

// Makes the platform, or nothing (the reason logged) when the machine has no display.
using AppPlatformFactory = std::function<std::unique_ptr<IAppPlatform>(const AppWindowOptions&)>;

} // namespace Engine
