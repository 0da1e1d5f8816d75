/*
 * Copies the loop's window and audio options into an SdlPlatform and wraps the result, so that the
 * game loop reaches each driver through IAppPlatform alone.
 */
#include "engine/sdl/SdlAppPlatform.h"

#include "engine/sdl/SdlPlatform.h"

namespace Engine {

namespace {

class SdlAppPlatform final : public IAppPlatform {
public:
    explicit SdlAppPlatform(std::unique_ptr<SdlPlatform> p) : platform(std::move(p)) {}
    IWindow& Window() override { return platform->Window(); }
    IRenderer& Renderer() override { return platform->Renderer(); }
    IAudio& Audio() override { return platform->Audio(); }
    IHaptics& Haptics() override { return platform->Haptics(); }

private:
    // Sole owner of the drivers: references handed out by the getters dangle once this object is
    // destroyed.
    std::unique_ptr<SdlPlatform> platform;
};

} // namespace

std::unique_ptr<IAppPlatform> CreateSdlAppPlatform(const AppWindowOptions& options) {
    // Fields not assigned below keep their defaults, so debugOverlay stays true.
    PlatformOptions p;
    p.window.width = options.width;
    p.window.height = options.height;
    p.window.title = options.title;
    p.window.iconFile = options.iconFile;
    p.window.fullscreen = options.fullscreen;
    p.window.vsync = options.vsync;
    p.audio = options.audio;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(p);
    // Stops here because the wrapper's getters dereference the pointer unchecked.
    if (!platform) return nullptr;
    return std::make_unique<SdlAppPlatform>(std::move(platform));
}

} // namespace Engine
