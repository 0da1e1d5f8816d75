#pragma once
// A projectile that blasts an area once per flight: on a hit, on a trigger contact or when its motion
// ends, as configured; then it is finished.
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Explosion;
class ProjectileBase;

class ProjectileExplosive : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(ProjectileExplosive)
public:
    Engine::ComponentHandle<ProjectileBase> projectile;
    // The blast; the first one on this object when empty.
    Engine::ComponentHandle<Explosion> explosion;
    bool explodeOnHit = true;
    bool explodeOnTrigger = true;
    bool explodeOnReachTarget = true;
    // Cleared at every launch.
    bool exploded = false;

    // Explodes unless it already did in this flight, then finishes the projectile.
    void Explode();
    // The same for a contact: the projectile's other parts still hear it.
    void ExplodeOnContact(Engine::Collider& other);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collider& other) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

} // namespace Wavecity
