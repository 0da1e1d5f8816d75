/*
 * Turns a projectile's contacts or its arrival into a single blast per flight. Awake ties the
 * component to the projectile's events: a launch re-arms it, and reaching the target may set it
 * off. Both explosion paths pass the launch's damage ratio to the Explosion and then disable the
 * projectile.
 */
#include "weapons/ProjectileExplosive.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "weapons/Explosion.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

void ProjectileExplosive::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("explosion", explosion);
    v.Field("explodeOnHit", explodeOnHit);
    v.Field("explodeOnTrigger", explodeOnTrigger);
    v.Field("explodeOnReachTarget", explodeOnReachTarget);
}

void ProjectileExplosive::Awake() {
    if (!projectile) projectile = Engine::HandleOf(GetComponent<ProjectileBase>());
    if (!explosion) explosion = Engine::HandleOf(GetComponentInChildren<Explosion>(true));
    ProjectileBase* p = projectile.Get();
    // Without a projectile no launch clears the exploded flag, so contacts can set off one blast
    // only.
    if (!p) return;
    p->onLaunch.Subscribe(this, [this] { exploded = false; });
    if (explodeOnReachTarget) p->onReachTarget.Subscribe(this, &ProjectileExplosive::Explode);
}

void ProjectileExplosive::Explode() {
    ProjectileBase* p = projectile.Get();
    if (exploded || (p && p->disabled)) return;
    // Marked before the blast, so that anything the blast triggers cannot start a second one.
    exploded = true;
    if (Explosion* e = explosion.Get()) e->Explode(p ? p->damagesRatio : 1.0f);
    if (p) p->Disable();
}

void ProjectileExplosive::ExplodeOnContact(Engine::Collider& other) {
    ProjectileBase* p = projectile.Get();
    if (exploded || (p && !p->TakesContact(other.Object()))) return;
    exploded = true;
    if (Explosion* e = explosion.Get()) e->Explode(p ? p->damagesRatio : 1.0f);
    // Records the contact as well, so TakesContact still accepts it for the other parts in this
    // step.
    if (p) p->DisableOnContact(other.Object());
}

void ProjectileExplosive::OnTriggerEnter(Engine::Collider& other) {
    if (explodeOnTrigger) ExplodeOnContact(other);
}

void ProjectileExplosive::OnCollisionEnter(Engine::Collider& other) {
    if (explodeOnHit) ExplodeOnContact(other);
}

} // namespace Wavecity
