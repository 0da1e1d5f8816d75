/*
 * Builds and clears a ring of pooled projectiles, driven by the shooting flag and by updates of
 * the count and unlock stats. Two parallel lists hold the members and their release notices, and
 * both must change together. Every build starts by clearing, and clearing drops the notices before
 * it returns the members to the pool.
 */
#include "weapons/WeaponConstantOrbitingProjectiles.h"

#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "stats/StatsProvider.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/ProjectileLauncher.h"
#include "weapons/ProjectileOrbiting.h"

namespace Wavecity {

void WeaponConstantOrbitingProjectiles::VisitFields(Engine::FieldVisitor& v) {
    Weapon::VisitFields(v);
    v.Field("projectilePrefab", projectilePrefab);
}

void WeaponConstantOrbitingProjectiles::Start() {
    if (UpgradableStat* count = projectileCount.Override())
        count->onValueUpdated.Subscribe(this, &WeaponConstantOrbitingProjectiles::Rebuild);
    if (UpgradableStat* unlock = unlockState.Override())
        unlock->onValueUpdated.Subscribe(this, &WeaponConstantOrbitingProjectiles::Rebuild);
    // The holder's setup may have built the ring already: building clears first, so it is never doubled.
    if (shooting && projectiles.empty()) BuildRing();
}

void WeaponConstantOrbitingProjectiles::SetShooting(bool on) {
    // Acts on a change only, so repeating the same value leaves a running ring as it is.
    if (on != shooting) {
        shooting = on;
        if (on)
            BuildRing();
        else
            ClearRing();
    }
    shooting = on;
}

void WeaponConstantOrbitingProjectiles::Rebuild() {
    ClearRing();
    if (shooting && projectiles.empty()) BuildRing();
}

void WeaponConstantOrbitingProjectiles::BuildRing() {
    ClearRing();
    if (!IsUnlocked() || !projectilePrefab) return;
    const int32_t n = Engine::Mathf::TruncToInt(projectileCount.Value());
    if (n <= 0) return;
    // Whole degrees: 3 members sit at 0, 120 and 240. With 7 the step is 51, so the last is at 306
    // and the closing gap is 54.
    const int32_t step = 360 / n;
    int32_t angle = 0;
    Engine::SceneObject* container = ProjectileContainerOf(Object());
    for (int32_t i = 0; i < n; ++i, angle += step) {
        Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
            projectilePrefab, container, Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
        if (!copy) continue;
        // Stats are copied before activation, so code that runs on activation already finds them.
        StatsProvider::CopyFromParent(Object(), *copy);
        copy->SetActive(true);
        ProjectileOrbiting* projectile = copy->GetComponent<ProjectileOrbiting>();
        if (!projectile) {
            Toolkit::PoolsManager::ReleaseObject(copy);
            continue;
        }
        projectile->Launch(float(angle), GetTransform(), DamagesRatio);
        const Engine::HandleId id = projectile->Id();
        // Pushed as a pair, so index i means the same member in both lists; OnMemberReleased
        // erases by that index.
        projectiles.push_back(Engine::HandleOf(projectile));
        memberReleases.push_back(projectile->onReleased.Subscribe([this, id] { OnMemberReleased(id); }));
    }
}

void WeaponConstantOrbitingProjectiles::OnMemberReleased(Engine::HandleId member) {
    for (size_t i = 0; i < projectiles.size(); ++i)
        if (projectiles[i].Id() == member) {
            projectiles.erase(projectiles.begin() + std::ptrdiff_t(i));
            memberReleases.erase(memberReleases.begin() + std::ptrdiff_t(i));
            return;
        }
}

void WeaponConstantOrbitingProjectiles::ClearRing() {
    // The notices are dropped first: these releases are ours, and the list is being emptied anyway.
    memberReleases.clear();
    // The ring is emptied before the first release, so code reached from a release does not find
    // half-cleared entries in projectiles.
    clearing.swap(projectiles);
    projectiles.clear();
    for (const auto& handle : clearing)
        if (ProjectileOrbiting* projectile = handle.Get())
            if (!projectile->Object().IsDestroying())
                Toolkit::PoolsManager::ReleaseObject(&projectile->Object());
    clearing.clear();
}

void WeaponConstantOrbitingProjectiles::OnDestroy() {
    ClearRing();
}

} // namespace Wavecity
