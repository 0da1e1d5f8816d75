#pragma once
// Pins an arm weapon to the hand that carries it: while active, the object takes its source's world
// position, or its world rotation turned by an offset, after the frame's updates.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class PositionConstraint : public Engine::Component {
    WAVECITY_COMPONENT(PositionConstraint)
public:
    Engine::ObjectHandle source;
    // 0 leaves the object alone, 1 puts it on the source.
    float weight = 1;
    bool constraintActive = false;

    void Apply();
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override { Apply(); }
};

class RotationConstraint : public Engine::Component {
    WAVECITY_COMPONENT(RotationConstraint)
public:
    Engine::ObjectHandle source;
    float weight = 1;
    bool constraintActive = false;
    // Euler degrees applied after the source's rotation.
    Engine::Vector3 rotationOffset;

    void Apply();
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override { Apply(); }
};

} // namespace Wavecity
