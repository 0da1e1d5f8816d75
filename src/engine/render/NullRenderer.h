#pragma once
// The renderer of headless runs and tests: it batches exactly as a real one does and counts what it
// would draw, but touches no GPU and has no pixels.
#include "engine/render/IRenderer.h"

namespace Engine {

class NullRenderer final : public RendererBase {
public:
    bool CaptureFrame(PixelBuffer& out) override;
    int FramesDrawn() const { return frames; }

protected:
    int Draw() override;

private:
    int frames = 0;
};

} // namespace Engine
