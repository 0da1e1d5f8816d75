#pragma once
// The OpenGL 3.3 renderer: one instanced draw per (mesh, material) batch, lit by one sun with
// ambient light and distance fog and sampling the material's main texture, blob shadows, CPU-built
// particle and trail geometry, then the interface quads and, when shown, the debug overlay. The
// frame camera's replacement shader and the global keywords of engine/render/Shader.h are honoured.
// It draws into the window it was made with; CaptureFrame reads that frame back before the window
// presents it.
#include "engine/render/IRenderer.h"

#include <memory>

namespace Engine {

class SdlWindow;

class GlRenderer final : public RendererBase {
public:
    // Nothing when the context lacks what the renderer needs (logged).
    static std::unique_ptr<GlRenderer> Create(SdlWindow& window, bool debugOverlay = true);
    ~GlRenderer() override;

    bool CaptureFrame(PixelBuffer& out) override;
    // The context's renderer string ("llvmpipe ...").
    const std::string& DeviceName() const;

protected:
    int Draw() override;

private:
    struct Impl;
    GlRenderer(SdlWindow& window, std::unique_ptr<Impl> impl);
    SdlWindow& window;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
