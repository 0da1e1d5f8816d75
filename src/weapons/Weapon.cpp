/*
 * Fires volleys on a timer. UpdateShoot is the per-frame gate: it checks shooting, unlock state,
 * target and delay in turn, then calls the virtual Shoot, which stamps the time that the next
 * delay is measured from.
 */
#include "weapons/Weapon.h"

#include "engine/scene/Scene.h"
#include "weapons/DamagesZone.h"
#include "weapons/ProjectileLauncher.h"
#include "weapons/WeaponAim.h"

#include <vector>

namespace Wavecity {

void Weapon::VisitFields(Engine::FieldVisitor& v) {
    v.Field("autoShootDelay", autoShootDelay);
    v.Field("projectileCount", projectileCount);
    v.Field("unlockState", unlockState);
    v.Field("projectileLauncher", projectileLauncher);
    v.Field("aimDef", aimDef);
}

void Weapon::SetAim(WeaponAim* newAim) {
    aim = Engine::HandleOf(newAim);
    // The aim takes a copy of this weapon's aimDef, so a later change to aimDef reaches it only
    // through another SetAim.
    if (newAim) newAim->SetAimDef(aimDef);
}

void Weapon::SetShooting(bool on) {
    shooting = on;
}

void Weapon::SetDamagesRatio(float ratio) {
    DamagesRatio = ratio;
    std::vector<DamagesZone*> zones;
    GetComponentsInChildren(zones, true);
    for (DamagesZone* zone : zones)
        zone->damagesRatio = ratio;
}

void Weapon::UpdateShoot() {
    if (!shooting || !IsUnlocked()) return;
    const WeaponAim* a = aim.Get();
    if (!a || !a->HasTarget()) return;
    if (GetTime().Now() - LastShotTime >= double(autoShootDelay.Value())) Shoot();
}

void Weapon::Shoot() {
    ProjectileLauncher* launcher = projectileLauncher.Get();
    if (!launcher) return;
    // Stamped after the launcher check, so a weapon without a launcher records no shot.
    LastShotTime = GetTime().Now();
    LastShotUnscaledTime = GetTime().UnscaledNow();
    // Comparing as float rounds a fractional count up: 2.5 launches idx 0, 1 and 2.
    for (int idx = 0; float(idx) < projectileCount.Value(); ++idx) {
        Engine::Vector3 target;
        const WeaponAim* a = aim.Get();
        if (aimDef.perfectTarget && a) {
            target = a->GetTarget();
        } else {
            const Engine::Transform& origin = launcher->SpawnOrigin();
            target = origin.Position() + origin.Forward() * kForwardTargetDistance;
        }
        launcher->LaunchProjectile(target, DamagesRatio, idx);
    }
}

} // namespace Wavecity
