#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"

namespace Engine {

int NullRenderer::Draw() {
    ++frames;
    // The same draws the OpenGL renderer issues: one per mesh draw (a batch, or the small batches of
    // one material merged), one for all particles and trails, one per run of an overlay list's quads
    // that sample one picture.
    int draws = int(queue.Draws().size());
    drawn.clear();
    for (const RenderBatch* b : queue.Batches()) {
        const Material& m = materials.Get(b->material);
        drawn.push_back({b->mesh, b->material, m.mainTexture, ShadingOf(m), int(b->instances.size())});
    }
    draws += queue.EffectBatchCount();
    stats.worldDrawCalls = draws;
    for (const DrawList2D* l : queue.Overlays())
        draws += l->DrawRuns();
    return draws;
}

bool NullRenderer::CaptureFrame(PixelBuffer&) {
    Log::Warning("screenshot asked of the null renderer, which has no pixels");
    return false;
}

} // namespace Engine
