#pragma once
// One frame drawn from a plain list of objects and an interface tree, for screenshots and tools:
// the app's --screenshot path calls it with what the scene would submit.
#include "engine/render/IRenderer.h"

#include <filesystem>
#include <span>

namespace Engine {

class Canvas;
class Font;

struct SnapshotItem {
    MeshId mesh;
    MaterialId material;
    Matrix4x4 world;
    InstanceParams params;
};

struct SnapshotFrame {
    Camera camera;
    RenderEnvironment environment;
    std::span<const SnapshotItem> items;
    Canvas* canvas = nullptr;   // drawn over the scene when set
    const Font* font = nullptr; // needed with a canvas
};

// Draws the frame (BeginFrame .. EndFrame), the canvas sized to the camera's pixels.
void RenderSnapshotFrame(IRenderer& renderer, const SnapshotFrame& frame);
// Draws it and writes the PNG. False (logged) when the renderer has no pixels or the file cannot be
// written.
bool SaveSnapshot(IRenderer& renderer, const SnapshotFrame& frame, const std::filesystem::path& file);

} // namespace Engine
