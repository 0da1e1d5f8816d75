/*
 * Gives scene objects small visual behaviours through the engine's component callbacks. The
 * rotation components write the transform in different phases of the frame, which decides whose
 * turn lasts when something else moves the same object. The texture slideshow keeps looked-up ids
 * beside its names and refreshes them before it writes to a material. The goo switch drives a
 * camera, a renderer keyword and two objects from one flag.
 */
#include "levelgen/DecorBehaviours.h"

#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

void Rotator::VisitFields(Engine::FieldVisitor& v) {
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("local", local);
    v.Field("fixedUpdate", fixedUpdate);
}

// The rotation is rebuilt from the running angle sum, so it replaces any turn made elsewhere
// instead of adding to it. At 90 degrees per second, a step of 0.02 adds 1.8 degrees.
void Rotator::UpdateRotation(float deltaTime) {
    currentRotation = currentRotation + rotationSpeed * deltaTime;
    const Engine::Quaternion r = Engine::Quaternion::Euler(currentRotation);
    if (local)
        GetTransform().SetLocalRotation(r);
    else
        GetTransform().SetRotation(r);
}

void Rotator::FixedUpdate() {
    if (fixedUpdate) UpdateRotation(GetTime().DeltaTime());
}

void Rotator::LateUpdate() {
    if (!fixedUpdate) UpdateRotation(GetTime().DeltaTime());
}

void Rotate::VisitFields(Engine::FieldVisitor& v) {
    v.Field("eulerAngles", eulerAngles);
    v.Field("speed", speed);
    v.Field("unscaleTime", unscaleTime);
}

void Rotate::Update() {
    const float dt = unscaleTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    // With eulerAngles (0, 90, 0), speed 2 and a dt of 0.02, the turn is 90 * 0.04 = 3.6 degrees
    // about y.
    const Engine::Vector3 d = eulerAngles * (speed * dt);
    GetTransform().SetLocalRotation(GetTransform().LocalRotation() * Engine::Quaternion::Euler(d));
}

bool AnimSFX::PlayAnimSFX(const std::string& eventId) {
    if (eventId != id) return false;
    sfx.Play(&Object());
    return true;
}

void FreezeRotation::Awake() {
    startRotation = GetTransform().Rotation();
}

void FreezeRotation::LateUpdate() {
    GetTransform().SetRotation(startRotation);
}

// The Euler angles are converted just once, so changing fixedRotation after waking has no effect
// on the rotation held.
void FixedGlobalRotation::Awake() {
    fixedGlobalRotation = Engine::Quaternion::Euler(fixedRotation);
}

void FixedGlobalRotation::Update() {
    GetTransform().SetRotation(fixedGlobalRotation);
}

// ---- texture slideshow

void TextureSwitcher::VisitFields(Engine::FieldVisitor& v) {
    v.Field("switchDelay", switchDelay);
    v.Field("material", material);
    v.Field("textures", textures);
    v.Field("nextSwitch", nextSwitch);
    v.Field("currentIdx", currentIdx);
}

void TextureSwitcher::Start() {
    if (textures.empty()) {
        Engine::Log::Error("TextureSwitcher on {} has no textures to cycle: switched off", Object().Path());
        SetEnabled(false);
        return;
    }
    if (Engine::RenderSystem* system = Engine::RenderSystem::Of(*this)) Resolve(*system);
}

void TextureSwitcher::Resolve(Engine::RenderSystem& system) {
    resolvedBy = &system;
    textureIds.clear();
    for (const std::string& name : textures) {
        const Engine::TextureId id = system.Textures().Find(name);
        if (!id.IsValid())
            Engine::Log::Error("TextureSwitcher on {}: unknown texture \"{}\" (shows no texture)",
                               Object().Path(), name);
        // Failed lookups are stored too, so textureIds keeps one entry per name and currentIdx
        // fits both lists.
        textureIds.push_back(id);
    }
    materialId = {};
    if (!material.empty()) {
        materialId = system.Materials().Find(material);
        if (!materialId.IsValid())
            Engine::Log::Error("TextureSwitcher on {}: unknown material \"{}\"", Object().Path(), material);
    }
}

