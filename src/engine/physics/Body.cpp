/*
 * Passes the component's fields and motion calls on to the physics world of its scene while the
 * body holds a record there. OnEnable asks that world to add the body, and World() stays null
 * until a record is set. Field setters store first and notify second, so that the world finds the
 * new value. Without a world, velocity calls gather in pendingVelocity and position calls use the
 * transform.
 */
#include "engine/physics/Body.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void Body::VisitFields(FieldVisitor& v) {
    v.Field("kind", kind);
    v.Field("mass", mass);
    v.Field("continuous", continuous);
}

PhysicsWorld* Body::World() const {
    // The record decides, because a scene can have a physics world that this body has not joined.
    return record == kNoRecord ? nullptr : PhysicsWorld::Of(*this);
}

void Body::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(*this)) w->AddBody(*this);
}

void Body::OnDisable() {
    if (PhysicsWorld* w = World())
        w->RemoveBody(*this);
    else
        record = kNoRecord;
}

void Body::SetKind(BodyKind k) {
    kind = k;
    if (PhysicsWorld* w = World()) w->BodyFieldsChanged(*this);
}

void Body::SetMass(float m) {
    mass = m;
    if (PhysicsWorld* w = World()) w->BodyFieldsChanged(*this);
}

void Body::SetContinuous(bool on) {
    continuous = on;
    if (PhysicsWorld* w = World()) w->BodyFieldsChanged(*this);
}

BodyId Body::WorldId() const {
    PhysicsWorld* w = World();
    return w ? w->BodyIdOf(*this) : BodyId{};
}

Vector3 Body::Velocity() const {
    if (PhysicsWorld* w = World()) return w->World().GetBodyVelocity(w->BodyIdOf(*this));
    return pendingVelocity;
}

void Body::SetVelocity(const Vector3& v) {
    if (PhysicsWorld* w = World()) {
        // Fields may have been written directly, so the world is told before the velocity call
        // relies on them.
        w->BodyFieldsChanged(*this);
        w->World().SetBodyVelocity(w->BodyIdOf(*this), v);
    } else if (kind != BodyKind::Static) {
        pendingVelocity = v;
    }
}

void Body::AddVelocityChange(const Vector3& delta) {
    if (PhysicsWorld* w = World()) {
        w->BodyFieldsChanged(*this);
        w->World().AddVelocityChange(w->BodyIdOf(*this), delta);
    } else if (kind == BodyKind::Dynamic) {
        pendingVelocity += delta;
    }
}

void Body::AddImpulse(const Vector3& impulse) {
    if (PhysicsWorld* w = World()) {
        w->BodyFieldsChanged(*this);
        w->World().AddImpulse(w->BodyIdOf(*this), impulse);
    } else if (kind == BodyKind::Dynamic) {
        // An impulse of 8 on a mass of 4 adds 2; a mass of 0 divides by 1 instead.
        pendingVelocity += impulse * (1.0f / (mass > 0 ? mass : 1.0f));
    }
}

void Body::MovePosition(const Vector3& position) {
    if (PhysicsWorld* w = World()) {
        w->World().MoveBodyPosition(w->BodyIdOf(*this), position);
        w->NoteMovePosition(*this);
    } else if (IsAttached()) {
        GetTransform().SetPosition(position);
    }
}

Vector3 Body::Position() const {
    if (PhysicsWorld* w = World()) return w->World().GetBodyPosition(w->BodyIdOf(*this));
    return IsAttached() ? GetTransform().Position() : Vector3{};
}

} // namespace Engine
