#pragma once
// Small components other parts of the game lean on: an object placed half-way between two others, an
// object that switches itself off before its first frame, and one that always faces the camera.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Toolkit {

class PlaceBetween : public Engine::Component {
    WAVECITY_COMPONENT(PlaceBetween)
public:
    Engine::ObjectHandle obj1;
    Engine::ObjectHandle obj2;

    // Moves this object to the midpoint of the two; nothing unless both are set.
    void Place();
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("obj1", obj1);
        v.Field("obj2", obj2);
    }
};

class DisableOnStart : public Engine::Component {
    WAVECITY_COMPONENT(DisableOnStart)
protected:
    void Start() override { Object().SetActive(false); }
};

// Takes the main camera's rotation every frame (see MainCamera).
class FacingCamera : public Engine::Component {
    WAVECITY_COMPONENT(FacingCamera)
protected:
    void LateUpdate() override;
};

} // namespace Toolkit
