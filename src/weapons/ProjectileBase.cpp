/*
 * Runs the life of a pooled projectile from launch to release, leaving the path itself to the Step
 * of derived kinds. Launch resets the flight state and raises onLaunch, and FixedUpdate then calls
 * Step until Disable ends the flight. Disable only sets a release time; Update watches for it and
 * returns the object to its pool. The disabled flag and destroyTime connect these stages, so a
 * copy must go through Launch again before its next flight.
 */
#include "weapons/ProjectileBase.h"

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "toolkit/fx/FX.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

void ProjectileBase::VisitFields(Engine::FieldVisitor& v) {
    v.Field("maxDistance", maxDistance);
    v.Field("launchFx", launchFx);
    v.Field("visual", visual);
    v.Field("collider", collider);
    v.Field("trail", trail);
    v.Field("disableDuration", disableDuration);
}

void ProjectileBase::Awake() {
    if (!collider) collider = Engine::HandleOf(GetComponent<Engine::Collider>());
    if (!trail) trail = Engine::HandleOf(GetComponent<Engine::TrailRenderer>());
    body = Engine::HandleOf(GetComponent<Engine::Body>());
    // Remembered here because Disable overwrites the trail's time and Launch has to restore it.
    if (const Engine::TrailRenderer* t = trail.Get()) defaultTrailTime = t->time;
}

Engine::Transform* ProjectileBase::LauncherTransform() const {
    Engine::SceneObject* o = launcher.Get();
    return o ? &o->GetTransform() : nullptr;
}

void ProjectileBase::SetForward(const Engine::Vector3& dir) {
    // A zero direction has no heading, so the current rotation is kept.
    if (dir.SqrMagnitude() > 0)
        GetTransform().SetRotation(Engine::Quaternion::LookRotation(dir, Engine::Vector3::Up()));
}

void ProjectileBase::Launch(Engine::Transform& launcherTransform, const Engine::Vector3& /*target*/,
                            const Engine::Vector3& dir, float ratio) {
    launcher = launcherTransform.Object().Handle();
    destroyTime = -1;
    disabled = false;
    finishingContact = {};
    finishingTime = -1;
    damagesRatio = ratio;
    // A zero direction faces world forward.
    if (dir.SqrMagnitude() > 0)
        SetForward(dir);
    else
        GetTransform().SetRotation(Engine::Quaternion::Identity());
    Toolkit::FX::TryPlayInstance(launchFx, &Object(), Object().Parent());
    launchPos = GetTransform().Position();
    if (Engine::SceneObject* v = visual.Get()) v->SetActive(true);
    if (Engine::Collider* c = collider.Get()) c->SetEnabled(true);
    if (Engine::TrailRenderer* t = trail.Get()) {
        t->SetTime(defaultTrailTime);
        t->Clear();
        t->SetEmitting(true);
    }
    // The copy was placed at its launch point by a teleport: let the collision world know now, so
    // that the first swept step starts here and not where the copy last rested.
    if (Engine::Body* b = body.Get(); b && b->IsSimulated())
        if (Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene()))
            physics->SyncBodyTransform(*b);
    // Raised last, so that listeners see the new ratio, position and enabled collider.
    onLaunch.Raise();
}

void ProjectileBase::Disable() {
    // A repeated call must not push the release time further back.
    if (disabled) return;
    disabled = true;
    if (Engine::SceneObject* v = visual.Get()) v->SetActive(false);
    if (Engine::Collider* c = collider.Get()) c->SetEnabled(false);
    if (Engine::TrailRenderer* t = trail.Get()) {
        // The ribbon fades out over the time the copy waits before going back to its pool.
        t->SetTime(disableDuration);
        t->SetEmitting(false);
    }
    // Disabled at time 10 with a duration of 0.3, the copy is released by the first Update at 10.3
    // or later.
    destroyTime = GetTime().Now() + double(disableDuration);
}

bool ProjectileBase::TakesContact(const Engine::SceneObject& other) const {
    if (!disabled) return true;
    // Exact equality works because both times come from the same clock within one step; the same
    // object touched in a later step is refused.
    return finishingContact == other.Handle() && finishingTime == GetTime().Now();
}

void ProjectileBase::DisableOnContact(const Engine::SceneObject& other) {
    // Keeps the first finishing contact: a second object hit in the same step must not replace it,
    // or the first one's remaining parts would be refused.
    if (disabled) return;
    Disable();
    finishingContact = other.Handle();
    finishingTime = GetTime().Now();
}

void ProjectileBase::ReachTarget() {
    onReachTarget.Raise();
}

void ProjectileBase::Update() {
    if (!disabled || destroyTime < 0) return;
    if (GetTime().Now() >= destroyTime) {
        // Cleared before the release, so that a further Update cannot release the copy twice.
        destroyTime = -1;
        Toolkit::PoolsManager::ReleaseObject(&Object());
    }
}

void ProjectileBase::FixedUpdate() {
    if (disabled) return;
    Step(GetTime().DeltaTime(), GetTime().Now());
}

void ProjectileBase::MoveTo(const Engine::Vector3& position) {
    if (Engine::Body* b = body.Get(); b && b->IsSimulated()) b->MovePosition(position);
    // The transform is also written directly, so code reading the position later in this step sees
    // the new place, with or without a body.
    GetTransform().SetPosition(position);
}

void ProjectileBase::OnRelease() {
    onReleased.Raise();
}

void ProjectileBase::OnReset() {
    destroyTime = -1;
    disabled = false;
    finishingContact = {};
    finishingTime = -1;
}

} // namespace Wavecity
