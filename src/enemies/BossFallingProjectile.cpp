/*
 * Moves through a fall and an impact phase, told apart in Update by the landed flag. OnEnable
 * reads the target from the current position and resets the phase, so the object must be placed
 * before it is enabled, also on reuse from a pool.
 */
#include "enemies/BossFallingProjectile.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

void BossFallingProjectile::VisitFields(Engine::FieldVisitor& v) {
    v.Field("startHeight", startHeight);
    v.Field("speed", speed);
    v.Field("impactZone", impactZone);
    v.Field("impactDuration", impactDuration);
}

void BossFallingProjectile::OnEnable() {
    // The place it was put at is the target; it starts above it.
    target = GetTransform().Position();
    GetTransform().SetPosition(target + Engine::Vector3::Up() * startHeight);
    landed = false;
    if (Engine::SceneObject* zone = impactZone.Get()) zone->SetActive(false);
}

void BossFallingProjectile::Update() {
    if (landed) {
        if (float(GetTime().Now()) - landedAt > impactDuration)
            Toolkit::PoolsManager::ReleaseObject(&Object());
        return;
    }
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.Position();
    p.y -= speed * GetTime().DeltaTime();
    // The ground is height 0. From 0.2, a step of 0.36 would reach -0.16, so the landing point is
    // set back to 0.
    if (p.y <= 0) {
        p.y = 0;
        t.SetPosition(p);
        landed = true;
        landedAt = float(GetTime().Now());
        if (Engine::SceneObject* zone = impactZone.Get()) zone->SetActive(true);
        onReachTarget.Raise(p);
        return;
    }
    t.SetPosition(p);
}

} // namespace Wavecity
