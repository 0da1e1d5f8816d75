#pragma once
// The renderer of headless runs and tests: it batches exactly as a real one does and counts what it
// would draw, but touches no GPU and has no pixels. It keeps what each batch of the last frame would
// have sampled and how it would have been shaded, so headless tests can see textures and replacements.
#include "engine/render/IRenderer.h"

#include <vector>

namespace Engine {

class NullRenderer final : public RendererBase {
public:
    // One batch as the last frame would have drawn it: what it samples and how it is shaded.
    struct DrawnBatch {
        MeshId mesh;
        MaterialId material;
        TextureId mainTexture;
        ShaderId shading;
        int instances = 0;
    };

    bool CaptureFrame(PixelBuffer& out) override;
    int FramesDrawn() const { return frames; }
    // In draw order; kept until the next frame ends.
    const std::vector<DrawnBatch>& LastBatches() const { return drawn; }

protected:
    int Draw() override;

private:
    int frames = 0;
    std::vector<DrawnBatch> drawn;
};

} // namespace Engine
