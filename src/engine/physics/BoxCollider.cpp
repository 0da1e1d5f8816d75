/*
 * Lists the box's size after the fields that colliders share.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/Fields.h"

namespace Engine {

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("size", size);
}

} // namespace Engine
