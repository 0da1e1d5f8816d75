/*
 * Fills a stage with enemies in timed waves and spawns the final boss. Setup has to come first: it
 * stores the player and position logic and draws one race per group. StartStage then clears the
 * field and starts wave 0, at once or after a delay. Update advances the waves and starts bursts
 * as coroutines, which turn race and difficulty into a template and end in SpawnAi. The
 * `managedTime` clock, which runs only while `Started` is set, times both waves and bursts.
 */
#include "enemies/AILevelSpawner.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "enemies/AISplitOnDeath.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/AIWorldRacesDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "health/CharacterTarget.h"
#include "health/Damageable.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/RandomExtensions.h"

#include <algorithm>

namespace Wavecity {

void SpawningWave::Validate(Engine::FieldValidation& v) const {
    // A delay of 0 (or less) starts a continuous burst every frame, whatever the caps.
    if (!(continuousBurstDelay > 0)) v.Fail("continuousBurstDelay", "must be above 0");
    // Written as a negated comparison so that NaN is refused as well as 0 and negative values.
    if (!(duration > 0)) v.Fail("duration", "must be above 0");
}

void AiWavesDef::Validate(Engine::FieldValidation& v) const {
    // The running wave is read from this list: a stage must have at least one.
    if (waves.empty()) v.Fail("waves", "needs at least one wave");
}

void AILevelSpawner::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("spawnCont", spawnCont);
    v.Field("delayForFirstWaveAfterStage", delayForFirstWaveAfterStage);
}

AISpawnPositionLogic* AILevelSpawner::SpawnPositionLogic() const {
    // The logic is kept as a Component handle, so a destroyed one reads as null, and is cast back
    // to its interface here.
    return dynamic_cast<AISpawnPositionLogic*>(spawnPositionLogic.Get());
}

CharacterTarget* AILevelSpawner::GetPlayer() const {
    return player.Get();
}

Engine::SceneObject* AILevelSpawner::Container() {
    if (Engine::SceneObject* cont = spawnCont.Get()) return cont;
    return &Object();
}

void AILevelSpawner::Setup(int64_t worldIdx_, CharacterTarget* player_, Engine::TemplateRef bossPrefab_,
                           int32_t bossHp_, AISpawnPositionLogic* logic, const AIWorldRacesDef* worldRacesDef,
                           std::function<int32_t()> remining) {
    worldIdx = worldIdx_;
    player = Engine::HandleOf(player_);
    bossPrefab = bossPrefab_;
    bossHp = bossHp_;
    spawnPositionLogic = Engine::HandleOf(dynamic_cast<Engine::Component*>(logic));
    reminingToKillDelegate = std::move(remining);
    InitRaces(worldRacesDef);
    // Keeps Update idle until a first wave is started, whatever wave was running before.
    Started = false;
    FinalBossSpawned = false;
    bossMissingReported = false;
    CurrentWaveIdx = -1;
    managedTime = 0;
}

void AILevelSpawner::InitRaces(const AIWorldRacesDef* raceDef) {
    Engine::Log::Info("Init Races");
    racesDrawn.clear();
    if (raceDef) {
        for (size_t i = 0; i < raceDef->racesGroup.size(); ++i) {
            const AIRaceGroup& group = raceDef->racesGroup[i];
            // The first group with an id wins; later ones are reported and skipped.
            if (racesDrawn.contains(group.groupId)) {
                Engine::Log::Error("Duplicate race group id {} in world {}", group.groupId, worldIdx);
                continue;
            }
            if (group.racePool.empty()) {
                // Refused at load; a group built in code may still be empty.
                Engine::Log::Error("Race group {} has no race in world {}", group.groupId, worldIdx);
                continue;
            }
            // The race is drawn once per group and kept until the next Setup, so every burst that
            // names this group gets the same race.
            const std::string& race = Toolkit::RandomExtensions::ListElem(random, group.racePool);
            racesDrawn[group.groupId] = race;
            Engine::Log::Info("Race #{} = {}", i, race);
        }
    }
    if (racesDrawn.empty()) Engine::Log::Error("No ai race defined for worldIdx {}", worldIdx);
}

