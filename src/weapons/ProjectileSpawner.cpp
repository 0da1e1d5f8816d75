/*
 * Drops one pooled object where the projectile's motion ends, once per flight, with a flag that
 * each launch clears.
 */
#include "weapons/ProjectileSpawner.h"

#include "engine/scene/Scene.h"
#include "toolkit/pooling/PoolsManager.h"
#include "weapons/ProjectileBase.h"

namespace Wavecity {

void ProjectileSpawner::VisitFields(Engine::FieldVisitor& v) {
    v.Field("projectile", projectile);
    v.Field("toSpawn", toSpawn);
}

void ProjectileSpawner::Awake() {
    if (!projectile) projectile = Engine::HandleOf(GetComponent<ProjectileBase>());
    ProjectileBase* p = projectile.Get();
    if (!p) return;
    p->onLaunch.Subscribe(this, [this] { spawned = false; });
    p->onReachTarget.Subscribe(this, &ProjectileSpawner::OnReachTarget);
}

void ProjectileSpawner::OnReachTarget() {
    // A landed shell keeps reporting its landing until something finishes it: one drop per flight.
    if (spawned || !toSpawn) return;
    // Set before the copy is requested, so that a failed request is not repeated at every later
    // report.
    spawned = true;
    Engine::SceneObject* copy = Toolkit::PoolsManager::InstantiatePrefab(
        toSpawn, Object().Parent(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
    if (!copy) return;
    // The copy is a sibling of the projectile, not its child, and is placed before it is
    // activated.
    copy->GetTransform().SetPosition(GetTransform().Position());
    copy->SetActive(true);
}

} // namespace Wavecity
