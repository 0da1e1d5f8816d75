#pragma once
// A level (a world of the meta game) and its stages.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"
#include "gamecore/defs/AIWorldRacesDef.h"
#include "gamecore/defs/AiWavesDef.h"
#include "gamecore/defs/WorldRewardsDef.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

class AmbianceDef;

// A weighted section difficulty; compared with Section::difficulty.
struct DifficultyPoolElem : Toolkit::RandomPoolElement<int32_t> {
    using RandomPoolElement::RandomPoolElement;
};

struct StageDef {
    // Kills that complete the stage.
    int32_t aiKillCount = 0;
    // The enemy waves of the stage.
    Engine::AssetRef<AiWavesDef> wavesDef;

    void VisitFields(Engine::FieldVisitor& v);
};

struct LevelDef {
    // How many consecutive level indices this definition covers (see CoreDef::GetLevel).
    int32_t levelCount = 1;
    // Candidate ambiances; one is drawn per warm-up.
    std::vector<Engine::AssetRef<AmbianceDef>> ambiances;
    // The stages in order; their count is also the number of sections of a generated level.
    std::vector<StageDef> stages;
    // Enemy races of this world.
    AIWorldRacesDef ais;
    // Final boss templates; one is drawn per warm-up.
    std::vector<Engine::TemplateRef> bossPool;
    int32_t bossHp = 100;
    // City currency granted when the final boss dies.
    int32_t gameCityCurRewards = 100;
    // The world's city: the id of its template (loaded by the city, above the run); the template's
    // root name is the city id.
    std::string city;
    // Weighted difficulties of generated sections; the alternative pool, when not empty, serves every
    // odd section position.
    std::vector<DifficultyPoolElem> randomDiffPool;
    std::vector<DifficultyPoolElem> randomDiffPoolAlt;
    // When not empty, the level's sections are exactly these, in this order.
    std::vector<Engine::TemplateRef> forcedSections;
    // Display name of the world, for menus and logs.
    std::string displayName;
    // Granted along the progress of the world's city.
    WorldRewardsDef rewards;

    void VisitFields(Engine::FieldVisitor& v);
    // A level without stages would start none and never end.
    void Validate(Engine::FieldValidation& v) const;
};

} // namespace Wavecity
