#pragma once
// A marker that level sections may carry: the run hands it the character when play starts in the
// section. It has no periodic behaviour of its own.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Wavecity {

class CharacterTarget;

class BossSpawnAI : public Engine::Component {
    WAVECITY_COMPONENT(BossSpawnAI)
public:
    float spawnCooldown = 5;
    float radiusNearToPlayer = 5;
    float radiusSpawn = 10;
    float warningDelay = 1;
    int32_t numberOfAIsToSpawn = 1;
    Engine::TemplateRef forcePrefab;

    // Run time: the copy of spawnCooldown the run resets when play starts.
    float currentSpawnCooldown = 0;

    void Setup(CharacterTarget* player);
    CharacterTarget* GetPlayer() const;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::ComponentHandle<CharacterTarget> player;
};

} // namespace Wavecity