void AILevelSpawner::StartStage(const AiWavesDef* waves, bool useDelay) {
    // Only the pointer is kept, and `CurrentWave` and the burst routines point into the same
    // definition, so it must outlive the stage.
    wavesDef = waves;
    StopAllRoutines();
    // Stopped routines never reach their own decrement, so the count is reset by hand.
    pendingBursts = 0;
    ClearAis();
    if (!waves) return;
    if (waves->waves.empty()) {
        Engine::Log::Error("A stage of world {} has no wave", worldIdx);
        return;
    }
    if (useDelay) {
        StartRoutine(DelayedFirstWave(delayForFirstWaveAfterStage));
    } else {
        SetWaveIdx(0);
        Started = true;
    }
}

Engine::Routine AILevelSpawner::DelayedFirstWave(float delay) {
    co_await Engine::WaitForSeconds(delay);
    SetWaveIdx(0);
    Started = true;
}

// Ends the spawning only; enemies already alive stay.
void AILevelSpawner::Stop() {
    StopAllRoutines();
    pendingBursts = 0;
    Started = false;
}

void AILevelSpawner::SetWaveIdx(int32_t idx, bool) {
    if (!wavesDef || wavesDef->waves.empty()) return;
    CurrentWaveIdx = idx;
    size_t last = wavesDef->waves.size() - 1;
    // Past the end the last wave is repeated: with 3 waves, index 5 uses entry 2, and a negative
    // index uses entry 0. `CurrentWaveIdx` keeps the unclamped number and goes on counting.
    CurrentWave = &wavesDef->waves[std::min(size_t(std::max(idx, 0)), last)];
    int32_t ceiling = 300;
    if (const CoreDef* core = GetCoreDef()) ceiling = core->aiSpawningDef.maxBurstAis;
    StartRoutine(BurstRoutine(&CurrentWave->firstBurst, ceiling, 0));
    // Both clocks restart, so the wave's first continuous burst comes a full delay after the wave
    // begins, on top of `firstBurst`.
    currentWaveStartTime = lastSpawn = managedTime;
}

void AILevelSpawner::Update() {
    if (!Started || !CurrentWave) return;
    managedTime += GetTime().DeltaTime();
    // The new wave starts from the current time, so any overshoot of the old wave is not carried
    // over.
    if (CurrentWave->duration <= managedTime - currentWaveStartTime) SetWaveIdx(CurrentWaveIdx + 1);
    // `lastSpawn` is not moved here but by SpawnAi, and only when it gets past its caps.
    if (CurrentWave->continuousBurstDelay < managedTime - lastSpawn) {
        int32_t ceiling = 200;
        if (const CoreDef* core = GetCoreDef()) ceiling = core->aiSpawningDef.maxAis;
        StartRoutine(BurstRoutine(&CurrentWave->continuousBurst, ceiling, 0));
    }
}

Engine::Routine AILevelSpawner::BurstRoutine(const AIBurstDef* burst, int32_t ceiling, float wait) {
    ++pendingBursts;
    co_await Engine::WaitForSeconds(wait);
    for (const AIRaceBurstDef& race : burst->races) {
        // A race that cannot be resolved is skipped, and the rest of the burst still spawns.
        const Engine::ObjectTemplate* prefab = GetAIFromBurstRace(race);
        if (!prefab) continue;
        int32_t count = Toolkit::RandomExtensions::MinMax(random, race.countMin, race.countMax);
        SpawnAi(prefab, count, false, ceiling, burst->overrideRadius);
    }
    // The floor of 0 guards against the count having been reset while bursts were pending.
    pendingBursts = std::max(pendingBursts - 1, 0);
}

