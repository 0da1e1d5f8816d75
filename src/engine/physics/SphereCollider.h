#pragma once
// A sphere collider: `radius` around `center`, scaled by the largest axis of its object.
#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
    WAVECITY_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    void VisitFields(FieldVisitor& v) override;
    ColliderShape Shape() const override { return ColliderShape::Sphere(radius, center); }
    void SetRadius(float r) {
        radius = r;
        ShapeChanged();
    }
};

} // namespace Engine
