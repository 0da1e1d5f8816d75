#include "gamecore/Pickup.h"

#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "toolkit/audio/VibrationManager.h"
#include "toolkit/pooling/PoolsManager.h"

#include <algorithm>
#include <cmath>

namespace Wavecity {

void Pickup::VisitFields(Engine::FieldVisitor& v) {
    v.Field("pickupType", type);
    v.Field("qty", qty);
    v.Field("spawnGroupSizeMax", spawnGroupSizeMax);
    v.Field("toSpawn", toSpawn);
    v.Field("spawnRadius", spawnRadius);
    v.Field("vibrate", vibrate);
    v.Field("animated", animated);
    v.Field("canBeCatched", canBeCatched);
    v.Field("allowAutoCatch", allowAutoCatch);
    v.Field("moveToTarget", moveToTarget);
    v.Field("maxSpeed", maxSpeed);
    v.Field("steeringCurve", steeringCurve);
    v.Field("maxSteeringDuration", maxSteeringDuration);
}

void Pickup::Awake() {
    if (animated) anim.AddParameter("Catch", Engine::AnimatorParamType::Trigger);
    authoredQty = qty;
    authoredMoveToTarget = moveToTarget;
    authoredCanBeCatched = canBeCatched;
    trail = Engine::HandleOf(GetComponentInChildren<Engine::TrailRenderer>(true));
    SetTrail(false);
}

void Pickup::SetTrail(bool on) {
    if (Engine::TrailRenderer* t = trail.Get()) {
        if (!on) t->Clear();
        t->SetEmitting(on);
    }
}

void Pickup::OnReset() {
    // A copy given back after its catch and handed out again: the per-use state starts over, and
    // what a previous use changed (its burst quantity, the magnet's flight) goes back to the template's.
    isCatched = false;
    target.Reset();
    catched = nullptr;
    currentVelocity = Engine::Vector3::Zero();
    startMoveTime = 0;
    qty = authoredQty;
    moveToTarget = authoredMoveToTarget;
    canBeCatched = authoredCanBeCatched;
    SetTrail(false);
}

void Pickup::Catch(std::function<void()> done, Engine::SceneObject* catcher) {
    catched = std::move(done);
    const bool flies = catcher && moveToTarget && maxSpeed > 0;
    if (flies) {
        target = catcher->Handle();
        startMoveTime = float(GetTime().Now());
        SetTrail(true);
    }
    if (Engine::Animator* a = Anim()) a->SetTrigger("Catch");
    isCatched = true;
    if (vibrate) Toolkit::VibrationManager::Vibrate(Toolkit::VibrationType::MEDIUM);
    if (!flies) CompleteCatch();
}

void Pickup::Update() {
    Engine::SceneObject* to = target.Get();
    if (!to) {
        // The catcher went away mid-flight (the character was released): the pickup just stops.
        if (!target.Id().IsNull()) target.Reset();
        return;
    }
    Engine::Transform& self = GetTransform();
    const Engine::Vector3 delta = to->GetTransform().Position() - self.Position();
    const float d = delta.Magnitude();
    if (d < kCatchDistance) {
        target.Reset();
        CompleteCatch();
        return;
    }
    // A duration of 0 or less reads as a flight already past its spread: the curve's end.
    float t = 1;
    if (maxSteeringDuration > 0)
        t = std::clamp(float(GetTime().Now() - startMoveTime) / maxSteeringDuration, 0.0f, 1.0f);
    const float k = steeringCurve.Evaluate(t);
    const Engine::Vector3 dir = d <= 0.00001f ? Engine::Vector3::Zero() : delta / d;
    currentVelocity = currentVelocity + (dir * maxSpeed - currentVelocity) * k;
    const float speed = currentVelocity.Magnitude();
    if (speed > maxSpeed) currentVelocity = currentVelocity * (maxSpeed / speed);
    self.SetPosition(self.Position() + currentVelocity * GetTime().DeltaTime());
}

void Pickup::CompleteCatch() {
    // The callback may release the run (a last pickup winning it); keep what is needed first.
    std::function<void()> done = std::move(catched);
    catched = nullptr;
    Engine::SceneObject& self = Object();
    if (done) done();
    // Pooled copies go back to their pool (reset when taken again); others are destroyed.
    if (!self.IsDestroying()) Toolkit::PoolsManager::ReleaseObject(&self);
}

} // namespace Wavecity
