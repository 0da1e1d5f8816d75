/*
 * Replaces a killed enemy with several smaller spawns. The owner's onDestroy event leads to
 * OnOwnerDestroyed, which creates each piece, seeds it, scatters it around the place of death,
 * sets it up and announces it through onSplitCreateAi. A short random delay later WakePiece gives
 * it the dead enemy's target and activates it. All draws come from the dead enemy's generator, so
 * their order decides whether a seed repeats.
 */
#include "enemies/AISplitOnDeath.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "health/CharacterTarget.h"
#include "health/Damageable.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/RandomExtensions.h"

#include <cmath>

namespace Wavecity {

namespace {
// A point uniformly inside the unit sphere: where a piece lands changes play, so it comes from the
// killed enemy's seeded generator.
Engine::Vector3 InsideUnitSphere(Toolkit::Random& random) {
    float z = Toolkit::RandomExtensions::MinMax(random, -1.0f, 1.0f);
    float angle = Toolkit::RandomExtensions::MinMax(random, 0.0f, 6.2831855f);
    // The cube root spreads points evenly by volume: a draw of 0.125 gives radius 0.5, and the
    // inner half-radius ball holds just one eighth of the sphere.
    float radius = std::cbrt(Toolkit::RandomExtensions::MinMax(random, 0.0f, 1.0f));
    float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    return Engine::Vector3(ring * std::cos(angle), ring * std::sin(angle), z) * radius;
}

// Owned by the manager so that it outlives the killed enemy.
Engine::Routine WakePiece(Engine::ComponentHandle<AI> piece, Engine::ComponentHandle<CharacterTarget> target,
                          float delay) {
    co_await Engine::WaitForSeconds(delay);
    AI* ai = piece.Get();
    // The piece may have been destroyed during the wait, which leaves its handle empty.
    if (!ai) co_return;
    ai->SetTarget(target.Get());
    ai->SetCanMove(true);
    ai->Object().SetActive(true);
}
} // namespace

void AISplitOnDeath::VisitFields(Engine::FieldVisitor& v) {
    v.Field("damageable", damageable);
    v.Field("ai", ai);
    v.Field("splitData", splitData);
}

void AISplitOnDeath::Awake() {
    // References set in the scene win; the parents are searched only for those left empty.
    if (!ai) ai = Engine::HandleOf(GetComponentInParent<AI>(true));
    if (!damageable) damageable = Engine::HandleOf(GetComponentInParent<Damageable>(true));
    if (Damageable* health = damageable.Get())
        health->onDestroy.Subscribe(this, &AISplitOnDeath::OnOwnerDestroyed);
}

void AISplitOnDeath::OnOwnerDestroyed(bool hardDestroy) {
    // Despawns and clean-ups never split; only kills do.
    if (hardDestroy || !splitData.prefabToSpawn) return;
    AI* enemy = ai.Get();
    if (!enemy) return;
    Engine::SceneObject* parent = enemy->Object().Parent();
    const Engine::Vector3 origin = enemy->GetTransform().Position();
    // Held as a handle because the target too may vanish before the piece wakes.
    Engine::ComponentHandle<CharacterTarget> target = Engine::HandleOf(enemy->Target());
    AIManager* manager = AIManager::Instance();
    for (int32_t i = 0; i < splitData.nbToSpawn; ++i) {
        Engine::SceneObject* object = Toolkit::PoolsManager::InstantiatePrefab(
            splitData.prefabToSpawn, parent, Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
        if (!object) return;
        AI* piece = object->GetComponent<AI>();
        if (!piece) {
            Engine::Log::ErrorIn(Object().Path(), "Split piece template without AI; it is dropped");
            Toolkit::PoolsManager::ReleaseObject(object);
            return;
        }
        piece->SeedRandom(enemy->GetRandom().Next());
        Engine::Vector3 scatter = InsideUnitSphere(enemy->GetRandom());
        // The vertical part of the scatter is dropped, so pieces appear at the enemy's own height,
        // at most 1 unit away.
        object->GetTransform().SetPosition({origin.x + scatter.x, origin.y, origin.z + scatter.z});
        piece->Setup();
        // Listeners hear of the piece after its setup but before it has a target or may move.
        onSplitCreateAi.Raise(piece);
        float delay = Toolkit::RandomExtensions::MinMax(enemy->GetRandom(), 0.01f, 0.1f);
        if (manager && manager->IsActiveAndEnabled()) {
            manager->StartManagedRoutine(WakePiece(Engine::HandleOf(piece), target, delay));
        } else {
            // With no active manager to run the wait, the piece wakes at once; the delay was drawn
            // anyway, so later pieces get the same random values either way.
            piece->SetTarget(target.Get());
            piece->SetCanMove(true);
            object->SetActive(true);
        }
    }
}

} // namespace Wavecity
