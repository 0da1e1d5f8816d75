#pragma once
// The registry of a run's pickups: it places pickups (scatter, auto-catcher), decides what a killed
// enemy drops, and follows the loot buff. Set up at every warm-up; emptied by the run's clean-up.
//
// A warm-up calls PrepareRun(random) as soon as the run's generator exists, before any section is
// created, so that pickups placed by the sections' spawners never reach the previous run's generator
// or catcher; Setup(random, player) follows once the character exists and binds the catcher to
// every auto-catcher placed so far.
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/PickupType.h"
#include "stats/IBuffListener.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <vector>

namespace Toolkit {
class Random;
}

namespace Wavecity {

class BuffDef;
class BuffsHandler;
class Pickup;
class PickupCatcher;
class Player;

class PickupsController : public CoreBehaviour, public IBuffListener {
    WAVECITY_COMPONENT(PickupsController)
public:
    // A weighted buff pickup template.
    struct LootElem : Toolkit::RandomPoolElement<Engine::TemplateRef> {
        LootElem() = default;
        LootElem(Engine::TemplateRef prefab, int32_t w) : RandomPoolElement(prefab, w) {}
    };

    // The pickups placed in this run and not caught yet.
    std::vector<Engine::ComponentHandle<Pickup>> allPickup;
    // Multiplier of drop chances and forced drop counts; 1 at every set-up.
    float lootRatio = 1;
    std::vector<LootElem> buffsLootPool;
    // Buff rolls won in this run.
    int32_t spawnedBuff = 0;

    // Start of a warm-up, before the sections exist: keep the run's generator; forget the previous
    // run's catcher and buffs handler; the loot ratio and buff count start over. Draws nothing.
    void PrepareRun(Toolkit::Random& random);
    // Once the character exists: keep the generator, its catcher and buffs handler, listen to its
    // buffs, rebuild the buff pool from its pending buffs and bind the catcher to the auto-catchers
    // already placed.
    void Setup(Toolkit::Random& random, Player& player);
    void Setup(Toolkit::Random& random, PickupCatcher* pickupCatcher, BuffsHandler* handler);

    // The drop of a killed enemy at `position`: `forceCount` pickups (times the loot ratio), or with
    // no forced count one pickup at the chance `dropRate` (times the loot ratio). Only experience and
    // chest drops have a template.
    void SpawnPickup(const Engine::Vector3& position, int32_t forceCount, float radius,
                     Engine::SceneObject* parent, float dropRate, PickupType type);
    // Places one pickup of `prefab` under `parent` at `position`, scattered within `randomRadius`
    // with the run's generator. Null when the template is unset or has no Pickup.
    Pickup* SpawnPickup(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                        const Engine::Vector3& position, float randomRadius);
    // The same with the scatter drawn from `scatterRandom` (a section's spawner uses its own).
    Pickup* SpawnPickup(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                        const Engine::Vector3& position, float randomRadius, Toolkit::Random& scatterRandom);
    // A caught PT_PICKUP_SPAWNER pickup bursts: pickups of its `toSpawn` template under its parent at
    // its position, scattered within its `spawnRadius`, carrying its quantity in groups of at most
    // `spawnGroupSizeMax` (25 in groups of 10: 10, 10 and 5). A quantity of 0 or less places nothing.
    // Returns the number placed.
    int32_t Burst(const Pickup& spawner);
    // The pickup was caught.
    void RemovePickup(Pickup* p);
    // Forgets every pickup (the objects go with the run's container).
    void Clear() { allPickup.clear(); }

    // How many pickups a forced drop gives: lootRatio x forceCount truncated, none for a product
    // that is not finite or not positive, the largest 32-bit count for one beyond it.
    static int32_t ForcedDropCount(float ratio, int32_t forceCount);

    // The loot buff changes the loot ratio while it runs.
    void StartBuff(const BuffDef& buff) override;
    void StopBuff(const BuffDef& buff) override;

    Toolkit::Random* RunRandom() const { return random; }
    PickupCatcher* Catcher() const;
    BuffsHandler* Buffs() const;

protected:
    void OnDestroy() override;

private:
    void RollBuff(const Engine::Vector3& position, float radius, Engine::SceneObject* parent);
    void BindAutoCatchers();
    Pickup* Place(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                  const Engine::Vector3& position, float randomRadius, Toolkit::Random* scatter);

    // The run's generator: owned by the run controller, replaced at every warm-up (PrepareRun).
    Toolkit::Random* random = nullptr;
    Engine::ComponentHandle<PickupCatcher> catcher;
    Engine::ComponentHandle<BuffsHandler> buffsHandler;
};

} // namespace Wavecity
