#pragma once
// The registry of live enemies. It drives their per-frame and per-physics-step updates from one loop
// each, so that the run controller can freeze or release every enemy with one switch.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "toolkit/features/UniqueInstance.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class AI;

// What enemies undergo or do, as the run's counters hear it.
enum class EnemyMoment : int32_t { FREEZE, STUN, SLOW, MAP_PART_SMASHED };

class AIManager : public Toolkit::UniqueInstance<AIManager> {
    WAVECITY_COMPONENT(AIManager)
public:
    // Live enemies in registration order. Enemies unregister themselves when they are destroyed.
    std::vector<AI*> allAis;
    // While true, enemies are updated each frame and each physics step.
    bool CanUpdate = false;

    // Layer mask of "Enemy", set when the manager wakes; explosions use it to find enemies.
    uint32_t AiLayer() const { return aiLayer; }

    // Appends (no duplicate test).
    void Register(AI* ai);
    // Removes the first occurrence.
    void UnRegister(AI* ai);
    // Runs every enemy's frame update now, whatever CanUpdate says.
    void ForceUpdate();
    // Forgets every enemy and stops updating.
    void Clear();
    int32_t Count() const { return int32_t(allAis.size()); }

    // Raised for every freeze, stun and slow an enemy takes and every map part an enemy smashes.
    Engine::Event<EnemyMoment> onMoment;
    // Raises onMoment on the scene's manager, if there is one.
    static void Report(EnemyMoment moment);

    // Routines that must outlive the enemy that started them (split pieces waking up) run here.
    Engine::RoutineHandle StartManagedRoutine(Engine::Routine routine) {
        return StartRoutine(std::move(routine));
    }

protected:
    void AwakeInstance() override;
    void Update() override;
    void FixedUpdate() override;

private:
    uint32_t aiLayer = 0;
};

} // namespace Wavecity
