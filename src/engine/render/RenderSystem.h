#pragma once
// What draws a scene: the render components (MeshRenderer, ParticleEmitter, TrailRenderer,
// CameraComponent, SceneEnvironment) register with their scene's render system while they are active
// and enabled, so a frame walks only what can be seen, never the whole scene. One per scene, owned by
// whoever runs the loop; it is no component:
//
//     Engine::RenderSystem render(renderer);
//     render.Attach(scene);            // takes in what is already enabled, once
//     ...each frame, after scene.Tick:
//     render.Render(window.Width(), window.Height());
//
// Render draws with the main camera (the first enabled CameraComponent marked `main`, else the first
// enabled one, else a default top-down view) and the environment of the last enabled
// SceneEnvironment, then every visible mesh, the live particles and trails, the contributors' own
// submissions and the overlays, in that order. It allocates nothing once the scene's size is steady.
// A mesh wholly outside the camera's view (its bounding sphere and that of its blob shadow) is left
// out, so a crowd mostly off screen costs the renderer only what it shows.
//
// Lifetimes: the renderer outlives the scene and the system; the scene and the system may go in
// either order (a scene that goes first lets the system know).
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/IRenderHook.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class CameraComponent;
class Component;
class DrawList2D;
class MeshRenderer;
class ParticleEmitter;
class ParticleSystem;
class Scene;
class SceneEnvironment;
class TrailRenderer;

// Game code that draws by itself (a level renderer, a debug view) joins the frame through this.
class IRenderContributor {
public:
    // Before BeginFrame: may change the frame's camera and environment (an ambiance's fog and sky).
    virtual void PrepareFrame(Camera& /*camera*/, RenderEnvironment& /*environment*/) {}
    // Between BeginFrame and EndFrame, after the scene's own meshes.
    virtual void SubmitFrame(IRenderer& /*renderer*/, const Camera& /*camera*/) {}

protected:
    ~IRenderContributor() = default;
};

class RenderSystem final : public IRenderHook {
public:
    explicit RenderSystem(IRenderer& renderer);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Becomes the scene's render hook and takes in the render components already enabled in it.
    // One scene at a time; attaching to another lets go of the first.
    void Attach(Scene& scene);
    void Detach();
    Scene* AttachedScene() const { return scene; }
    // The render system of a scene, or of a component's scene (null when it has none).
    static RenderSystem* Of(const Scene& scene);
    static RenderSystem* Of(const Component& component);

    IRenderer& Renderer() { return renderer; }
    MaterialLibrary& Materials() { return renderer.Materials(); }
    MeshLibrary& Meshes() { return renderer.Meshes(); }
    TextureLibrary& Textures() { return renderer.Textures(); }

    // A mesh by name; an unknown name is logged once and gives the box.
    MeshId ResolveMesh(std::string_view name);
    // A shared material by name (empty: "default"); an unknown name is logged once and gives the
    // magenta "missing" material, so the fault shows on screen.
    MaterialId ResolveMaterial(std::string_view name);
    MaterialId MissingMaterial();
    // A shared variant of `base` glowing with `emission` (made once per material and colour), so
    // objects that glow alike still share one batch. `base` itself when it already glows so.
    MaterialId GlowVariant(MaterialId base, Color emission);
    // A shared see-through copy of `base` at opacity `alpha` (a wall that hides the character).
    MaterialId FadedVariant(MaterialId base, float alpha);

    // ---- the frame
    // Draws one frame at this size in pixels (the camera's aspect and the overlays follow it).
    void Render(int pixelWidth, int pixelHeight);
    // The camera and environment of the last Render (before it: the defaults).
    const Camera& FrameCamera() const { return frameCamera; }
    const RenderEnvironment& FrameEnvironment() const { return frameEnvironment; }
    // The camera Render would use now, refreshed from its transform; null when no camera is enabled.
    CameraComponent* MainCamera() const;
    // The environment Render would use now; null when none is enabled.
    SceneEnvironment* Environment() const;

    // Not owned; each stays until removed. Adding one twice adds it once.
    void AddContributor(IRenderContributor* contributor);
    void RemoveContributor(IRenderContributor* contributor);
    // Drawn over the scene every frame, in the order added (the interface canvas's list). The list is
    // read at EndFrame, so fill it before Render.
    void AddOverlay(const DrawList2D* list);
    void RemoveOverlay(const DrawList2D* list);

    // Particle systems that live outside a ParticleEmitter (an effect's own systems): drawn while
    // registered. The owner keeps the system in place while registered and removes it before it goes.
    void RegisterParticles(const ParticleSystem& system);
    void UnregisterParticles(const ParticleSystem& system);
    size_t LooseParticleSystemCount() const { return looseSystems.size(); }

    // Every hit flash drawn is scaled by this (the player's setting turns flashes down), 0..1.
    float flashScale = 1;

    // ---- what is registered (tests, the debug panel)
    size_t MeshRendererCount() const { return meshRenderers.size(); }
    size_t ParticleEmitterCount() const { return emitters.size(); }
    size_t TrailCount() const { return trails.size(); }
    size_t CameraCount() const { return cameras.size(); }
    // Meshes the last Render left out because the camera could not see them.
    size_t CulledLastFrame() const { return culled; }

    void OnSceneDestroyed(Scene& scene) override;

    // Called by the components as they are enabled and disabled.
    void Register(MeshRenderer& r);
    void Unregister(MeshRenderer& r);
    void Register(ParticleEmitter& e);
    void Unregister(ParticleEmitter& e);
    void Register(TrailRenderer& t);
    void Unregister(TrailRenderer& t);
    void Register(CameraComponent& c);
    void Unregister(CameraComponent& c);
    void Register(SceneEnvironment& e);
    void Unregister(SceneEnvironment& e);
    // Mesh renderers holding a per-object copy in this system's library.
    void AddCopyHolder(MeshRenderer& r);
    void RemoveCopyHolder(MeshRenderer& r);
    size_t CopyHolderCount() const { return copyHolders.size(); }

private:
    // A mesh's bounding sphere in its own space, kept per mesh and made again when the mesh changes.
    struct MeshSphere {
        uint32_t revision = 0;
        Vector3 centre;
        float radius = 0;
    };
    void RefreshMeshSpheres();
    void SubmitMeshes(const Camera& camera);

    void TakeInScene(Scene& target);
    void ReleaseAll();
    void ReleaseCopies();

    IRenderer& renderer;
    Scene* scene = nullptr;
    // Registered components: each knows its index here, so removal is a swap with the last.
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<ParticleEmitter*> emitters;
    std::vector<TrailRenderer*> trails;
    std::vector<const ParticleSystem*> looseSystems;
    // Few and order matters (the first main camera, the last environment): kept in enable order.
    std::vector<CameraComponent*> cameras;
    std::vector<SceneEnvironment*> environments;
    std::vector<MeshRenderer*> copyHolders;
    std::vector<IRenderContributor*> contributors;
    std::vector<const DrawList2D*> overlays;

    Camera frameCamera;
    RenderEnvironment frameEnvironment;
    MaterialId missing;
    MaterialId floor;
    MeshId floorMesh;
    uint32_t seenNameRevision = 0;
    std::vector<MeshSphere> meshSpheres;
    size_t culled = 0;
    // Names already reported as unknown, so a missing material is logged once, not every spawn.
    std::set<std::string, std::less<>> reported;
};

} // namespace Engine
