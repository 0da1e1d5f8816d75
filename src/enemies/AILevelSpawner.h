#pragma once
// Turns the waves of the current stage into enemies over time. Waves follow each other on the
// spawner's own clock; each opens with a first burst, then repeats a continuous burst at a fixed
// interval. Bursts name race groups, resolved to the race drawn for the level at Setup. A global
// ceiling and the kills still needed in the stage hold the number of live enemies down. The spawner
// also places the level's final boss.
#include "enemies/AISpawnPositionLogic.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/defs/AiWavesDef.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class AI;
class CharacterTarget;
struct AIWorldRacesDef;
struct AiSpawningDef;

class AILevelSpawner : public CoreBehaviour {
    WAVECITY_COMPONENT(AILevelSpawner)
public:
    // ---- set in the scene
    // Parent of spawned enemies; this object when empty.
    Engine::ObjectHandle spawnCont;
    // Wait before the first wave of every stage after the first.
    float delayForFirstWaveAfterStage = 1;

    // Raised for every enemy this spawner creates, split pieces included.
    Engine::Event<AI*> onSpawnAi;
    // Raised once per level when the final boss is due but the level has no boss template.
    Engine::Event<> onFinalBossMissing;

    // ---- state
    bool Started = false;
    int32_t CurrentWaveIdx = -1;
    const SpawningWave* CurrentWave = nullptr;
    float managedTime = 0;
    const AiWavesDef* wavesDef = nullptr;
    int64_t worldIdx = 0;
    Engine::TemplateRef bossPrefab;
    int32_t bossHp = 0;
    float currentWaveStartTime = 0;
    std::function<int32_t()> reminingToKillDelegate;
    float lastSpawn = -1;
    bool FinalBossSpawned = false;
    // Race group id -> drawn race id.
    std::map<std::string, std::string> racesDrawn;

    float CurrentWaveDuration() const { return managedTime - currentWaveStartTime; }
    AISpawnPositionLogic* SpawnPositionLogic() const;
    CharacterTarget* GetPlayer() const;

    // ---- operations
    // `spawnPositionLogic` must be a component (one of the two logics).
    void Setup(int64_t worldIdx, CharacterTarget* player, Engine::TemplateRef bossPrefab, int32_t bossHp,
               AISpawnPositionLogic* spawnPositionLogic, const AIWorldRacesDef* worldRacesDef,
               std::function<int32_t()> reminingToKillDelegate);
    void StartStage(const AiWavesDef* waves, bool useDelay);
    void Stop();
    void SpawnBoss();
    // Hard-destroys every live enemy: no kill is counted.
    void ClearAis();
    // Spawns `count` enemies of one template around one spawn point per group. The caps (not for
    // the boss) are tested once per call. Returns the number spawned.
    int32_t SpawnAi(const Engine::ObjectTemplate* prefab, int32_t count, bool boss, int32_t max,
                    std::optional<float> overrideRadius);
    void SetWaveIdx(int32_t idx, bool useDelay = false);
    void InitRaces(const AIWorldRacesDef* raceDef);
    // The template of the race drawn for the burst's group at its difficulty, or null (logged).
    const Engine::ObjectTemplate* GetAIFromBurstRace(const AIRaceBurstDef& burstRace);

    // Burst routines started and not yet finished (tests, debug display).
    int32_t PendingBursts() const { return pendingBursts; }
    // The generator of race and count draws; reseeding makes a level's enemies repeat (tests).
    void SetSeed(int32_t seed) { random = Toolkit::Random(seed); }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    Engine::Routine BurstRoutine(const AIBurstDef* burst, int32_t ceiling, float wait);
    Engine::Routine DelayedFirstWave(float delay);
    void RegisterSplit(AI* ai);
    const std::vector<DistanceToPoint>* Constraints(std::optional<float> overrideRadius);
    Engine::SceneObject* Container();

    Toolkit::Random random;
    Engine::ComponentHandle<CharacterTarget> player;
    Engine::ComponentHandle<Engine::Component> spawnPositionLogic;
    std::vector<DistanceToPoint> constraints;     // scratch of SpawnAi
    std::vector<DistanceToPoint> bossConstraints; // scratch of the boss placement
    int32_t pendingBursts = 0;
    bool bossMissingReported = false;
};

} // namespace Wavecity
