/*
 * Damages every Damageable in contact with the zone, each on its own timer. Trigger and collision
 * callbacks lead to ContactBegin and ContactEnd, which keep one touchingCache entry per body.
 * Evaluate decides whether a hit is due and is called both on contact and from Update. An entry
 * outlives the contact, which is how the interval carries over when a body leaves and returns; it
 * goes once the body is destroyed.
 */
#include "weapons/DamagesZone.h"

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"

namespace Wavecity {

void DamagesZone::VisitFields(Engine::FieldVisitor& v) {
    v.Field("damagesUp", damagesUp);
    v.Field("repeatDamagesDelayUp", repeatDamagesDelayUp);
}

DamagesZone::TouchingData* DamagesZone::Find(const Damageable* damageable) {
    const Engine::ComponentHandle<Damageable> handle(damageable);
    for (TouchingData& data : touchingCache)
        if (data.damageable == handle) return &data;
    return nullptr;
}

// Matches by handle and not by index, because erasing an entry shifts the ones after it.
void DamagesZone::Forget(const Engine::ComponentHandle<Damageable>& handle) {
    for (size_t i = 0; i < touchingCache.size(); ++i)
        if (touchingCache[i].damageable == handle) {
            touchingCache.erase(touchingCache.begin() + std::ptrdiff_t(i));
            return;
        }
}

void DamagesZone::ContactBegin(Engine::SceneObject& other) {
    Damageable* damageable = other.GetComponentInParent<Damageable>();
    if (!damageable) return;
    TouchingData* data = Find(damageable);
    if (!data) {
        TouchingData created;
        created.damageable = Engine::HandleOf(damageable);
        touchingCache.push_back(created);
        // Taken only after push_back, which may move the whole vector.
        data = &touchingCache.back();
        const Engine::ComponentHandle<Damageable> handle = created.damageable;
        // Subscribed only when the entry is created, so a body that comes and goes is not
        // subscribed again each time.
        damageable->onDestroy.Subscribe(this, [this, handle](bool) { Forget(handle); });
    }
    data->isTouching = true;
    Evaluate(*data);
}

void DamagesZone::ContactEnd(Engine::SceneObject& other) {
    if (TouchingData* data = Find(other.GetComponentInParent<Damageable>(true))) data->isTouching = false;
}

// The entries stay and only the flags are cleared, so time stamps and destroy subscriptions
// survive a zone being switched off and on.
void DamagesZone::OnDisable() {
    for (TouchingData& data : touchingCache)
        data.isTouching = false;
}

void DamagesZone::OnTriggerEnter(Engine::Collider& other) {
    ContactBegin(other.Object());
}
void DamagesZone::OnTriggerExit(Engine::Collider& other) {
    ContactEnd(other.Object());
}
void DamagesZone::OnCollisionEnter(Engine::Collider& other) {
    ContactBegin(other.Object());
}
void DamagesZone::OnCollisionExit(Engine::Collider& other) {
    ContactEnd(other.Object());
}

void DamagesZone::Evaluate(TouchingData& data) {
    if (!data.isTouching) return;
    Damageable* damageable = data.damageable.Get();
    if (!damageable) return;
    const double now = GetTime().Now();
    // With the default delay of 0.5, a body hit at 10.0 that leaves and returns at 10.2 is not
    // hurt on entry, since only 0.2 has passed; Update hits it once 10.5 is reached. A new entry
    // starts at -1, so under that delay its first hit lands at once.
    if (now - data.lastDamageTime < double(repeatDamagesDelayUp.Value())) return;
    // Rounded up, so a fractional value such as 2.1 deals 3.
    damageable->TakeDamages(Engine::Mathf::CeilToInt(damagesUp.Value()), &GetTransform(), false);
    data.lastDamageTime = now;
}

void DamagesZone::Update() {
    // A hit may destroy a body and so shorten the list: walk it by index. Bodies gone without a
    // destruction notice are dropped here.
    for (size_t i = 0; i < touchingCache.size();) {
        if (!touchingCache[i].damageable) {
            touchingCache.erase(touchingCache.begin() + std::ptrdiff_t(i));
            continue;
        }
        Evaluate(touchingCache[i]);
        ++i;
    }
}

} // namespace Wavecity
