/*
 * Turns contacts and the end of the motion into one blast per flight, guarded by a flag that the
 * next launch clears.
 */
#include "weapons/ProjectileExplosive.h"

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
    if (!p) return;
    p->onLaunch.Subscribe(this, [this] { exploded = false; });
    // This setting is read once, here, while the two contact settings are read at each contact.
    if (explodeOnReachTarget) p->onReachTarget.Subscribe(this, &ProjectileExplosive::Explode);
}

void ProjectileExplosive::Explode() {
    ProjectileBase* p = projectile.Get();
    if (exploded || (p && p->disabled)) return;
    // Set before the blast, so that a call coming back into this method meanwhile returns at once.
    // Reports repeated in later steps are stopped the same way.
    exploded = true;
    if (Explosion* e = explosion.Get()) e->Explode();
    if (p) p->Disable();
}

void ProjectileExplosive::OnTriggerEnter(Engine::Collider&) {
    if (explodeOnTrigger) Explode();
}

void ProjectileExplosive::OnCollisionEnter(Engine::Collider&) {
    if (explodeOnHit) Explode();
}

} // namespace Wavecity
