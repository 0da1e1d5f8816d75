/*
 * Feeds a prepared frame to the renderer in a fixed order, scene items before the interface
 * overlay, and can then have the result saved as a screenshot.
 */
#include "engine/ui/FrameSnapshot.h"

#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void RenderSnapshotFrame(IRenderer& renderer, const SnapshotFrame& frame) {
    DrawList2D overlay;
    renderer.BeginFrame(frame.camera, frame.environment);
    for (const SnapshotItem& item : frame.items)
        renderer.Submit(item.mesh, item.material, item.world, item.params);
    if (frame.canvas && frame.font) {
        // Must precede BuildDrawList, which lays out with this size. The canvas keeps the size
        // afterwards.
        frame.canvas->SetScreenSize(frame.camera.pixelWidth, frame.camera.pixelHeight);
        frame.canvas->BuildDrawList(overlay, *frame.font);
        renderer.SubmitOverlay(overlay);
    }
    renderer.EndFrame();
}

bool SaveSnapshot(IRenderer& renderer, const SnapshotFrame& frame, const std::filesystem::path& file) {
    RenderSnapshotFrame(renderer, frame);
    return renderer.SaveScreenshot(file);
}

} // namespace Engine