// Resolves in two steps: the group id gives the race drawn for this world, then the first template
// whose root AI has that race and the wanted difficulty is taken. Either step failing logs an
// error and returns null.
const Engine::ObjectTemplate* AILevelSpawner::GetAIFromBurstRace(const AIRaceBurstDef& burstRace) {
    auto drawn = racesDrawn.find(burstRace.raceGroupId);
    if (drawn == racesDrawn.end()) {
        Engine::Log::Error("AIRaceBurstDef required raceGroupId {} undefined in the worldIdx {}",
                           burstRace.raceGroupId, worldIdx);
        return nullptr;
    }
    if (const CoreDef* core = GetCoreDef())
        for (const Engine::TemplateRef& prefab : core->allAis) {
            if (!prefab) continue;
            const Engine::SceneObject* root = prefab->Root().Get();
            const AI* ai = root ? root->GetComponent<AI>() : nullptr;
            if (ai && ai->raceId == drawn->second && ai->difficulty == burstRace.difficulty)
                return prefab.Get();
        }
    Engine::Log::Error("Failed to find ai with raceId {} and difficulty {} in the worldIdx {}", drawn->second,
                       burstRace.difficulty, worldIdx);
    return nullptr;
}

const std::vector<DistanceToPoint>* AILevelSpawner::Constraints(std::optional<float> overrideRadius) {
    // Null means no constraint. Otherwise the result points to a member that the next call
    // overwrites, so it has to be used at once.
    if (!overrideRadius || !(*overrideRadius > 0)) return nullptr;
    CharacterTarget* p = player.Get();
    constraints.clear();
    constraints.push_back({*overrideRadius, p ? p->GetTransform().Position() : Engine::Vector3::Zero()});
    return &constraints;
}

