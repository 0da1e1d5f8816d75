/*
 * Trigger and collision contacts both end in OnHit, which first asks the projectile whether the
 * contact counts, then uses the projectile up unless it passes through, and last freezes the enemy
 * through a FreezeAI component on it.
 */
#include "weapons/ProjectileHitFreeze.h"

#include "enemies/AI.h"
#include "enemies/FreezeAI.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

void ProjectileHitFreeze::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("freezeDuration", freezeDuration);
    v.Field("unfreezeDamages", unfreezeDamages);
    v.Field("block", block);
    v.Field("passThrow", passThrow);
}

void ProjectileHitFreeze::Awake() {
    if (!projectile) projectile = Engine::HandleOf(GetComponent<ProjectileBase>());
}

void ProjectileHitFreeze::OnTriggerEnter(Engine::Collider& other) {
    OnHit(other.Object());
}

void ProjectileHitFreeze::OnCollisionEnter(Engine::Collider& other) {
    OnHit(other.Object());
}

void ProjectileHitFreeze::OnHit(Engine::SceneObject& other) {
    ProjectileBase* p = projectile.Get();
    if (!p || !p->TakesContact(other)) return;
    AI* ai = other.GetComponentInParent<AI>();
    // Comes before the enemy checks, so an accepted contact with something that is no enemy goes
    // to DisableOnContact too.
    if (!passThrow) p->DisableOnContact(other);
    // An enemy the same contact killed (the shard's damage part) has nothing left to freeze.
    if (!ai || !ai->Object().ActiveInHierarchy()) return;
    if (const Damageable* health = ai->GetDamageable(); health && health->CurrentHp() == 0) return;
    FreezeAI* freeze = ai->GetComponent<FreezeAI>();
    // The component is added at the first freeze and reused by later ones.
    if (!freeze) freeze = ai->Object().AddComponent<FreezeAI>();
    // The thaw damage is rounded up: 0.2 becomes 1, while 0 stays 0.
    freeze->FreezeNow(freezeDuration.Value(), block, Engine::Mathf::CeilToInt(unfreezeDamages.Value()));
}

} // namespace Wavecity
