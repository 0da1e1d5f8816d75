/*
 * Keeps a renderer's mesh and material names resolved to ids of one render system's libraries, and
 * manages the optional per-object material copy. Enabling registers with the scene's system, while
 * the run-time setters go through CurrentSystem, which resolves the names again only when
 * resolvedBy differs. DrawnMaterial prefers copyId over sharedId, so the calls that switch the
 * shared material drop the copy first. A copy lives in copyOwner's library and is handed back on
 * such a switch, on destroy or in the destructor.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"

namespace Engine {

MeshRenderer::~MeshRenderer() {
    if (system) system->Unregister(*this);
    // A component that never woke gets no OnDestroy; its copy still goes back.
    ReleaseInstanceMaterial();
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("material", material);
    v.Field("color", color);
    v.Field("emission", emission);
    v.Field("castShadow", castShadow);
    v.Field("shadowRadius", shadowRadius);
    v.Field("visible", visible);
}

void MeshRenderer::OnEnable() {
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Register(*this);
}

void MeshRenderer::OnDisable() {
    if (system) system->Unregister(*this);
}

void MeshRenderer::OnDestroy() {
    ReleaseInstanceMaterial();
}

void MeshRenderer::Resolve(RenderSystem& s) {
    if (resolvedBy == &s) return;
    // Ids of another renderer's libraries mean nothing here.
    if (copyOwner && copyOwner != &s) ReleaseInstanceMaterial();
    meshId = s.ResolveMesh(mesh);
    // An id given by SetSharedMaterial survives while this library accepts it; otherwise the
    // material goes back to its name.
    if (!explicitShared || !s.Materials().IsValid(sharedId)) {
        explicitShared = false;
        ResolveMaterialName(s);
    }
    resolvedBy = &s;
}

void MeshRenderer::ResolveMaterialName(RenderSystem& s) {
    sharedId = s.ResolveMaterial(material);
    // Looked up in vain: the render system tries again when the library gains a name.
    materialMissing = sharedId == s.MissingMaterial() && material != "missing";
    // The glow swap comes after the missing check, because that check compares the plain looked-up
    // id. An emission with alpha 0 leaves sharedId as it is.
    if (emission.a > 0) sharedId = s.GlowVariant(sharedId, emission);
}

RenderSystem* MeshRenderer::CurrentSystem() {
    RenderSystem* s = IsAttached() ? RenderSystem::Of(*this) : nullptr;
    if (s) Resolve(*s);
    return s;
}

void MeshRenderer::SetMesh(std::string_view name) {
    mesh = std::string(name);
    if (RenderSystem* s = CurrentSystem()) meshId = s->ResolveMesh(mesh);
}

void MeshRenderer::SetMesh(MeshId id) {
    meshId = id;
    if (RenderSystem* s = CurrentSystem(); s && id.IsValid()) {
        mesh = s->Meshes().Name(id);
        resolvedBy = s;
    }
}

void MeshRenderer::SetMaterial(std::string_view name) {
    ReleaseInstanceMaterial();
    material = std::string(name);
    explicitShared = false;
    materialMissing = false;
    // CurrentSystem resolves nothing when resolvedBy already matches, so the new name is looked up
    // here explicitly.
    if (RenderSystem* s = CurrentSystem()) ResolveMaterialName(*s);
}

void MeshRenderer::SetSharedMaterial(MaterialId id) {
    ReleaseInstanceMaterial();
    // Fetched before sharedId is set: a first resolve may run in here and would overwrite the
    // given id with the one looked up by name.
    RenderSystem* s = CurrentSystem();
    sharedId = id;
    explicitShared = true;
    materialMissing = false;
    if (s && s->Materials().IsValid(id)) material = s->Materials().Get(id).name;
}

Material* MeshRenderer::InstanceMaterial() {
    RenderSystem* s = CurrentSystem();
    if (!s) return nullptr;
    MaterialLibrary& lib = s->Materials();
    if (!copyId.IsValid() || !lib.IsValid(copyId)) {
        ReleaseInstanceMaterial();
        // A shared id the library does not accept is replaced by the missing material before it is
        // copied.
        if (!lib.IsValid(sharedId)) sharedId = s->MissingMaterial();
        copyId = lib.Copy(sharedId);
        s->AddCopyHolder(*this);
    }
    return &lib.Get(copyId);
}

void MeshRenderer::ReleaseInstanceMaterial() {
    if (copyOwner) {
        copyOwner->Materials().Release(copyId);
        copyOwner->RemoveCopyHolder(*this);
    }
    copyId = {};
}

void MeshRenderer::SetColor(Color c) {
    if (Material* m = InstanceMaterial()) m->color = c;
}

void MeshRenderer::SetEmission(Color c) {
    if (Material* m = InstanceMaterial()) m->emission = c;
}

InstanceParams MeshRenderer::Params() const {
    InstanceParams p;
    p.tint = color;
    p.flashColor = flashColor;
    p.flashAmount = flashAmount;
    p.castShadow = castShadow;
    p.shadowRadius = shadowRadius;
    return p;
}

} // namespace Engine
