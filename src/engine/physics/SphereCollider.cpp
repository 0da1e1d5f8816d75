/*
 * Hands the base collider's fields to the visitor first, then the radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/Fields.h"

namespace Engine {

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius);
}

} // namespace Engine
