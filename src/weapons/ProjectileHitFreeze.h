#pragma once
// A projectile that freezes the enemies it touches for a stat-bound time.
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "stats/FloatValue.h"

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class ProjectileBase;

class ProjectileHitFreeze : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(ProjectileHitFreeze)
public:
    Engine::ComponentHandle<ProjectileBase> projectile;
    FloatValue freezeDuration{1.5f, {}};
    // Damage dealt when the enemy thaws.
    FloatValue unfreezeDamages{0, {}};
    // Held in place, not turning.
    bool block = true;
    bool passThrow = false;

    void OnHit(Engine::SceneObject& other);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collider& other) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

} // namespace Wavecity
