/*
 * Turns a target point and a volley index into one flying projectile. LaunchProjectile takes an
 * inactive copy from the pool, fills in its stats and position, activates it and hands it a flat
 * unit direction made from GetLaunchDir. The launcher keeps no record of what it fired; the caller
 * gets the projectile, or null on failure.
 */
#include "weapons/ProjectileLauncher.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "stats/StatsProvider.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

Engine::SceneObject* ProjectileContainerOf(Engine::SceneObject& object) {
    Engine::SceneObject* current = &object;
    for (int i = 0; i < 4; ++i) {
        Engine::SceneObject* parent = current->Parent();
        // An object without a parent yields null, not itself; a chain shorter than four ancestors
        // yields its topmost one.
        if (!parent) return i == 0 ? nullptr : current;
        current = parent;
    }
    return current;
}

void ProjectileLauncher::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectilePrefab", projectilePrefab);
    v.Field("spawnOrigin", spawnOrigin);
    v.Field("angleSpread", angleSpread);
}

Engine::Transform& ProjectileLauncher::SpawnOrigin() const {
    if (Engine::SceneObject* origin = spawnOrigin.Get()) return origin->GetTransform();
    return GetTransform();
}

Engine::Vector3 ProjectileLauncher::GetLaunchDir(const Engine::Vector3& target, int idx) const {
    const Engine::Vector3 origin = SpawnOrigin().Position();
    const Engine::Vector3 v{target.x - origin.x, 0, target.z - origin.z};
    if (idx <= 0) return v;
    // Indices pair up: 1 and 2 give one step, 3 and 4 give two. With a spread of 10, index 3 turns
    // by +20 degrees and index 4 by -20.
    const float steps = float((idx - 1) / 2 + 1);
    const float angle = angleSpread * steps * (idx % 2 == 1 ? 1.0f : -1.0f);
    return Engine::Quaternion::Euler(0, angle, 0) * v;
}

ProjectileBase* ProjectileLauncher::LaunchProjectile(const Engine::Vector3& target, float damagesRatio,
                                                     int idx) {
    if (!projectilePrefab) return nullptr;
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
        projectilePrefab, ProjectileContainerOf(Object()), Engine::Vector3::Zero(),
        Engine::Quaternion::Identity(), false);
    if (!copy) return nullptr;
    // The copy is still inactive here, so it becomes active with its stats and start position
    // already set.
    StatsProvider::CopyFromParent(Object(), *copy);
    Engine::Transform& origin = SpawnOrigin();
    copy->GetTransform().SetPosition(origin.Position());
    copy->SetActive(true);
    ProjectileBase* projectile = copy->GetComponent<ProjectileBase>();
    if (!projectile) {
        Engine::Log::ErrorIn(projectilePrefab->Id(),
                             "ProjectileLauncher: the projectile template has no motion part");
        // The copy is already active at this point and has to go back to the pool, or it would
        // stay in the scene.
        Toolkit::PoolsManager::ReleaseObject(copy);
        return nullptr;
    }
    Engine::Vector3 dir = GetLaunchDir(target, idx);
    const float length = dir.Magnitude();
    // A target straight above or below the origin has no flat direction; the direction is then
    // zero instead of a division by almost nothing.
    dir = length > 1e-5f ? dir / length : Engine::Vector3::Zero();
    projectile->Launch(origin, target, dir, damagesRatio);
    return projectile;
}

} // namespace Wavecity
