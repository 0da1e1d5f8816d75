#pragma once
// A box collider: `size` (full edge lengths, scaled per axis) around `center`, turned about the
// vertical axis with its object.
#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
    WAVECITY_COMPONENT(BoxCollider)
public:
    Vector3 size{1, 1, 1};

    void VisitFields(FieldVisitor& v) override;
    ColliderShape Shape() const override { return ColliderShape::Box(size, center); }
    void SetSize(const Vector3& s) {
        size = s;
        ShapeChanged();
    }
};

} // namespace Engine
