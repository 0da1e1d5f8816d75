/*
 * Lists the capsule's radius and full height after the shared collider fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/Fields.h"

namespace Engine {

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius);
    v.Field("height", height);
}

} // namespace Engine
