/*
 * Brings enemy contacts, health and death together. Contacts arrive from the trigger dispatch and
 * from the query in FixedUpdate, and both end in the same OnTriggerStay, which applies the delay
 * and the protection before it takes a point of health. When the linked Damageable raises onDie,
 * the subscription made in Start leads to DieNow, which raises this class's own onDie.
 */
#include "player/DeathHandler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "health/Damageable.h"
#include "health/DeathZone.h"

namespace Wavecity {

// The layer of the enemies' hurting bodies: it meets no layer, the character looks for it.
constexpr const char* kEnemyHurtLayer = "EnemyHurt";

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
    std::vector<Engine::Collider*> colliders;
    Object().GetComponentsInChildren(colliders, true);
    // Collected once: colliders added later are not looked at. Whether each is active is checked
    // at every step instead.
    for (Engine::Collider* c : colliders)
        if (c->Object().Layer() == Object().Layer()) ownColliders.push_back(Engine::HandleOf(c));
}

void DeathHandler::FixedUpdate() {
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Of(*this);
    if (!world || dead) return;
    int hurtLayer = world->LayerIndex(kEnemyHurtLayer);
    // An unknown layer must stop here, as the shift below is undefined for a negative index.
    if (hurtLayer < 0) return;
    constexpr int kMaxZones = 16;
    Engine::Collider* zones[kMaxZones];
    for (const auto& handle : ownColliders) {
        Engine::Collider* own = handle.Get();
        if (!own || !own->IsActiveAndEnabled()) continue;
        int n = world->OverlapCollider(*own, 1u << hurtLayer, true, zones, kMaxZones);
        for (int i = 0; i < n; ++i)
            OnTriggerStay(zones[i]->Object());
    }
}

void DeathHandler::Revive() {
    dead = false;
    onRevive.Raise();
    const CoreDef* core = GetCoreDef();
    // Without a core definition this is the current time, which IsProtected already counts as
    // over.
    protectUntil = Now() + (core ? core->respawnProtectionDuration : 0.0f);
}

void DeathHandler::Protect(float duration) {
    protectUntil = Now() + duration;
}

void DeathHandler::DieNow() {
    if (!Enabled() || dead || godMode || IsProtected()) return;
    // Set before the event, so that a listener calling DieNow again gets no second death.
    dead = true;
    onDie.Raise();
}

void DeathHandler::OnTriggerStay(Engine::Collider& other) {
    OnTriggerStay(other.Object());
}

void DeathHandler::OnTriggerStay(Engine::SceneObject& other) {
    const float now = Now();
    // After a hit at 10.0 with a delay of 0.5, contacts up to and including 10.5 are dropped.
    // Because of the `<=`, even a delay of 0 lets only one zone hit per step.
    if (dead || now <= lastHitTime + invincibilityHitDelay) return;
    // Returns without moving lastHitTime, so a contact right after the protection ends can hit at
    // once.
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
