#pragma once
// A projectile's damage: a budget, rounded up from the stat at each launch, shared by every enemy a
// piercing projectile passes through (each takes at most what it has left).
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"
#include "toolkit/pooling/PooledObjectListener.h"

#include <cstdint>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class ProjectileBase;

class ProjectileHitDamages : public Engine::Component,
                             public Engine::IContactListener,
                             public Toolkit::PooledObjectListener {
    WAVECITY_COMPONENT(ProjectileHitDamages)
public:
    // The projectile whose launches reset the budget; the first one on this object when empty.
    Engine::ComponentHandle<ProjectileBase> projectile;
    FloatValue damageUp{10, {}};
    // Goes on through enemies while budget remains.
    bool passThrow = false;
    // The budget never shrinks, and contacts with things that cannot be hurt are ignored.
    bool invincible = false;
    int32_t remainingDamages = 0;

    // A contact with `other`'s object (trigger or collision alike).
    void OnHit(Engine::SceneObject& other);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collider& other) override;
    void OnRelease() override {}
    void OnReset() override {}

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void OnLaunch();
};

} // namespace Wavecity
