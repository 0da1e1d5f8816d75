#pragma once
// Small decor components with no game logic: spinning, frozen or fixed world rotations, a texture
// slideshow, animation events that switch an object off, the flat or volumetric look of goo, and the
// one-layer record of definitions.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/SFX.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class CameraComponent;
struct Material;
class MethodRegistry;
class RenderSystem;
} // namespace Engine

namespace Wavecity {

// Spins by accumulating Euler angles, per physics step or per frame (after the frame's updates).
class Rotator : public Engine::Component {
    WAVECITY_COMPONENT(Rotator)
public:
    Engine::Vector3 rotationSpeed; // degrees per second
    bool local = true;
    bool fixedUpdate = true;
    Engine::Vector3 currentRotation;

    void UpdateRotation(float deltaTime);
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void FixedUpdate() override;
    void LateUpdate() override;
};

// Turns by a relative rotation each frame.
class Rotate : public Engine::Component {
    WAVECITY_COMPONENT(Rotate)
public:
    Engine::Vector3 eulerAngles;
    float speed = 1;
    bool unscaleTime = false;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;
};

// Keeps the world rotation it had when it woke.
class FreezeRotation : public Engine::Component {
    WAVECITY_COMPONENT(FreezeRotation)
public:
    Engine::Quaternion startRotation;

protected:
    void Awake() override;
    void LateUpdate() override;
};

// Keeps a configured world rotation.
class FixedGlobalRotation : public Engine::Component {
    WAVECITY_COMPONENT(FixedGlobalRotation)
public:
    Engine::Vector3 fixedRotation;
    Engine::Quaternion fixedGlobalRotation;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("fixedRotation", fixedRotation); }

protected:
    void Awake() override;
    void Update() override;
};

// Cycles a material's main texture, one step per `switchDelay` seconds of game time (a blinking neon
// sign):
//
//     { "type": "TextureSwitcher", "switchDelay": 0.6, "material": "decor.neon.sign",
//       "textures": ["neon_sign_0", "neon_sign_1", "neon_sign_2"] }
//
// `material` names a shared material, so every sign that shows it blinks together; left empty, the
// switcher cycles the per-object copy of its own object's MeshRenderer instead. It switches at most
// once a frame: one that starts late (nextSwitch -1 lags far behind the game time) steps every frame
// until it has caught up. An empty `textures` list is an authoring error: the switcher logs it,
// naming the object, and switches itself off at start.
class TextureSwitcher : public Engine::Component {
    WAVECITY_COMPONENT(TextureSwitcher)
public:
    float switchDelay = 1;
    std::string material;
    std::vector<std::string> textures;
    float nextSwitch = -1;
    int32_t currentIdx = 0;

    void VisitFields(Engine::FieldVisitor& v) override;
    // The material it cycles now (the shared one, or its renderer's copy); null without a render
    // system or when the name is unknown.
    Engine::Material* TargetMaterial();

protected:
    void Start() override;
    void Update() override;

private:
    // Texture and material names looked up again when the render system or the list changed.
    void Resolve(Engine::RenderSystem& system);

    std::vector<Engine::TextureId> textureIds;
    Engine::MaterialId materialId;
    Engine::RenderSystem* resolvedBy = nullptr;
};

// Switches goo between its flat look and its volumetric one: the volumetric look is drawn by the goo
// camera with the gradient-square shader in place of every material tagged "Gradient", under the global
// keyword "VOLUMETRIC_GOO". Flat at creation; the debug panel may turn the volumetric look on.
// A goo template cannot name the scene's cameras, so an unset camera means the scene's main camera.
class VolumetricGooToggle : public Engine::Component {
    WAVECITY_COMPONENT(VolumetricGooToggle)
public:
    static constexpr const char* kReplacementTag = "Gradient";

    Engine::ComponentHandle<Engine::CameraComponent> mainCam;
    Engine::ComponentHandle<Engine::CameraComponent> gooRenderCam;
    // The replacement shader's name (engine/render/Shader.h), "GradientSquare".
    std::string gradientSquareShader;
    Engine::ObjectHandle volumetricGooRender;
    Engine::ObjectHandle flatGooRender;

    void ToggleVolumtericGoo(bool volOn);
    // The goo camera in use: `gooRenderCam`, else the scene's main camera; null when there is none.
    Engine::CameraComponent* GooCamera() const;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// Plays a sound when an animation event names its id (exact comparison, case included).
class AnimSFX : public Engine::Component {
    WAVECITY_COMPONENT(AnimSFX)
public:
    std::string id;
    Toolkit::SFX sfx;

    // True when the id matched and the sound was asked for.
    bool PlayAnimSFX(const std::string& eventId);
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("id", id);
        v.Field("sfx", sfx);
    }
};

// Switches its object off from an animation event.
class AnimDisableEvent : public Engine::Component {
    WAVECITY_COMPONENT(AnimDisableEvent)
public:
    void Disable() { Object().SetActive(false); }
};

// One physics layer, named in definitions.
struct SingleLayer {
    int32_t m_LayerIndex = 0;

    int32_t LayerIndex() const { return m_LayerIndex; }
    // Only layers 1 to 31 are stored; anything else leaves the stored layer unchanged.
    void Set(int32_t layerIndex) {
        if (layerIndex > 0 && layerIndex < 32) m_LayerIndex = layerIndex;
    }
    uint32_t Mask() const { return 1u << (uint32_t(m_LayerIndex) & 31u); }
    void VisitFields(Engine::FieldVisitor& v) { v.Field("m_LayerIndex", m_LayerIndex); }
};

} // namespace Wavecity