Engine::Material* TextureSwitcher::TargetMaterial() {
    Engine::RenderSystem* system = IsAttached() ? Engine::RenderSystem::Of(*this) : nullptr;
    if (!system) return nullptr;
    // Covers a Start that found no render system, a move to another one, and a list whose length
    // changed.
    if (system != resolvedBy || textureIds.size() != textures.size()) Resolve(*system);
    if (material.empty()) {
        auto* look = GetComponent<Engine::MeshRenderer>();
        return look ? look->InstanceMaterial() : nullptr;
    }
    Engine::MaterialLibrary& library = system->Materials();
    return library.IsValid(materialId) ? &library.Get(materialId) : nullptr;
}

void TextureSwitcher::Update() {
    // Switched off at start when empty; a list emptied later simply stops the slideshow.
    if (textures.empty() || GetTime().Now() < double(nextSwitch)) return;
    const int64_t count = int64_t(textures.size());
    // An authored index outside the list wraps into it rather than reading past its end.
    int64_t next = (int64_t(currentIdx) + 1) % count;
    // The remainder keeps the sign of its dividend: with 3 textures and currentIdx -5, -4 % 3 is
    // -1, which becomes 2.
    if (next < 0) next += count;
    currentIdx = int32_t(next);
    // TargetMaterial must run before textureIds is indexed, since it may refill that list; a
    // non-null result means the sizes match. Without a target the index and the schedule still
    // advance.
    if (Engine::Material* target = TargetMaterial()) target->mainTexture = textureIds[size_t(currentIdx)];
    // Adding to the planned time rather than to the current one keeps the rhythm even. With a
    // delay of 0.6, the default -1 becomes -0.4 and then 0.2.
    nextSwitch += switchDelay;
}

// ---- goo look

void VolumetricGooToggle::VisitFields(Engine::FieldVisitor& v) {
    v.Field("mainCam", mainCam);
    v.Field("gooRenderCam", gooRenderCam);
    v.Field("gradientSquareShader", gradientSquareShader);
    v.Field("volumetricGooRender", volumetricGooRender);
    v.Field("flatGooRender", flatGooRender);
}

void VolumetricGooToggle::Awake() {
    ToggleVolumtericGoo(false);
}

Engine::CameraComponent* VolumetricGooToggle::GooCamera() const {
    if (Engine::CameraComponent* cam = gooRenderCam.Get()) return cam;
    Engine::RenderSystem* system = IsAttached() ? Engine::RenderSystem::Of(*this) : nullptr;
    return system ? system->MainCamera() : nullptr;
}

// Each part is skipped by itself when its camera, render system or object is absent, so the others
// still switch. The keyword belongs to the renderer, not to this object, so with several toggles
// the last call decides it.
void VolumetricGooToggle::ToggleVolumtericGoo(bool volOn) {
    if (Engine::CameraComponent* cam = GooCamera()) {
        Engine::ShaderId shader;
        if (volOn) {
            shader = Engine::Shaders::Find(gradientSquareShader);
            if (!shader.IsValid())
                Engine::Log::Error("VolumetricGooToggle on {}: unknown shader \"{}\"", Object().Path(),
                                   gradientSquareShader);
        }
        cam->SetReplacementShader(shader, kReplacementTag);
    }
    if (Engine::RenderSystem* system = IsAttached() ? Engine::RenderSystem::Of(*this) : nullptr) {
        if (volOn)
            system->Renderer().EnableKeyword(Engine::Shaders::kVolumetricGooKeyword);
        else
            system->Renderer().DisableKeyword(Engine::Shaders::kVolumetricGooKeyword);
    }
    if (Engine::SceneObject* vol = volumetricGooRender.Get()) vol->SetActive(volOn);
    if (Engine::SceneObject* flat = flatGooRender.Get()) flat->SetActive(!volOn);
}

} // namespace Wavecity
