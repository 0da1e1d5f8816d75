#pragma once
// Pictures of a model drawn into a texture: icons of items, weapons, pets, buffs and special attacks,
// and the turning previews of the shop. A render target is a texture of the renderer's library that
// a thumbnail camera's view is drawn into, so the interface shows it like any other picture:
//
//     ThumbnailModel model = ThumbnailModel::FromObject(prototypeRoot, renderer);
//     TextureId icon = CreateRenderTarget(renderer.Textures(), "icon_scope", 128, 128);
//     ThumbnailCamera camera;               // three-quarter view, framing the model's bounds
//     RenderThumbnail(renderer, icon, model, camera);   // again each frame for a turning preview
//
// The picture is drawn on the CPU (a small depth-buffered rasteriser lit by the environment's sun
// and ambient light), so the null renderer of headless runs makes the very same pixels as a window
// and tests can read them back.
#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"

#include <string>
#include <vector>

namespace Engine {

struct Bounds;
class IRenderer;
class MaterialLibrary;
class MeshLibrary;
class SceneObject;
class TextureLibrary;
struct TextureData;

// One mesh of a model, placed relative to the model's root.
struct ThumbnailPart {
    MeshId mesh;
    MaterialId material;
    Matrix4x4 transform;
    // Multiplied into the material's colour.
    Color tint = Color::White();
};

struct ThumbnailModel {
    std::vector<ThumbnailPart> parts;

    bool Empty() const { return parts.empty(); }
    // The box that holds every part (its meshes' corners), in the root's frame.
    Bounds ComputeBounds(const MeshLibrary& meshes) const;
    // Every visible MeshRenderer below `root` (the root included, inactive children left out),
    // read from its fields, so a template's prototype that never woke works as well as a live
    // object. Unknown meshes and materials are left out.
    static ThumbnailModel FromObject(const SceneObject& root, const MeshLibrary& meshes,
                                     const MaterialLibrary& materials);
    static ThumbnailModel FromObject(const SceneObject& root, IRenderer& renderer);
};

// Where a thumbnail is seen from: turned `yaw` degrees about the vertical and looking down by
// `pitch`, far enough for the whole model to fit with `margin` around it.
struct ThumbnailCamera {
    float yaw = 35;
    float pitch = 25;
    float fieldOfView = 30;
    // The camera stands back until the model's bounding sphere spans `margin` times the picture's
    // shorter side (a sphere round a box is wider than the box looks, hence below 1).
    float margin = 0.85f;
    // The model turns by this many degrees about its vertical axis before it is framed (previews).
    float spin = 0;
    RenderEnvironment environment = StudioLight();
    // Clear by default, so the icon sits on whatever the interface draws behind it.
    Color background = Color::Clear();

    // A camera that frames `bounds` in a picture of that size.
    Camera Frame(const Bounds& bounds, int pixelWidth, int pixelHeight) const;
    static RenderEnvironment StudioLight();
};

// A render target: a texture of `width` x `height` texels, clear until something is drawn into it.
// A texture of that name is replaced (its id kept).
TextureId CreateRenderTarget(TextureLibrary& textures, std::string name, int width, int height);

// Draws `model` as `camera` sees it into `target` (a texture of `renderer`'s library), replacing
// its pixels; its revision grows so that drivers upload it again. Misuse (an unknown target)
// throws. Returns the number of triangles drawn.
int RenderThumbnail(IRenderer& renderer, TextureId target, const ThumbnailModel& model,
                    const ThumbnailCamera& camera);

// The rasteriser itself, into a picture of any size.
int RasterizeThumbnail(const ThumbnailModel& model, const Camera& view, const ThumbnailCamera& light,
                       const MeshLibrary& meshes, const MaterialLibrary& materials, TextureData& out);

} // namespace Engine
