#pragma once
// Small decor components with no game logic: spinning, frozen or fixed world rotations, animation
// events that switch an object off, and the one-layer record of definitions.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/SFX.h"

#include <cstdint>
#include <string>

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
