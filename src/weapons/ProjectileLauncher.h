#pragma once
// Fires a weapon's projectiles: takes them from the pool, gives them the weapon's stats and launches
// them from the spawn origin, spreading a volley into a flat fan by index.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class ProjectileBase;

class ProjectileLauncher : public Engine::Component {
    WAVECITY_COMPONENT(ProjectileLauncher)
public:
    // A template carrying a ProjectileBase kind.
    Engine::TemplateRef projectilePrefab;
    // Where projectiles start; this object when empty.
    Engine::ObjectHandle spawnOrigin;
    // Degrees between neighbouring projectiles of a volley.
    float angleSpread = 10;

    // Null without a template or when the copy has no projectile part.
    ProjectileBase* LaunchProjectile(const Engine::Vector3& target, float damagesRatio, int idx);
    // Index 0 along the flat direction to the target, then alternately +s, -s, +2s, -2s...
    Engine::Vector3 GetLaunchDir(const Engine::Vector3& target, int idx) const;
    Engine::Transform& SpawnOrigin() const;

    void VisitFields(Engine::FieldVisitor& v) override;
};

// Where flying projectiles of an object are placed: its fourth ancestor (so that they do not move with
// the weapon), or the highest one it has.
Engine::SceneObject* ProjectileContainerOf(Engine::SceneObject& object);

} // namespace Wavecity
