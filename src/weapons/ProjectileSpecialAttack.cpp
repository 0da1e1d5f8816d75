/*
 * Binds a SpecialWave to the events of a projectile. The launch event rearms the flight and may
 * release at once, the landing event releases if nothing has yet, and the wave's own done event
 * disables the projectile.
 */
#include "weapons/ProjectileSpecialAttack.h"

#include "engine/scene/Scene.h"
#include "weapons/ProjectileBase.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialWave.h"

namespace Wavecity {

void ProjectileSpecialAttack::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("specialWaveDef", specialWaveDef);
    v.Field("specialWave", specialWave);
    v.Field("radius", radius);
    v.Field("damages", damages);
    v.Field("releaseWhereLands", releaseWhereLands);
}

void ProjectileSpecialAttack::Awake() {
    if (!projectile) projectile = Engine::HandleOf(GetComponent<ProjectileBase>());
    if (!specialWave) specialWave = Engine::HandleOf(GetComponentInChildren<SpecialWave>(true));
    if (ProjectileBase* p = projectile.Get()) {
        p->onLaunch.Subscribe(this, &ProjectileSpecialAttack::OnLaunch);
        p->onReachTarget.Subscribe(this, &ProjectileSpecialAttack::OnReachTarget);
    }
    if (SpecialWave* wave = specialWave.Get())
        wave->onDone.Subscribe(this, &ProjectileSpecialAttack::OnWaveDone);
}

void ProjectileSpecialAttack::OnLaunch() {
    // Cleared at each launch, because a projectile that flies again keeps its flag from the flight
    // before.
    released = false;
    if (!releaseWhereLands) Release();
}

void ProjectileSpecialAttack::OnReachTarget() {
    if (!released) Release();
}

void ProjectileSpecialAttack::Release() {
    // Set before the wave is looked up, so a flight counts as released even when there is no wave.
    released = true;
    SpecialWave* wave = specialWave.Get();
    if (!wave) return;
    // The aim circle is rebuilt only when the attack changes, not at every flight.
    if (wave->def.Get() != specialWaveDef.Get()) wave->SetAttackDef(specialWaveDef.Get());
    // The radius stat is a charge in percent: 50 gives ratio 0.5, which for a 3 to 12 range means
    // a radius of 7.5.
    wave->Attack(radius.Value() / 100, damages.Value());
}

void ProjectileSpecialAttack::OnWaveDone() {
    if (ProjectileBase* p = projectile.Get()) p->Disable();
}

} // namespace Wavecity
