#pragma once
// Leaves an object behind where a projectile's motion ends (a puddle, a mine).
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class ProjectileBase;

class ProjectileSpawner : public Engine::Component {
    WAVECITY_COMPONENT(ProjectileSpawner)
public:
    Engine::ComponentHandle<ProjectileBase> projectile;
    Engine::TemplateRef toSpawn;
    // Dropped in this flight.
    bool spawned = false;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void OnReachTarget();
};

} // namespace Wavecity
