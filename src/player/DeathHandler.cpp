#include "player/DeathHandler.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "health/Damageable.h"
#include "health/DeathZone.h"

namespace Wavecity {

void DeathHandler::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("damageable", damageable);
    v.Field("invincibilityHitDelay", invincibilityHitDelay);
    v.Field("godMode", godMode);
}

float DeathHandler::Now() const {
    return float(GetTime().Now());
}

bool DeathHandler::IsProtected() const {
    return protectUntil > 0 && Now() < protectUntil;
}

void DeathHandler::Start() {
    if (Damageable* d = damageable.Get()) d->onDie.Subscribe(this, &DeathHandler::DieNow);
}

void DeathHandler::Revive() {
    dead = false;
    onRevive.Raise();
    const CoreDef* core = GetCoreDef();
    protectUntil = Now() + (core ? core->respawnProtectionDuration : 0.0f);
}

void DeathHandler::Protect(float duration) {
    protectUntil = Now() + duration;
}

void DeathHandler::DieNow() {
    if (!Enabled() || dead || godMode || IsProtected()) return;
    dead = true;
    onDie.Raise();
}

void DeathHandler::OnTriggerStay(Engine::Collider& other) {
    OnTriggerStay(other.Object());
}

void DeathHandler::OnTriggerStay(Engine::SceneObject& other) {
    const float now = Now();
    if (dead || now <= lastHitTime + invincibilityHitDelay) return;
    if (godMode || IsProtected()) return;
    DeathZone* zone = other.GetComponentInParent<DeathZone>(true);
    if (!zone || !zone->Enabled()) return;
    Damageable* health = Object().GetComponentInParent<Damageable>(true);
    if (!health) {
        DieNow();
        return;
    }
    // Every enemy contact costs one point, through the ratio and the shield like any hit.
    health->TakeDamages(1, &other.GetTransform(), false);
    lastHitTime = now;
}

} // namespace Wavecity
