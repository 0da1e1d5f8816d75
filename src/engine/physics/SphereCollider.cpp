#include "engine/physics/SphereCollider.h"

#include "engine/scene/Fields.h"

namespace Engine {

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    // A collider with no extent touches nothing: an enemy made of one could never be hit.
    v.Field("radius", radius, FieldRule::Above(0, 1000));
}

} // namespace Engine