int32_t AILevelSpawner::SpawnAi(const Engine::ObjectTemplate* prefab, int32_t count, bool boss, int32_t max,
                                std::optional<float> overrideRadius) {
    AIManager* manager = AIManager::Instance();
    if (!boss) {
        int32_t live = manager ? manager->Count() : 0;
        // Leaving here keeps `lastSpawn` unchanged, so an overdue continuous burst is tried again
        // on following frames and fills the gap once there is room. The cap is tested once per
        // batch: 199 alive with a max of 200 still allows a batch of 10.
        if (live >= max) return 0;
        // Keeps the number alive from growing once it covers the kills still needed.
        if (reminingToKillDelegate && live >= reminingToKillDelegate()) return 0;
    }
    AISpawnPositionLogic* logic = SpawnPositionLogic();
    if (!prefab || !logic) {
        if (prefab)
            Engine::Log::ErrorIn(Object().Path(), "No spawn position logic: nothing spawned");
        else
            Engine::Log::ErrorIn(Object().Path(), "No enemy template to spawn");
        // Counted as a spawn, so a continuous burst that fails here waits out its delay before it
        // repeats the error.
        lastSpawn = managedTime;
        return 0;
    }
    const AI* prototypeAi = prefab->Root() ? prefab->Root()->GetComponent<AI>() : nullptr;
    const int32_t groupSizeMax = prototypeAi ? prototypeAi->spawnGroupSizeMax : 0;
    CharacterTarget* target = player.Get();

    Engine::Vector3 spawnPoint = logic->GetAiSpawnPos(random, Constraints(overrideRadius));
    int32_t group = 0;
    int32_t spawned = 0;
    for (int32_t i = 0; i < count; ++i) {
        Engine::Vector3 position = spawnPoint;
        // The first of a group stands exactly on the spawn point; the others are shifted slightly
        // so that they do not share one position.
        if (group >= 1) {
            position.x += Toolkit::RandomExtensions::MinMax(random, -0.1f, 0.01f);
            position.z += Toolkit::RandomExtensions::MinMax(random, -0.1f, 0.01f);
        }
        Engine::SceneObject* object = Toolkit::PoolsManager::InstantiatePrefab(
            *prefab, Container(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
        if (!object) break;
        // Sets the world position, so the container's own transform does not shift the enemy, and
        // does so before the object is activated.
        object->GetTransform().SetPosition(position);
        AI* ai = object->GetComponent<AI>();
        if (!ai) {
            Engine::Log::ErrorIn(prefab->Id(), "An enemy template without AI was spawned; it is dropped");
            Toolkit::PoolsManager::ReleaseObject(object);
            break;
        }
        // Seeded before it wakes, so that even its first draws come from the run's sequence.
        ai->SeedRandom(random.Next());
        object->SetActive(true);
        ai->Setup();
        ai->SetTarget(target);
        ai->SetCanMove(true);
        if (boss) {
            ai->finalBoss = true;
            Engine::Vector3 c = target ? target->GetTransform().Position() : Engine::Vector3::Zero();
            const CoreDef* core = GetCoreDef();
            bossConstraints.clear();
            // The boss's ordinary spawn point is replaced by one found with two constraints, one
            // centred on an offset from the target and one on the target itself. Without a target
            // both are centred from the world origin.
            bossConstraints.push_back({0, c + (core ? core->specialBossSpawnDp : Engine::Vector3::Zero())});
            bossConstraints.push_back({core ? core->specialBoss_MAP_LD_SpawnMinDistance : 0, c});
            object->GetTransform().SetPosition(logic->GetAiSpawnPos(random, &bossConstraints));
            // Comes after Setup(), so the boss's own hit points are the last ones set.
            if (Damageable* health = ai->GetDamageable()) health->SetupHp(bossHp);
        }
        // Raised once the enemy is placed, targeted and, for a boss, given its hit points, so
        // listeners see it ready.
        onSpawnAi.Raise(ai);
        RegisterSplit(ai);
        ++spawned;
        ++group;
        // `group` has already been incremented, so a maximum of 0 gives each enemy its own point,
        // and a maximum of 3 puts four on one point before a new one is drawn.
        if (group > groupSizeMax) {
            spawnPoint = logic->GetAiSpawnPos(random, Constraints(overrideRadius));
            group = 0;
        }
    }
    lastSpawn = managedTime;
    return spawned;
}

void AILevelSpawner::RegisterSplit(AI* ai) {
    AISplitOnDeath* split = ai->GetComponent<AISplitOnDeath>();
    if (!split) return;
    // Each piece is announced like a spawned enemy and registered in turn, so pieces that split
    // again are covered too. Pieces do not pass through SpawnAi, so its caps do not apply to them.
    split->onSplitCreateAi.Subscribe(this, [this](AI* piece) {
        onSpawnAi.Raise(piece);
        RegisterSplit(piece);
    });
}

void AILevelSpawner::SpawnBoss() {
    if (FinalBossSpawned) return;
    if (!bossPrefab) {
        // The level's boss pool gave nothing: there is no final boss to kill. Reported once; the
        // run decides how such a level ends (onFinalBossMissing).
        if (!bossMissingReported) {
            bossMissingReported = true;
            Engine::Log::Error("No final boss template for worldIdx {}: no boss is spawned", worldIdx);
            onFinalBossMissing.Raise();
        }
        return;
    }
    // Has to come before the spawn, or the boss would be cleared along with the others.
    if (const CoreDef* core = GetCoreDef(); core && core->bossClearLevel) ClearAis();
    // The max of 0 has no effect, because SpawnAi skips its caps for a boss.
    SpawnAi(bossPrefab.Get(), 1, true, 0, std::nullopt);
    FinalBossSpawned = true;
}

void AILevelSpawner::ClearAis() {
    AIManager* manager = AIManager::Instance();
    if (!manager) return;
    // Destruction waits for the end of the frame, so the list holds still during the walk.
    for (size_t i = 0; i < manager->allAis.size(); ++i) {
        AI* ai = manager->allAis[i];
        // Enemies already on their way out are still listed until the frame ends, and must not be
        // destroyed twice.
        if (ai->Object().IsDestroying()) continue;
        if (Damageable* health = ai->GetDamageable())
            health->ForceDestroy(true);
        else
            ai->Object().Destroy();
    }
}

} // namespace Wavecity
