/*
 * Deals one burst of damage to the enemies within a radius and plays the effect. Explode finds the
 * enemy layer through EnemyMask, collects colliders with a sphere query and passes each body's
 * distance through DamagesAt before calling TakeDamages. The effect is played whether or not
 * anything was hit.
 */
#include "weapons/Explosion.h"

#include "enemies/AIManager.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "toolkit/fx/FX.h"

#include <stdexcept>

namespace Wavecity {

namespace {
// Prefers the layer the AI manager already knows and asks the physics layers by name only without
// one. A result of 0 means there is no such layer, and Explode then skips the query.
uint32_t EnemyMask(const Engine::PhysicsWorld& physics) {
    if (const AIManager* manager = AIManager::Instance(); manager && manager->AiLayer() != 0)
        return manager->AiLayer();
    try {
        return physics.MaskOf({"Enemy"});
    } catch (const std::invalid_argument&) {
        return 0;
    }
}
} // namespace

void Explosion::VisitFields(Engine::FieldVisitor& v) {
    v.Field("explosionRadius", explosionRadius);
    v.Field("damagesUp", damagesUp);
    v.Field("reduceDamagesWithDist", reduceDamagesWithDist);
    v.Field("explosionFx", explosionFx);
}

int32_t Explosion::DamagesAt(float distance) const {
    const int32_t full = Engine::Mathf::CeilToInt(damagesUp.Value());
    if (!reduceDamagesWithDist) return full;
    // A blast of no size has no edge to fall off toward.
    if (!(explosionRadius > 0)) return full;
    // With radius 4 and full damage 10, a body at distance 1 takes (1 - 0.25) * 10 = 7.5, cut to
    // 7.
    const int32_t reduced = Engine::Mathf::TruncToInt((1 - distance / explosionRadius) * float(full));
    // A collider can overlap the sphere while its object's position lies beyond the radius; the
    // formula then turns negative and is held at 0.
    return reduced > 0 ? reduced : 0;
}

void Explosion::Explode() {
    const Engine::Transform& t = GetTransform();
    const Engine::Vector3 center = t.Position();
    if (const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetScene())) {
        const uint32_t mask = EnemyMask(*physics);
        const int n = mask ? physics->OverlapSphere(center, explosionRadius, mask, true, results.data(),
                                                    kResultsCapacity)
                           : 0;
        // The hit direction is measured from a point behind the blast along its forward axis. For
        // a body exactly at the centre it works out as Forward() * kSourceBehind, where measuring
        // from the centre would give a zero vector.
        const Engine::Vector3 source = center - t.Forward() * kSourceBehind;
        for (int i = 0; i < n; ++i) {
            Engine::SceneObject& hit = results[size_t(i)]->Object();
            Damageable* damageable = hit.GetComponentInParent<Damageable>();
            if (!damageable) continue;
            // Distance and direction use the position of the object holding the collider, which
            // may be a child of the one holding the Damageable.
            const Engine::Vector3 bodyPosition = hit.GetTransform().Position();
            const int32_t damages = DamagesAt(Engine::Vector3::Distance(center, bodyPosition));
            damageable->TakeDamages(damages, &GetTransform(), bodyPosition - source, false);
        }
    }
    Toolkit::FX::TryPlayInstance(explosionFx, &Object(), Object().Parent());
}

} // namespace Wavecity
