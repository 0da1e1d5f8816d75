#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/Fields.h"

namespace Engine {

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    // A collider with no extent touches nothing: an enemy made of one could never be hit.
    v.Field("radius", radius, FieldRule::Above(0, 1000));
    v.Field("height", height, FieldRule::AtLeast(0));
}

} // namespace Engine
