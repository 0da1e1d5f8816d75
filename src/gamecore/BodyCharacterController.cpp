/*
 * Drives a physics body at a requested velocity and moves its collider's object between two
 * layers. The request stays in force until replaced, so one SetVelocity call lasts over many
 * physics steps. Awake has to resolve the layer indices first: until then both are -1 and the
 * layer switches do nothing.
 */
#include "gamecore/BodyCharacterController.h"

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

void BodyCharacterController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("body", body);
    v.Field("collider", collider);
    v.Field("reviveNoCollisionTime", reviveNoCollisionTime);
}

void BodyCharacterController::Awake() {
    layerNoCollision = GetScene().LayerIndex("PlayerOnlyWall");
    layerCollision = GetScene().LayerIndex("Player");
    SetCollision();
}

void BodyCharacterController::SetActive(bool active) {
    SetEnabled(active);
    Engine::Body* b = body.Get();
    if (!b) return;
    if (active) {
        b->SetKind(Engine::BodyKind::Dynamic);
        b->SetContinuous(true);
    } else {
        b->SetContinuous(false);
        // A kinematic body still moves with its velocity: a switched-off character stands still.
        b->SetVelocity(Engine::Vector3::Zero());
        b->SetKind(Engine::BodyKind::Kinematic);
    }
}

Engine::SceneObject* BodyCharacterController::ColliderObject() const {
    if (Engine::Collider* c = collider.Get()) return &c->Object();
    return IsAttached() ? &Object() : nullptr;
}

void BodyCharacterController::SetNoCollision() {
    if (Engine::SceneObject* o = ColliderObject(); o && layerNoCollision >= 0) o->SetLayer(layerNoCollision);
}

void BodyCharacterController::SetCollision() {
    if (Engine::SceneObject* o = ColliderObject(); o && layerCollision >= 0) o->SetLayer(layerCollision);
}

bool BodyCharacterController::IsNoCollision() const {
    const Engine::SceneObject* o = ColliderObject();
    return o && layerNoCollision >= 0 && o->Layer() == layerNoCollision;
}

void BodyCharacterController::FixedUpdate() {
    Engine::Body* b = body.Get();
    if (!b) return;
    // The test is on the squared length, so a request below 1e-5 units per second counts as a stop
    // and sets zero outright. Otherwise a request of (3, 0, 0) at velocity (1, -2, 0) adds (2, 2,
    // 0), which cancels the fall as well.
    if (requestVelocity.SqrMagnitude() < 1e-10f)
        b->SetVelocity(Engine::Vector3::Zero());
    else
        // A velocity change rather than a set velocity: contacts still push the character.
        b->AddVelocityChange(requestVelocity - b->Velocity());
    Engine::Transform& t = b->GetTransform();
    const Engine::Vector3 p = t.Position();
    // The position is written only after a drift in height, so a body already at 0 keeps the
    // position physics gave it.
    if (p.y != 0) t.SetPosition({p.x, 0, p.z});
}

} // namespace Wavecity
