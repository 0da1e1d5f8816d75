#pragma once
// The renderer as the game sees it. A frame is BeginFrame (camera and environment), any number of
// submissions, then EndFrame, which draws one instanced batch per (mesh, material), the blob
// shadows, particles, trails and finally the interface over everything. Submitted particle systems,
// trails and draw lists are read at EndFrame and must live until then.
// Drivers: NullRenderer (counts, for headless runs and tests) and the OpenGL renderer in engine/sdl.
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderQueue.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class PixelBuffer;

class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual MeshLibrary& Meshes() = 0;
    virtual MaterialLibrary& Materials() = 0;
    virtual DebugOverlay& Debug() = 0;
    // The textures the materials sample.
    TextureLibrary& Textures() { return Materials().Textures(); }

    // Global shader keywords ("VOLUMETRIC_GOO", engine/render/Shader.h): switched for every material
    // at once and kept until switched back. Names are compared exactly.
    virtual void EnableKeyword(std::string_view keyword) = 0;
    virtual void DisableKeyword(std::string_view keyword) = 0;
    virtual bool IsKeywordEnabled(std::string_view keyword) const = 0;

    virtual void BeginFrame(const Camera& camera, const RenderEnvironment& environment) = 0;
    virtual void Submit(MeshId mesh, MaterialId material, const Matrix4x4& world,
                        const InstanceParams& params = {}) = 0;
    virtual void SubmitParticles(const ParticleSystem& system) = 0;
    virtual void SubmitTrail(const Trail& trail) = 0;
    virtual void SubmitOverlay(const DrawList2D& list) = 0;
    virtual void EndFrame() = 0;

    // What the last finished frame drew.
    virtual const RenderStats& Stats() const = 0;
    // The quality preset frames are drawn at, from the next BeginFrame on.
    virtual void SetQuality(const RenderQuality& quality) = 0;
    virtual const RenderQuality& Quality() const = 0;
    // The last finished frame's pixels, before the window shows it; false where there are none
    // (the null renderer).
    virtual bool CaptureFrame(PixelBuffer& out) = 0;
    // CaptureFrame written as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file);
};

// The part every driver shares: the libraries and the batching queue.
class RendererBase : public IRenderer {
public:
    RendererBase();

    MeshLibrary& Meshes() override { return meshes; }
    MaterialLibrary& Materials() override { return materials; }
    DebugOverlay& Debug() override { return debug; }

    void BeginFrame(const Camera& camera, const RenderEnvironment& environment) override;
    void Submit(MeshId mesh, MaterialId material, const Matrix4x4& world,
                const InstanceParams& params = {}) override;
    void SubmitParticles(const ParticleSystem& system) override { queue.AddParticles(system); }
    void SubmitTrail(const Trail& trail) override { queue.AddTrail(trail); }
    void SubmitOverlay(const DrawList2D& list) override { queue.AddOverlay(list); }
    void EndFrame() override;
    const RenderStats& Stats() const override { return stats; }
    void SetQuality(const RenderQuality& q) override { quality = q; }
    const RenderQuality& Quality() const override { return quality; }

    void EnableKeyword(std::string_view keyword) override;
    void DisableKeyword(std::string_view keyword) override;
    bool IsKeywordEnabled(std::string_view keyword) const override;

    // The shading the frame's camera gives a material: its replacement shader when the material
    // carries the replaced tag, else the standard one.
    ShaderId ShadingOf(const Material& material) const;

    const RenderQueue& Queue() const { return queue; }
    const Camera& FrameCamera() const { return camera; }
    const RenderEnvironment& FrameEnvironment() const { return environment; }
    bool InFrame() const { return inFrame; }

protected:
    // Draws what the queue holds; returns the number of GPU draws made.
    virtual int Draw() = 0;

    MeshLibrary meshes;
    MaterialLibrary materials;
    DebugOverlay debug;
    RenderQueue queue;
    Camera camera;
    RenderEnvironment environment;
    RenderStats stats;
    RenderQuality quality;
    bool inFrame = false;
    int64_t frameStartNanoseconds = 0;
    std::vector<std::string> keywords;
};

} // namespace Engine
