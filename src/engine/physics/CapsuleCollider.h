#pragma once
// An upright capsule collider: `radius` (scaled by the larger of the object's x and z scale) and
// `height`, the full height with the caps (scaled by y; under twice the radius it is a sphere).
#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
    WAVECITY_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;

    void VisitFields(FieldVisitor& v) override;
    ColliderShape Shape() const override { return ColliderShape::Capsule(radius, height, center); }
    void SetRadius(float r) {
        radius = r;
        ShapeChanged();
    }
    void SetHeight(float h) {
        height = h;
        ShapeChanged();
    }
};

} // namespace Engine
