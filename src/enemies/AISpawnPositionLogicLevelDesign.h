#pragma once
// Spawn positions on hand-designed maps: only the valid ground tiles of the current section, chosen
// among those at a suitable distance from the character. The candidates are kept sorted by distance
// to the character, refreshed twice a second.
#include "enemies/AISpawnPositionLogic.h"
#include "engine/scene/Routine.h"
#include "gamecore/CoreBehaviour.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class CharacterTarget;
struct AiSpawningDef;

class AISpawnPositionLogicLevelDesign : public CoreBehaviour, public AISpawnPositionLogic {
    WAVECITY_COMPONENT(AISpawnPositionLogicLevelDesign)
public:
    // How many candidate tiles the distance filters keep at least.
    int32_t minSpawnPositions = 3;
    // Valid tile positions of the current section.
    std::vector<Engine::Vector3> allSpawnPositions;
    // allSpawnPositions sorted by distance to the character, refreshed every 0.5 s.
    std::vector<Engine::Vector3> elligibleSpawnPositionsSorted;

    void Setup(CharacterTarget* player);
    CharacterTarget* GetPlayer() const;
    void SetElligibleSpawnPositions(const std::vector<Engine::Vector3>& positions);

    // With no candidate at all (a section without valid tiles) the normal spawn distance around the
    // character is used instead, as on open ground.
    Engine::Vector3 GetAiSpawnPos(Toolkit::Random& random,
                                  const std::vector<DistanceToPoint>* distanceToPoints) override;
    void Stop() override;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Routine RefreshRoutine();
    void SortCandidates();
    Engine::Vector3 FallbackAroundCharacter(Toolkit::Random& random);
    const AiSpawningDef* SpawningDef();

    Engine::ComponentHandle<CharacterTarget> player;
    Engine::RoutineHandle refresh;
    std::vector<Engine::Vector3> candidates; // scratch of GetAiSpawnPos
};

} // namespace Wavecity
