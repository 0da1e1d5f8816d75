/*
 * Draws small pictures of an object and its children on the CPU, straight into a library texture.
 * The hierarchy is first flattened into parts placed relative to the root, then a camera is set
 * back far enough to hold their bounds, and the triangles are rasterized against a depth buffer
 * finer than the picture. Averaging those samples gives the texels, and adding the picture again
 * under its old name puts it in place of the previous one.
 */
#include "engine/render/Thumbnail.h"

#include "engine/math/Bounds.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Engine {

namespace {

// Each texel is the mean of this many samples on each axis, so edges are smooth.
constexpr int kSupersample = 2;

// Walks depth first. LocalToWorldMatrix already holds the whole parent chain, so toRoot goes down
// unchanged instead of being multiplied at each level. An inactive child drops its whole subtree,
// while the root itself is taken whether active or not.
void CollectParts(const SceneObject& object, const Matrix4x4& toRoot, const MeshLibrary& meshes,
                  const MaterialLibrary& materials, ThumbnailModel& out) {
    std::vector<MeshRenderer*> renderers;
    object.GetComponents(renderers);
    const Matrix4x4 transform = toRoot * object.GetTransform().LocalToWorldMatrix();
    for (const MeshRenderer* r : renderers) {
        if (!r->Enabled() || !r->visible) continue;
        const MeshId mesh = meshes.Find(r->mesh);
        const MaterialId material = materials.Find(r->material.empty() ? "default" : r->material);
        if (!mesh.IsValid() || !material.IsValid()) continue;
        out.parts.push_back({mesh, material, transform, r->color});
    }
    for (const Transform* child : object.GetTransform().Children())
        if (child->Object().ActiveSelf()) CollectParts(child->Object(), toRoot, meshes, materials, out);
}

// Infinite depth marks a sample nothing has covered: the first surface in range wins against it,
// and the final averaging reads it as background.
struct Sample {
    float depth = std::numeric_limits<float>::infinity();
    Color color = Color::Clear();
};

// Twice the signed area of the triangle a, b, p: (0,0), (4,0), (0,3) gives 4 * 3 - 0 = 12.
// Swapping two points flips the sign.
float Edge(const Vector2& a, const Vector2& b, const Vector2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

} // namespace

Bounds ThumbnailModel::ComputeBounds(const MeshLibrary& meshes) const {
    bool any = false;
    Vector3 lo, hi;
    for (const ThumbnailPart& part : parts) {
        const MeshData& mesh = meshes.Get(part.mesh);
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the counter picks an end of one axis: corner 5 (binary 101) is max x,
            // min y, max z. All eight are needed because a rotated box can have its extremes at
            // any of them.
            const Vector3 local{corner & 1 ? mesh.boundsMax.x : mesh.boundsMin.x,
                                corner & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                                corner & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
            const Vector3 p = part.transform.MultiplyPoint3x4(local);
            // The first corner seeds both ends, so the starting values of lo and hi never stretch
            // the box.
            lo = any ? Vector3::Min(lo, p) : p;
            hi = any ? Vector3::Max(hi, p) : p;
            any = true;
        }
    }
    return any ? Bounds::FromMinMax(lo, hi) : Bounds();
}

// The root's inverse matrix cancels its own placement, so the picture does not depend on where the
// object stands or how it is turned in the scene.
ThumbnailModel ThumbnailModel::FromObject(const SceneObject& root, const MeshLibrary& meshes,
                                          const MaterialLibrary& materials) {
    ThumbnailModel model;
    CollectParts(root, root.GetTransform().WorldToLocalMatrix(), meshes, materials, model);
    return model;
}

ThumbnailModel ThumbnailModel::FromObject(const SceneObject& root, IRenderer& renderer) {
    return FromObject(root, renderer.Meshes(), renderer.Materials());
}

RenderEnvironment ThumbnailCamera::StudioLight() {
    RenderEnvironment e;
    e.fogEnabled = false;
    e.lightDirection = Vector3(-0.45f, -0.75f, 0.5f).Normalized();
    e.lightColor = Color(1, 0.97f, 0.92f, 1);
    e.ambientColor = Color(0.48f, 0.5f, 0.58f, 1);
    return e;
}

// Fits the sphere around the bounds, not the box, so the model stays in view when it is spun about
// its centre. With radius 1, margin 1 and a square 60 degree view, half is 30 degrees and the
// distance 1 / sin(30) = 2.
Camera ThumbnailCamera::Frame(const Bounds& bounds, int pixelWidth, int pixelHeight) const {
    Camera c;
    c.pixelWidth = std::max(pixelWidth, 1);
    c.pixelHeight = std::max(pixelHeight, 1);
    c.fieldOfView = fieldOfView;
    // The floor keeps an empty or point-sized model from putting the camera on its own target.
    const float radius = std::max(bounds.extents.Magnitude(), 0.01f);
    // The narrower of the two fields of view decides how far back the camera stands.
    const float halfVertical = fieldOfView * 0.5f * float(M_PI) / 180;
    const float halfHorizontal = std::atan(std::tan(halfVertical) * c.Aspect());
    const float half = std::min(halfVertical, halfHorizontal);
    const float distance = radius * std::max(margin, 0.1f) / std::sin(half);
    c.rotation = Quaternion::Euler(pitch, yaw, 0);
    c.position = bounds.center - c.Forward() * distance;
    // The clip planes leave one radius to spare on either side of the sphere, with the near one
    // held above zero.
    c.nearClip = std::max(distance - radius * 2, 0.01f);
    c.farClip = distance + radius * 2;
    return c;
}

// The size chosen here is the size of every later picture, since RenderThumbnail reads it back
// from the texture. The zeroed pixels are transparent black until then.
TextureId CreateRenderTarget(TextureLibrary& textures, std::string name, int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("CreateRenderTarget: empty size");
    TextureData data;
    data.width = width;
    data.height = height;
    data.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return textures.Add(std::move(name), std::move(data));
}

// Expects `out` to arrive with its size set and its pixels allocated. Returns the triangles that
// won at least one sample when they were drawn, even if a nearer one covered them later. Surfaces
// are not blended with each other: the nearest sample alone counts, with its alpha.
int RasterizeThumbnail(const ThumbnailModel& model, const Camera& view, const ThumbnailCamera& light,
                       const MeshLibrary& meshes, const MaterialLibrary& materials, TextureData& out) {
    const int w = out.width * kSupersample, h = out.height * kSupersample;
    std::vector<Sample> samples(size_t(w) * size_t(h));
    const Matrix4x4 viewProjection = view.ViewProjection();
    const Quaternion spin = Quaternion::Euler(0, light.spin, 0);
    const Bounds bounds = model.ComputeBounds(meshes);
    // The model turns about the vertical through its centre.
    const Matrix4x4 turn = Matrix4x4::Translate(bounds.center) * Matrix4x4::Rotate(spin) *
                           Matrix4x4::Translate(bounds.center * -1.0f);
    const RenderEnvironment& env = light.environment;
    // The light stays fixed while `turn` moves the model, so spinning changes which faces are lit.
    const Vector3 toLight = (env.lightDirection * -1.0f).Normalized();
    int drawn = 0;
    for (const ThumbnailPart& part : model.parts) {
        const MeshData& mesh = meshes.Get(part.mesh);
        const Material& material = materials.Get(part.material);
        const Color base = material.color * part.tint;
        const Matrix4x4 world = turn * part.transform;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            Vector3 p[3];
            Vector2 s[3];
            float depth[3];
            bool behind = false;
            for (int k = 0; k < 3; ++k) {
                p[k] = world.MultiplyPoint3x4(mesh.vertices[mesh.indices[t + size_t(k)]].position);
                const Vector4 clip = viewProjection * Vector4(p[k].x, p[k].y, p[k].z, 1);
                // One corner at or behind the camera plane drops the whole triangle; there is no
                // clipping into smaller ones.
                if (clip.w <= 1e-5f) behind = true;
                const float inv = clip.w > 1e-5f ? 1 / clip.w : 0;
                // Texel rows run top first: NDC +1 is row 0.
                s[k] = {(clip.x * inv * 0.5f + 0.5f) * float(w), (0.5f - clip.y * inv * 0.5f) * float(h)};
                depth[k] = clip.z * inv;
            }
            if (behind) continue;
            const float area = Edge(s[0], s[1], s[2]);
            // A triangle seen edge-on covers nothing, and its area is the divisor of the weights
            // below.
            if (std::fabs(area) < 1e-6f) continue;
            // One normal per face, from the winding of its corners, gives flat shading. Faces of
            // either winding are drawn, but one whose normal points away from the light gets the
            // ambient part only.
            Vector3 normal = Vector3::Cross(p[1] - p[0], p[2] - p[0]).Normalized();
            Color shade = base;
            if (!material.unlit) {
                const float lambert = std::max(0.0f, Vector3::Dot(normal, toLight));
                const Color& am = env.ambientColor;
                const Color& sun = env.lightColor;
                shade = Color(base.r * (am.r + sun.r * lambert), base.g * (am.g + sun.g * lambert),
                              base.b * (am.b + sun.b * lambert), base.a);
            }
            // Emission is added after the lighting, so it shows at full strength in shade and on
            // unlit materials too.
            shade = Color(std::min(shade.r + material.emission.r, 1.0f),
                          std::min(shade.g + material.emission.g, 1.0f),
                          std::min(shade.b + material.emission.b, 1.0f), std::clamp(base.a, 0.0f, 1.0f));
            // Clamping to the sample grid keeps every index in range; a triangle wholly outside
            // leaves an empty loop.
            const int x0 = std::max(0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
            const int x1 = std::min(w - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
            const int y0 = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
            const int y1 = std::min(h - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
            bool any = false;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const Vector2 c{float(x) + 0.5f, float(y) + 0.5f};
                    // Each weight is the share of the area opposite its corner. For (0,0), (4,0),
                    // (0,4) and the sample (0.5,0.5) they are 12/16, 2/16 and the remaining 2/16.
                    // Dividing by the signed area makes them positive inside for both windings.
                    const float a0 = Edge(s[1], s[2], c) / area, a1 = Edge(s[2], s[0], c) / area;
                    const float a2 = 1 - a0 - a1;
                    if (a0 < 0 || a1 < 0 || a2 < 0) continue;
                    // Depth after the perspective divide is linear across the screen, so plain
                    // weights are exact here.
                    const float z = a0 * depth[0] + a1 * depth[1] + a2 * depth[2];
                    if (z < -1 || z > 1) continue;
                    Sample& sample = samples[size_t(y) * size_t(w) + size_t(x)];
                    // At equal depth the surface drawn first stays.
                    if (z >= sample.depth) continue;
                    sample.depth = z;
                    sample.color = shade;
                    any = true;
                }
            drawn += any ? 1 : 0;
        }
    }
    // Down to the picture: covered samples give the colour, their share the coverage.
    const Color background = light.background;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const Sample& sample =
                        samples[size_t(y * kSupersample + sy) * size_t(w) + size_t(x * kSupersample + sx)];
                    const Color c = std::isinf(sample.depth) ? background : sample.color;
                    // Colours are weighted by alpha so that clear samples do not darken an edge.
                    // Three opaque red samples and one of alpha 0 sum to r = 3, a = 3: the texel
                    // is full red at alpha 3/4.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            const float n = float(kSupersample * kSupersample);
            const Color mean = a > 0 ? Color(r / a, g / a, b / a, a / n) : Color::Clear();
            const Rgba8 texel = PixelBuffer::ToRgba8(mean);
            uint8_t* dst = &out.pixels[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
            dst[0] = texel.r;
            dst[1] = texel.g;
            dst[2] = texel.b;
            dst[3] = texel.a;
        }
    return drawn;
}

// Works on a copy of the target's picture. Adding it back under the target's own name keeps the
// id, so materials using the texture need no change, and raises the revision that makes drivers
// upload it again. An invalid target throws at Get.
int RenderThumbnail(IRenderer& renderer, TextureId target, const ThumbnailModel& model,
                    const ThumbnailCamera& camera) {
    TextureLibrary& textures = renderer.Textures();
    TextureData picture = textures.Get(target);
    const Camera view = camera.Frame(model.ComputeBounds(renderer.Meshes()), picture.width, picture.height);
    const int drawn =
        RasterizeThumbnail(model, view, camera, renderer.Meshes(), renderer.Materials(), picture);
    textures.Add(textures.Name(target), std::move(picture));
    return drawn;
}

} // namespace Engine
