/*
 * Links a scene's render components to a renderer. Attach hooks the system to a scene and takes in
 * its active components; Register and Unregister then keep the lists, which Render walks each
 * frame to submit what the camera can see. A component points back to its system, and mesh
 * renderers, emitters and trails also store their slot in the list, so both sides must change
 * together. The lists hold plain pointers and own nothing.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/ViewVolume.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr const char* kMissingMaterial = "missing";
constexpr const char* kFloorMaterial = "environment.floor";

// Keeps the order of what remains, unlike the swap with the last element used for slots.
// MainCamera and Environment pick by position, and contributors and overlays run in list order. An
// item not in the list is ignored.
template <typename T>
void RemoveOrdered(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

} // namespace

// Both materials are looked up before they are added, so a second system on the same renderer
// shares them. The camera set here serves until a frame finds a CameraComponent.
RenderSystem::RenderSystem(IRenderer& r) : renderer(r) {
    Material m;
    m.name = kMissingMaterial;
    m.color = Color{1, 0, 1, 1};
    m.emission = Color{0.5f, 0, 0.5f, 1};
    m.unlit = true;
    missing = renderer.Materials().Find(kMissingMaterial);
    if (!missing.IsValid()) missing = renderer.Materials().Add(std::move(m));
    floor = renderer.Materials().Find(kFloorMaterial);
    if (!floor.IsValid()) {
        Material f;
        f.name = kFloorMaterial;
        floor = renderer.Materials().Add(std::move(f));
    }
    floorMesh = renderer.Meshes().Find("plane");
    frameCamera.position = {0, 14, -9};
    frameCamera.LookAt({0, 0, 0});
}

// Detach returns at once when no scene is attached, as after OnSceneDestroyed, so copies still
// held are released here as well.
RenderSystem::~RenderSystem() {
    Detach();
    ReleaseCopies();
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void RenderSystem::Attach(Scene& target) {
    if (scene == &target) return;
    Detach();
    // The other system lets go first, which clears its components' back pointers and the hook;
    // only then is the hook taken over.
    if (RenderSystem* other = Of(target)) other->Detach();
    scene = &target;
    target.SetRenderHook(this);
    TakeInScene(target);
}

void RenderSystem::Detach() {
    if (!scene) return;
    ReleaseAll();
    // Copies live in this system's library: the objects that keep them show their shared material
    // again, and nothing refers to this system once it is gone.
    ReleaseCopies();
    if (scene->RenderHook() == this) scene->SetRenderHook(nullptr);
    scene = nullptr;
}

// Drops the pointers into the scene but, unlike Detach, neither touches its hook nor releases
// material copies. A call for another scene is ignored.
void RenderSystem::OnSceneDestroyed(Scene& s) {
    if (&s != scene) return;
    ReleaseAll();
    scene = nullptr;
}

RenderSystem* RenderSystem::Of(const Scene& s) {
    return dynamic_cast<RenderSystem*>(s.RenderHook());
}

RenderSystem* RenderSystem::Of(const Component& component) {
    return component.IsAttached() ? Of(component.GetScene()) : nullptr;
}

void RenderSystem::TakeInScene(Scene& target) {
    // Once per attach: afterwards the components come and go by themselves.
    auto takeIn = [&](auto tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::vector<T*> found;
        target.FindComponents(found);
        for (T* c : found)
            if (c->IsActiveAndEnabled()) Register(*c);
    };
    takeIn(static_cast<MeshRenderer*>(nullptr));
    takeIn(static_cast<ParticleEmitter*>(nullptr));
    takeIn(static_cast<TrailRenderer*>(nullptr));
    takeIn(static_cast<CameraComponent*>(nullptr));
    takeIn(static_cast<SceneEnvironment*>(nullptr));
}

// Clears the components' back pointers along with the lists, so a later Unregister finds no match
// and returns. Contributors and overlays stay, and so carry over to the next scene.
void RenderSystem::ReleaseAll() {
    for (MeshRenderer* r : meshRenderers) {
        r->system = nullptr;
        r->slot = MeshRenderer::kNotRegistered;
    }
    for (ParticleEmitter* e : emitters) {
        e->renderSystem = nullptr;
        e->slot = ParticleEmitter::kNotRegistered;
    }
    for (TrailRenderer* t : trails) {
        t->renderSystem = nullptr;
        t->slot = TrailRenderer::kNotRegistered;
    }
    for (CameraComponent* c : cameras)
        c->renderSystem = nullptr;
    for (SceneEnvironment* e : environments)
        e->renderSystem = nullptr;
    meshRenderers.clear();
    emitters.clear();
    looseSystems.clear();
    trails.clear();
    cameras.clear();
    environments.clear();
}

// Relies on ReleaseInstanceMaterial taking its renderer off the list; a holder that stayed would
// keep the loop from ending.
void RenderSystem::ReleaseCopies() {
    while (!copyHolders.empty())
        copyHolders.back()->ReleaseInstanceMaterial();
}

void RenderSystem::AddCopyHolder(MeshRenderer& r) {
    if (r.copyOwner == this) return;
    r.copyOwner = this;
    r.copySlot = uint32_t(copyHolders.size());
    copyHolders.push_back(&r);
}

// Fills the gap with the last holder: with four holders, removing slot 1 moves slot 3 there. When
// `r` is itself the last, it is written onto itself, so its slot is reset only afterwards.
void RenderSystem::RemoveCopyHolder(MeshRenderer& r) {
    if (r.copyOwner != this) return;
    uint32_t i = r.copySlot;
    if (i < copyHolders.size() && copyHolders[i] == &r) {
        MeshRenderer* last = copyHolders.back();
        copyHolders[i] = last;
        last->copySlot = i;
        copyHolders.pop_back();
    }
    r.copyOwner = nullptr;
    r.copySlot = MeshRenderer::kNotRegistered;
}

// ---------------------------------------------------------------------------------------------------
// Names

MeshId RenderSystem::ResolveMesh(std::string_view name) {
    MeshId id = renderer.Meshes().Find(name);
    if (id.IsValid()) return id;
    // The insert succeeds only for a name not yet reported, so each unknown name is logged once.
    // The prefix keeps a mesh and a material of the same name apart.
    if (reported.insert(std::string("mesh:") + std::string(name)).second)
        Log::Warning("unknown mesh '{}': drawing a box instead", name);
    return renderer.Meshes().Find("box");
}

MaterialId RenderSystem::ResolveMaterial(std::string_view name) {
    if (name.empty()) name = "default";
    MaterialId id = renderer.Materials().Find(name);
    if (id.IsValid()) return id;
    if (reported.insert(std::string("material:") + std::string(name)).second)
        Log::Warning("unknown material '{}': drawing it magenta", name);
    return MissingMaterial();
}

MaterialId RenderSystem::MissingMaterial() {
    // A library cleared behind our back would leave a stale id; make it again then.
    if (!renderer.Materials().IsValid(missing)) {
        Material m;
        m.name = kMissingMaterial;
        m.color = Color{1, 0, 1, 1};
        m.unlit = true;
        missing = renderer.Materials().Add(std::move(m));
    }
    return missing;
}

// The variant's name, built from the base's name and the emission, serves as the cache key: asking
// again finds the same material instead of adding another. A base that already has this emission
// is returned as it is, and a stale base is replaced by the missing material.
MaterialId RenderSystem::GlowVariant(MaterialId base, Color emission) {
    MaterialLibrary& lib = renderer.Materials();
    if (!lib.IsValid(base)) base = MissingMaterial();
    const Material& source = lib.Get(base);
    if (source.emission == emission) return base;
    std::string name = source.name + " +glow " + emission.ToHex();
    MaterialId id = lib.Find(name);
    if (id.IsValid()) return id;
    Material variant = source;
    variant.name = std::move(name);
    variant.emission = emission;
    return lib.Add(std::move(variant));
}

MaterialId RenderSystem::FadedVariant(MaterialId base, float alpha) {
    MaterialLibrary& lib = renderer.Materials();
    if (!lib.IsValid(base)) base = MissingMaterial();
    const Material& source = lib.Get(base);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // The alpha is cut to a whole percent, so fading makes at most 101 variants per base name:
    // 0.756 ends in "+faded 75", and other alphas in that percent reuse it.
    std::string name = source.name + " +faded " + std::to_string(int(alpha * 100));
    MaterialId id = lib.Find(name);
    if (id.IsValid()) return id;
    Material variant = source;
    variant.name = std::move(name);
    variant.transparent = true;
    // Multiplied, not replaced: a base alpha of 0.8 faded by 0.5 gives 0.4.
    variant.color.a *= alpha;
    return lib.Add(std::move(variant));
}

// ---------------------------------------------------------------------------------------------------
// Registration

void RenderSystem::Register(MeshRenderer& r) {
    // Without an attached scene nothing registers; a renderer of another scene, or one already
    // registered here, is left alone.
    if (!scene || &r.GetScene() != scene || r.system == this) return;
    if (r.system) r.system->Unregister(r);
    r.Resolve(*this);
    if (r.materialMissing && !r.explicitShared) r.ResolveMaterialName(*this);
    r.system = this;
    r.slot = uint32_t(meshRenderers.size());
    meshRenderers.push_back(&r);
}

// The last renderer takes over the freed slot and is told its new index. Without that update its
// own removal would later fail the identity check and leave its pointer in the list.
void RenderSystem::Unregister(MeshRenderer& r) {
    if (r.system != this) return;
    uint32_t i = r.slot;
    if (i < meshRenderers.size() && meshRenderers[i] == &r) {
        MeshRenderer* last = meshRenderers.back();
        meshRenderers[i] = last;
        last->slot = i;
        meshRenderers.pop_back();
    }
    r.system = nullptr;
    r.slot = MeshRenderer::kNotRegistered;
}

void RenderSystem::Register(ParticleEmitter& e) {
    if (!scene || &e.GetScene() != scene || e.renderSystem == this) return;
    if (e.renderSystem) e.renderSystem->Unregister(e);
    e.renderSystem = this;
    e.slot = uint32_t(emitters.size());
    emitters.push_back(&e);
}

// The emitter's own fields are reset last, because it may itself be the element that was moved.
void RenderSystem::Unregister(ParticleEmitter& e) {
    if (e.renderSystem != this) return;
    uint32_t i = e.slot;
    if (i < emitters.size() && emitters[i] == &e) {
        ParticleEmitter* last = emitters.back();
        emitters[i] = last;
        last->slot = i;
        emitters.pop_back();
    }
    e.renderSystem = nullptr;
    e.slot = ParticleEmitter::kNotRegistered;
}

// Takes particle systems that are handed over without an emitter. They have no slot, so adding and
// removing search the list. Only the address is kept: the owner must unregister a system before it
// dies, and register it again after a Detach, which empties this list.
void RenderSystem::RegisterParticles(const ParticleSystem& system) {
    if (std::find(looseSystems.begin(), looseSystems.end(), &system) == looseSystems.end())
        looseSystems.push_back(&system);
}

void RenderSystem::UnregisterParticles(const ParticleSystem& system) {
    auto it = std::find(looseSystems.begin(), looseSystems.end(), &system);
    if (it == looseSystems.end()) return;
    *it = looseSystems.back();
    looseSystems.pop_back();
}

void RenderSystem::Register(TrailRenderer& t) {
    if (!scene || &t.GetScene() != scene || t.renderSystem == this) return;
    if (t.renderSystem) t.renderSystem->Unregister(t);
    t.renderSystem = this;
    t.slot = uint32_t(trails.size());
    trails.push_back(&t);
}

// `slot` is a valid index only while `renderSystem` is this system, hence the check before it is
// read.
void RenderSystem::Unregister(TrailRenderer& t) {
    if (t.renderSystem != this) return;
    uint32_t i = t.slot;
    if (i < trails.size() && trails[i] == &t) {
        TrailRenderer* last = trails.back();
        trails[i] = last;
        last->slot = i;
        trails.pop_back();
    }
    t.renderSystem = nullptr;
    t.slot = TrailRenderer::kNotRegistered;
}

void RenderSystem::Register(CameraComponent& c) {
    if (!scene || &c.GetScene() != scene || c.renderSystem == this) return;
    if (c.renderSystem) c.renderSystem->Unregister(c);
    c.renderSystem = this;
    cameras.push_back(&c);
}

void RenderSystem::Unregister(CameraComponent& c) {
    if (c.renderSystem != this) return;
    RemoveOrdered(cameras, &c);
    c.renderSystem = nullptr;
}

// The latest environment to register takes effect, since Environment returns the back of the list;
// when it leaves, the one before it applies again.
void RenderSystem::Register(SceneEnvironment& e) {
    if (!scene || &e.GetScene() != scene || e.renderSystem == this) return;
    if (e.renderSystem) e.renderSystem->Unregister(e);
    e.renderSystem = this;
    environments.push_back(&e);
}

void RenderSystem::Unregister(SceneEnvironment& e) {
    if (e.renderSystem != this) return;
    RemoveOrdered(environments, &e);
    e.renderSystem = nullptr;
}

// Null and repeats are ignored, so a contributor is called once in each phase of the frame. It is
// not owned and must be removed before it is destroyed.
void RenderSystem::AddContributor(IRenderContributor* c) {
    if (c && std::find(contributors.begin(), contributors.end(), c) == contributors.end())
        contributors.push_back(c);
}

void RenderSystem::RemoveContributor(IRenderContributor* c) {
    RemoveOrdered(contributors, c);
}

void RenderSystem::AddOverlay(const DrawList2D* list) {
    if (list && std::find(overlays.begin(), overlays.end(), list) == overlays.end()) overlays.push_back(list);
}

void RenderSystem::RemoveOverlay(const DrawList2D* list) {
    RemoveOrdered(overlays, list);
}

// ---------------------------------------------------------------------------------------------------
// The frame

CameraComponent* RenderSystem::MainCamera() const {
    // Among several marked `main` the first registered wins; with none marked, the first camera of
    // the list. Null makes Render fall back on `frameCamera`.
    for (CameraComponent* c : cameras)
        if (c->main) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

SceneEnvironment* RenderSystem::Environment() const {
    return environments.empty() ? nullptr : environments.back();
}

// Must run before `meshSpheres` is indexed by mesh id, as meshes may have been added since the
// last frame. Vertices are walked again only for a mesh whose revision changed.
void RenderSystem::RefreshMeshSpheres() {
    const MeshLibrary& meshes = renderer.Meshes();
    if (meshSpheres.size() < meshes.Count()) meshSpheres.resize(meshes.Count());
    for (uint32_t i = 0; i < meshes.Count(); ++i) {
        const MeshId id{i};
        MeshSphere& s = meshSpheres[i];
        if (s.revision == meshes.Revision(id)) continue;
        const MeshData& data = meshes.Get(id);
        s.revision = meshes.Revision(id);
        s.centre = (data.boundsMin + data.boundsMax) * 0.5f;
        s.radius = 0;
        // Compares squared lengths and takes one root at the end: a unit cube about its centre
        // gives 0.75, so a radius of about 0.866.
        for (const MeshVertex& v : data.vertices)
            s.radius = std::max(s.radius, (v.position - s.centre).SqrMagnitude());
        s.radius = std::sqrt(s.radius);
    }
}

void RenderSystem::SubmitMeshes(const Camera& camera) {
    const MaterialLibrary& materials = renderer.Materials();
    const ViewVolume view(camera.ViewProjection());
    const bool shadows = renderer.Quality().shadows;
    RefreshMeshSpheres();
    culled = 0;
    for (MeshRenderer* r : meshRenderers) {
        if (!r->visible || !r->meshId.IsValid()) continue;
        const Matrix4x4& world = r->GetTransform().LocalToWorldMatrix();
        // The sphere grows with the widest axis of the matrix; the blob shadow, when drawn, lies on
        // the ground under the object at most that wide as well (or its given radius).
        const MeshSphere& sphere = meshSpheres[r->meshId.value];
        float widest = 0;
        // Each m[c] is an axis of the matrix, and its length is that axis's scale. Scales 1, 3 and
        // 2 give the squares 1, 9 and 4, so `widest` becomes 3 and a sphere of 0.866 grows to
        // about 2.6.
        for (int c = 0; c < 3; ++c)
            widest = std::max(widest, world.m[c][0] * world.m[c][0] + world.m[c][1] * world.m[c][1] +
                                          world.m[c][2] * world.m[c][2]);
        widest = std::sqrt(widest);
        const Vector3 centre = world.MultiplyPoint3x4(sphere.centre);
        bool seen = view.SeesSphere(centre, sphere.radius * widest);
        // An object outside the view can still drop its shadow into it, so it is culled only when
        // the disc is out of view too.
        if (!seen && r->castShadow && shadows) {
            const Vector3 p = world.GetPosition();
            const float disc = r->shadowRadius > 0 ? r->shadowRadius : 0.6f * widest;
            seen = view.SeesSphere({p.x, 0.02f, p.z}, disc);
        }
        if (!seen) {
            ++culled;
            continue;
        }
        MaterialId material = r->DrawnMaterial();
        // A shared material its owner released (a recoloured set swapped out) shows as missing
        // rather than stopping the frame.
        if (!materials.IsValid(material)) material = MissingMaterial();
        // Only a flash that has to be weakened gets adjusted params: an amount of 0.8 at a
        // `flashScale` of 0.5 becomes 0.4. A scale of 1 or more changes nothing, and a negative
        // one counts as 0.
        if (flashScale >= 1 || r->FlashAmount() == 0) {
            renderer.Submit(r->meshId, material, world, r->Params());
            continue;
        }
        InstanceParams params = r->Params();
        params.flashAmount *= std::max(flashScale, 0.0f);
        renderer.Submit(r->meshId, material, world, params);
    }
}

void RenderSystem::Render(int pixelWidth, int pixelHeight) {
    // The size is set before the camera is copied, so that the copy has it. The copy stays in
    // `frameCamera`, so the view holds still if the last camera leaves.
    if (CameraComponent* main = MainCamera()) {
        main->SetPixelSize(pixelWidth, pixelHeight);
        frameCamera = main->GetCamera();
    } else {
        frameCamera.pixelWidth = pixelWidth;
        frameCamera.pixelHeight = pixelHeight;
    }
    const SceneEnvironment* environment = Environment();
    frameEnvironment = environment ? environment->Environment() : RenderEnvironment{};
    // Comes before the name check, so a material that a contributor adds here can be picked up in
    // this same frame.
    for (IRenderContributor* c : contributors)
        c->PrepareFrame(frameCamera, frameEnvironment);

    // Materials added since a renderer looked its name up in vain (an ambiance making its set after
    // the level's objects woke) are picked up here; the walk happens only when names were added.
    if (renderer.Materials().NameRevision() != seenNameRevision) {
        // Stored before the walk, so that a name added during it leads to another walk next frame.
        seenNameRevision = renderer.Materials().NameRevision();
        for (MeshRenderer* r : meshRenderers)
            if (r->materialMissing && !r->explicitShared) r->ResolveMaterialName(*this);
    }

    renderer.BeginFrame(frameCamera, frameEnvironment);
    try {
        const MaterialLibrary& materials = renderer.Materials();
        if (environment && environment->drawFloor && floorMesh.IsValid()) {
            // Centred where the camera looks, so the floor's edge never comes into view.
            Vector3 focus = frameCamera.position;
            Vector2 centre{float(pixelWidth) * 0.5f, float(pixelHeight) * 0.5f};
            // When the middle of the screen gives no ground point, the floor is centred under the
            // camera itself.
            if (auto ground = frameCamera.ScreenToGround(centre, environment->floorHeight)) focus = *ground;
            float size = environment->floorSize;
            Matrix4x4 world = Matrix4x4::TRS({focus.x, environment->floorHeight, focus.z},
                                             Quaternion::Identity(), {size, 1, size});
            InstanceParams params;
            params.tint = environment->floorColor;
            renderer.Submit(floorMesh, materials.IsValid(floor) ? floor : MissingMaterial(), world, params);
        }
        SubmitMeshes(frameCamera);
        for (ParticleEmitter* e : emitters)
            if (!e->System().Particles().empty()) renderer.SubmitParticles(e->System());
        for (const ParticleSystem* p : looseSystems)
            if (!p->Particles().empty()) renderer.SubmitParticles(*p);
        for (TrailRenderer* t : trails)
            if (t->GetTrail().SegmentCount() > 0) renderer.SubmitTrail(t->GetTrail());
        // Contributors submit after the scene's own components and before the overlays.
        for (IRenderContributor* c : contributors)
            c->SubmitFrame(renderer, frameCamera);
        for (const DrawList2D* list : overlays)
            renderer.SubmitOverlay(*list);
    } catch (...) {
        // Close the frame so the next one can begin, then let the fault be seen.
        renderer.EndFrame();
        throw;
    }
    // Outside the try, so a fault thrown by this EndFrame does not lead to a second call.
    renderer.EndFrame();
}

} // namespace Engine
