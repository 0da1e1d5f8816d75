/*
 * Places pickups and keeps their handles in allPickup until they are caught or cleared. Both
 * template overloads of SpawnPickup end in Place; the kill-drop overload first settles a count,
 * then rolls for a buff and spawns once per unit. Drop draws come from the run's generator, which
 * PrepareRun or Setup must set first. The loot ratio scales drops and follows the calls of the
 * buffs handler this object is registered with.
 */
#include "run/pickups/PickupsController.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/Pickup.h"
#include "player/Player.h"
#include "player/progress/PickupAutoCatcher.h"
#include "player/progress/PickupCatcher.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Wavecity {

namespace {
constexpr float kTwoPi = 6.2831855f;
}

PickupCatcher* PickupsController::Catcher() const {
    return catcher.Get();
}
BuffsHandler* PickupsController::Buffs() const {
    return buffsHandler.Get();
}

void PickupsController::PrepareRun(Toolkit::Random& runRandom) {
    random = &runRandom;
    // Must come before the handle is reset: afterwards the old handler could no longer be reached
    // and would go on reporting its buffs here.
    if (BuffsHandler* previous = buffsHandler.Get()) previous->UnRegisterListener(this);
    catcher.Reset();
    buffsHandler.Reset();
    lootRatio = 1;
    spawnedBuff = 0;
    buffsLootPool.clear();
}

void PickupsController::Setup(Toolkit::Random& runRandom, Player& player) {
    Setup(runRandom, player.pickupCatcher.Get(), player.buffsHandler.Get());
}

void PickupsController::Setup(Toolkit::Random& runRandom, PickupCatcher* pickupCatcher,
                              BuffsHandler* handler) {
    random = &runRandom;
    catcher = Engine::ComponentHandle<PickupCatcher>(pickupCatcher);
    // A handler that stays the same keeps its registration, and registering again below adds no
    // second entry.
    if (BuffsHandler* previous = buffsHandler.Get(); previous && previous != handler)
        previous->UnRegisterListener(this);
    buffsHandler = Engine::ComponentHandle<BuffsHandler>(handler);
    if (handler) handler->RegisterListener(this);
    // A loot buff carried over from the last run sets the ratio again when the handler's Go
    // replays its pending buffs.
    lootRatio = 1;
    buffsLootPool.clear();
    if (handler && handler->PendingData())
        for (const BuffDef* buff : handler->PendingData()->availableBuffs)
            if (buff) buffsLootPool.emplace_back(buff->pickupPrefab, buff->lootRandomWeight);
    spawnedBuff = 0;
    // Pickups the sections placed before the character existed wait for its catcher.
    BindAutoCatchers();
}

// Rebinds only auto-catchers whose catcher differs from the current one; pickups already destroyed
// or without an auto-catcher are passed over.
void PickupsController::BindAutoCatchers() {
    PickupCatcher* current = catcher.Get();
    for (const auto& handle : allPickup)
        if (Pickup* p = handle.Get())
            if (PickupAutoCatcher* auto_ = p->GetComponent<PickupAutoCatcher>())
                if (auto_->catcher.Get() != current) auto_->Setup(current);
}

