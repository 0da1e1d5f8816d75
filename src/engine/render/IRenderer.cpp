/*
 * Guards and times a frame on behalf of the drivers: BeginFrame takes its own copies of the camera
 * and environment and opens the queue, Submit feeds it, and EndFrame closes it, calls the driver's
 * Draw and fills the stats. The inFrame flag ties the three together, and calling one out of turn
 * throws std::logic_error. Keywords sit outside that cycle and carry over from frame to frame.
 */
#include "engine/render/IRenderer.h"

#include "engine/render/PixelBuffer.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace Engine {

namespace {
int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool IRenderer::SaveScreenshot(const std::filesystem::path& file) {
    PixelBuffer pixels;
    if (!CaptureFrame(pixels)) return false;
    return pixels.WritePng(file);
}

// The queue takes its disc mesh and shadow material from the two libraries, so both must stay
// declared before it in the class.
RendererBase::RendererBase() : queue(meshes.Find("disc"), materials.ShadowMaterial()) {}

void RendererBase::BeginFrame(const Camera& cam, const RenderEnvironment& env) {
    if (inFrame) throw std::logic_error("IRenderer: BeginFrame called twice without EndFrame");
    inFrame = true;
    frameStartNanoseconds = NowNanoseconds();
    camera = cam;
    environment = env;
    queue.Begin(env, quality);
}

void RendererBase::Submit(MeshId mesh, MaterialId material, const Matrix4x4& world,
                          const InstanceParams& params) {
    if (!inFrame) throw std::logic_error("IRenderer: Submit outside BeginFrame/EndFrame");
    queue.Add(mesh, material, world, params, materials);
}

void RendererBase::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

void RendererBase::DisableKeyword(std::string_view keyword) {
    std::erase(keywords, keyword);
}

bool RendererBase::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

ShaderId RendererBase::ShadingOf(const Material& material) const {
    if (camera.replacementShader.IsValid() && material.HasTag(camera.replacementTag))
        return camera.replacementShader;
    return Shaders::Standard;
}

void RendererBase::EndFrame() {
    if (!inFrame) throw std::logic_error("IRenderer: EndFrame without BeginFrame");
    queue.Finish(meshes);
    // This overwrites the whole struct, so the draw count and the time must be set after it.
    stats = queue.Stats();
    stats.drawCalls = Draw();
    stats.cpuMilliseconds = float(NowNanoseconds() - frameStartNanoseconds) * 1e-6f;
    inFrame = false;
}

} // namespace Engine
