/*
 * Ties a collider component to the physics world of its scene: enabling adds it, disabling removes
 * it, and setters pass changes on at once. While it holds no record, setters change just the
 * fields and lookups give null results.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Fields.h"

namespace Engine {

void Collider::VisitFields(FieldVisitor& v) {
    v.Field("isTrigger", isTrigger);
    v.Field("center", center);
}

PhysicsWorld* Collider::World() const {
    // The scene's world may exist without holding this collider, so the record is asked first.
    return record == kNoRecord ? nullptr : PhysicsWorld::Of(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = World())
        w->RemoveCollider(*this);
    else
        record = kNoRecord;
}

void Collider::SetIsTrigger(bool on) {
    isTrigger = on;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* w = World()) w->ColliderFieldsChanged(*this);
}

Body* Collider::AttachedBody() const {
    PhysicsWorld* w = World();
    return w ? w->BodyOf(*this) : nullptr;
}

ColliderId Collider::WorldId() const {
    PhysicsWorld* w = World();
    return w ? w->ColliderIdOf(*this) : ColliderId{};
}

} // namespace Engine
