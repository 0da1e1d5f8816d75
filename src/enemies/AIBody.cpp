// The enemy's body: a dynamic Body moved by velocity changes, kinematic while blocked. An enemy
// template without a Body still moves, by its transform, at the same velocity.
#include "enemies/AI.h"

#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Wavecity {

// Handles that are already set are kept; only empty ones are searched for.
void AI::AttachBody() {
    if (!body) body = Engine::HandleOf(GetComponent<Engine::Body>());
    if (!collider)
        collider = Engine::HandleOf(Object().GetComponentInChildren<Engine::CapsuleCollider>(true));
}

Engine::Vector3 AI::GetBodyVelocity() const {
    if (Engine::Body* b = body.Get()) return b->Velocity();
    return fallbackVelocity;
}

// Unlike AddBodyVelocityChange, this writes the fallback even while kinematic, so StopMove's zero
// is kept whatever the body state.
void AI::SetBodyVelocity(const Engine::Vector3& velocity) {
    if (Engine::Body* b = body.Get())
        b->SetVelocity(velocity);
    else
        fallbackVelocity = velocity;
}

void AI::AddBodyVelocityChange(const Engine::Vector3& delta) {
    if (Engine::Body* b = body.Get())
        b->AddVelocityChange(delta);
    else if (!bodyKinematic)
        fallbackVelocity += delta;
}

// Only queued here: several hits between two physics steps add up and are applied together by
// FlushImpulses.
void AI::AddBodyImpulse(const Engine::Vector3& impulse) {
    pendingImpulse += impulse;
}

void AI::FlushImpulses() {
    Engine::Body* b = body.Get();
    if (pendingImpulse.SqrMagnitude() > 0) {
        if (b)
            b->AddImpulse(pendingImpulse);
        else if (!bodyKinematic)
            fallbackVelocity += pendingImpulse;
        // Cleared even when a kinematic, body-less enemy ignored it, so old hits do not burst out
        // on ResumeMove.
        pendingImpulse = Engine::Vector3::Zero();
    }
    // Only body-less enemies are moved here; a velocity of 3 with a 0.02 s step shifts the
    // transform by 0.06.
    if (!b && !bodyKinematic && fallbackVelocity.SqrMagnitude() > 0)
        GetTransform().Translate(fallbackVelocity * GetTime().FixedDeltaTime());
}

void AI::SetBodyKinematic(bool kinematic) {
    // Recorded even without a body, since the fallback movement obeys this flag.
    bodyKinematic = kinematic;
    if (Engine::Body* b = body.Get()) {
        Engine::BodyKind kind = kinematic ? Engine::BodyKind::Kinematic : Engine::BodyKind::Dynamic;
        if (b->Kind() != kind) b->SetKind(kind);
    }
}

bool AI::IsBodyKinematic() const {
    return bodyKinematic;
}

float AI::GetCollisionRadius() const {
    // A mirrored, negative scale still gives a positive radius: 0.5 at scale -2 is 1.
    if (Engine::CapsuleCollider* c = collider.Get())
        return std::fabs(c->radius * c->GetTransform().LossyScale().x);
    return GetTransform().LossyScale().x;
}

bool AI::OverlapAhead(const Engine::Vector3& center) const {
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Of(*this);
    if (!world) return false;
    // Two slots are enough, because the question is only whether more than one collider is found;
    // a single hit may be the enemy's own.
    Engine::Collider* results[2];
    return world->OverlapSphere(center, 0.5f, layer, false, results, 2) > 1;
}

} // namespace Wavecity