// With a ratio of 1.5, a forced count of 3 gives 4.5 and so 4 pickups; a ratio of 0.5 on a count
// of 1 gives none.
int32_t PickupsController::ForcedDropCount(float ratio, int32_t forceCount) {
    const float p = ratio * float(forceCount);
    // Tested before the conversion, because turning a NaN or an out-of-range float into an integer
    // is undefined in C++.
    if (!std::isfinite(p) || p <= 0) return 0;
    // A product past the 32-bit range drops the largest count rather than wrapping into nonsense.
    if (p >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return int32_t(p);
}

void PickupsController::SpawnPickup(const Engine::Vector3& position, int32_t forceCount, float radius,
                                    Engine::SceneObject* parent, float dropRate, PickupType type) {
    if (!random) {
        Engine::Log::ErrorIn(Name(), "SpawnPickup before the pickups were set up for a run");
        return;
    }
    int32_t n = 0;
    // An unforced drop always uses one draw, even at a zero rate. With a ratio of 2 and a rate of
    // 0.3, the pickup falls when the draw is below 0.6.
    if (forceCount < 1) {
        const float r = Toolkit::RandomExtensions::MinMax(*random, 0.0f, 1.0f);
        if (r < lootRatio * dropRate) n = 1;
    } else {
        n = ForcedDropCount(lootRatio, forceCount);
    }
    if (n <= 0) return;

    Engine::TemplateRef prefab;
    if (const CoreDef* core = GetCoreDef()) {
        if (type == PickupType::PT_XP)
            prefab = core->xpPickupPrefab;
        else if (type == PickupType::PT_CHEST)
            prefab = core->chestPickupPrefab;
    }
    // Types without a template stop here, so they never reach the buff roll either.
    if (!prefab) return;

    for (int32_t i = 0; i < n; ++i) {
        // Each pickup of the drop brings its own buff roll, so a forced count of 4 can roll four
        // times. The roll draws before the pickup's scatter does; swapping the two would change
        // what a given generator state produces.
        RollBuff(position, radius, parent);
        SpawnPickup(prefab, parent, position, radius);
    }
}

// Relies on its caller having checked that the generator is set.
void PickupsController::RollBuff(const Engine::Vector3& position, float radius, Engine::SceneObject* parent) {
    const CoreDef* core = GetCoreDef();
    // With a cap of 3, rolls happen at counts 0, 1 and 2. Once the cap is reached, or with an
    // empty pool, nothing is drawn.
    if (!core || buffsLootPool.empty() || !(float(spawnedBuff) < core->maxBuffPerLevel)) return;
    const float r = Toolkit::RandomExtensions::MinMax(*random, 0.0f, 1.0f);
    if (!(r < core->popBuffInPickupChance)) return;
    // Counted before the template is drawn, so a won roll uses up one of the level's buffs even if
    // its entry has no template.
    ++spawnedBuff;
    // A won roll places a buff pickup from the run's pool where the enemy fell.
    const Engine::TemplateRef buffPrefab =
        Toolkit::RandomPoolUtils::DrawElementFromPool(*random, buffsLootPool);
    if (buffPrefab) SpawnPickup(buffPrefab, parent, position, radius);
}

Pickup* PickupsController::SpawnPickup(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                                       const Engine::Vector3& position, float randomRadius) {
    // The generator is needed only for scattering; with a radius of zero, a pickup can be placed
    // before the run is set up.
    if (randomRadius > 0 && !random) {
        Engine::Log::ErrorIn(Name(), "SpawnPickup before the pickups were set up for a run");
        return nullptr;
    }
    return Place(prefab, parent, position, randomRadius, random);
}

Pickup* PickupsController::SpawnPickup(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                                       const Engine::Vector3& position, float randomRadius,
                                       Toolkit::Random& scatterRandom) {
    return Place(prefab, parent, position, randomRadius, &scatterRandom);
}

// Common end of both template overloads. The pickup is listed only after the copy is known to hold
// a Pickup, so a null return leaves allPickup unchanged.
Pickup* PickupsController::Place(const Engine::TemplateRef& prefab, Engine::SceneObject* parent,
                                 const Engine::Vector3& position, float randomRadius,
                                 Toolkit::Random* scatter) {
    if (!prefab) return nullptr;
    if (!parent) parent = &Object();
    Engine::SceneObject* obj = Toolkit::PoolsManager::InstantiatePrefab(prefab, parent);
    if (!obj) return nullptr;
    Pickup* pickup = obj->GetComponent<Pickup>();
    if (!pickup) {
        Engine::Log::ErrorIn(obj->Name(), "Pickup template without a Pickup component");
        // Handed back so that the rejected copy does not stay under the parent.
        Toolkit::PoolsManager::ReleaseObject(obj);
        return nullptr;
    }
    Engine::Vector3 at = position;
    if (randomRadius > 0 && scatter) {
        // Two draws, angle then distance, move the pickup on the horizontal plane and keep its
        // height: angle 0 and distance 1.5 add 1.5 to x. Drawing the distance directly gathers
        // pickups towards the centre.
        const float a = Toolkit::RandomExtensions::MinMax(*scatter, 0.0f, kTwoPi);
        const float d = Toolkit::RandomExtensions::MinMax(*scatter, 0.0f, randomRadius);
        at = at + Engine::Vector3(std::cos(a) * d, 0, std::sin(a) * d);
    }
    obj->GetTransform().SetPosition(at);
    allPickup.emplace_back(pickup);
    if (pickup->allowAutoCatch) {
        PickupAutoCatcher* autoCatcher = obj->GetComponent<PickupAutoCatcher>();
        // A copy back from its pool already carries its auto-catcher: set it up again.
        if (!autoCatcher) autoCatcher = obj->AddComponent<PickupAutoCatcher>();
        // The catcher is still null for pickups placed between PrepareRun and Setup;
        // BindAutoCatchers supplies it later, finding them through allPickup.
        autoCatcher->Setup(catcher.Get());
    }
    return pickup;
}

int32_t PickupsController::Burst(const Pickup& spawner) {
    int32_t group = spawner.spawnGroupSizeMax;
    if (group < 1) {
        // Groups of nothing would never carry the quantity away.
        Engine::Log::ErrorIn(spawner.Object().Path(), "spawnGroupSizeMax must be at least 1 (was {})", group);
        group = 1;
    }
    Engine::SceneObject* parent = spawner.Object().Parent();
    const Engine::Vector3 at = spawner.GetTransform().Position();
    int32_t placed = 0;
    for (int32_t remaining = spawner.qty; remaining > 0;) {
        const int32_t qty = std::min(group, remaining);
        remaining -= qty;
        Pickup* p = SpawnPickup(spawner.toSpawn, parent, at, spawner.spawnRadius);
        // The next attempt would use the same template and settings, so the burst ends here and
        // returns what it has placed.
        if (!p) break;
        p->qty = qty;
        ++placed;
    }
    return placed;
}

// Does nothing for a null pickup or one no longer listed, so a repeated call is harmless.
void PickupsController::RemovePickup(Pickup* p) {
    if (!p) return;
    const Engine::ComponentHandle<Pickup> h(p);
    auto it = std::find(allPickup.begin(), allPickup.end(), h);
    if (it != allPickup.end()) allPickup.erase(it);
}

void PickupsController::StartBuff(const BuffDef& buff) {
    // The value replaces the ratio instead of multiplying it, which is why StopBuff can simply go
    // back to 1.
    if (buff.type == BuffType::BUFF_LOOT_CHANCES) lootRatio = buff.value;
}

void PickupsController::StopBuff(const BuffDef& buff) {
    if (buff.type == BuffType::BUFF_LOOT_CHANCES) lootRatio = 1;
}

void PickupsController::OnDestroy() {
    if (BuffsHandler* handler = buffsHandler.Get()) handler->UnRegisterListener(this);
}

} // namespace Wavecity
