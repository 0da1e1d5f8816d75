/*
 * Spends a damage budget on whatever the projectile touches and decides after each contact whether
 * the flight goes on. OnLaunch refills the budget, and both contact callbacks lead to OnHit, which
 * disables the projectile once it should stop.
 */
#include "weapons/ProjectileHitDamages.h"

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

void ProjectileHitDamages::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("damageUp", damageUp);
    v.Field("passThrow", passThrow);
    v.Field("invincible", invincible);
}

void ProjectileHitDamages::Awake() {
    if (!projectile) projectile = Engine::HandleOf(GetComponent<ProjectileBase>());
    if (ProjectileBase* p = projectile.Get()) p->onLaunch.Subscribe(this, &ProjectileHitDamages::OnLaunch);
}

void ProjectileHitDamages::OnLaunch() {
    // Rounding up keeps a fraction from being lost: 10.2 gives a budget of 11.
    remainingDamages = Engine::Mathf::CeilToInt(damageUp.Value());
}

void ProjectileHitDamages::OnTriggerEnter(Engine::Collider& other) {
    OnHit(other.Object());
}

void ProjectileHitDamages::OnCollisionEnter(Engine::Collider& other) {
    OnHit(other.Object());
}

void ProjectileHitDamages::OnHit(Engine::SceneObject& other) {
    ProjectileBase* p = projectile.Get();
    // Contacts of the step in which it finished come after it is done.
    if (!p || p->disabled) return;
    Damageable* damageable = other.GetComponentInParent<Damageable>();
    if (!damageable) {
        if (!invincible) p->Disable();
        return;
    }
    // A target already at zero neither uses budget nor stops the projectile.
    if (damageable->CurrentHp() == 0) return;
    const int32_t dealt = damageable->TakeDamages(remainingDamages, &GetTransform(), p->SpeedVect(), false);
    if (!invincible) remainingDamages -= dealt;
    // With a budget of 10 and 4 dealt, 6 remain and a piercing shot flies on; a hit that deals
    // nothing ends it.
    if (passThrow && dealt > 0 && remainingDamages > 0) return;
    p->Disable();
}

} // namespace Wavecity
