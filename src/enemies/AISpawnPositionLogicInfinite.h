#pragma once
// Spawn positions on open, endless ground: a circle around the character, kept inside a box around it.
#include "enemies/AISpawnPositionLogic.h"
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class CharacterTarget;
struct AiSpawningDef;

class AISpawnPositionLogicInfinite : public CoreBehaviour, public AISpawnPositionLogic {
    WAVECITY_COMPONENT(AISpawnPositionLogicInfinite)
public:
    void Setup(CharacterTarget* player);
    CharacterTarget* GetPlayer() const;

    Engine::Vector3 GetAiSpawnPos(Toolkit::Random& random,
                                  const std::vector<DistanceToPoint>* distanceToPoints) override;
    void Stop() override {}

private:
    const AiSpawningDef* SpawningDef();
    Engine::ComponentHandle<CharacterTarget> player;
};

} // namespace Wavecity
