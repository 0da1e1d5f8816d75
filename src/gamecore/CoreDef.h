#pragma once
// The core definition of a run: its tuning, and the definitions and templates it points to.
#include "engine/assets/Asset.h"
#include "engine/math/Vector.h"
#include "gamecore/defs/AIDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "gamecore/defs/ChestsDef.h"
#include "gamecore/defs/CoreCurrenciesDef.h"
#include "gamecore/defs/GroundGenerationDef.h"
#include "gamecore/defs/ItemsDef.h"
#include "gamecore/defs/PetsDef.h"
#include "gamecore/defs/PlayerDef.h"
#include "gamecore/defs/ProgressionDef.h"
#include "publisher/AdsConfiguration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

class SpecialAttackDef;

class CoreDef : public Engine::Asset {
public:
    WAVECITY_ASSET(CoreDef)

    // ---- definitions it points to
    Engine::AssetRef<PlayerDef> player;
    Engine::AssetRef<AIDef> aiDef;
    AiSpawningDef aiSpawningDef;
    ChestsDef chestDef;
    ChestsDef chestDefV2;
    CoreCurrenciesDef currencies;
    GroundGenerationDef ground;
    Engine::AssetRef<ProgressionDef> progression;
    // Interstitial pacing per level range.
    Engine::AssetRef<AdsConfiguration> adsConfiguration;
    // Pet tuning.
    PetsDef pets;

    // ---- enemies and boss
    // Every enemy template, for lookups by race.
    std::vector<Engine::TemplateRef> allAis;
    Engine::TemplateRef fxWarnSpawnAI;
    bool bossClearLevel = false;
    Engine::Vector3 specialBossSpawnDp;
    float specialBoss_MAP_LD_SpawnMinDistance = 0;
    // Extra enemies allowed beyond a stage's kill count.
    int32_t endStageAddAi = 0;

    // ---- stages, sections and the end of a run
    float sectionEndingDuration = 0.5f;
    float sectionTransitionDuration = 1;
    Engine::TemplateRef transitionZoneInfinitePrefab;
    Engine::TemplateRef transitionChest;
    Engine::TemplateRef finalCopter;
    Engine::TemplateRef mapPrefab;
    std::vector<Engine::TemplateRef> mapParts;
    // Chance out of 100 that a map part is tried at a ground position.
    float mapPartSpawnChance = 0;

    // ---- revive
    float maxRespawnDuration = 1;
    float respawnProtectionDuration = 0.5f;
    float respawnWaveRatio = 0.25f;
    // The special attack released at a revive.
    Engine::AssetRef<SpecialAttackDef> respawnAttack;
    // In-run items, with the base items every run starts with.
    ItemsDef itemsDef;

    // ---- pickups
    float autoPickupDelay = 0;
    float autoPickupDistance = 0;
    float maxBuffPerLevel = 0;
    float popBuffInPickupChance = 0;
    Engine::TemplateRef xpPickupPrefab;
    Engine::TemplateRef chestPickupPrefab;

    // ---- interface
    std::string coinSprite;

    // The level definition of a level index: levels are laid end to end, each covering `levelCount`
    // indices, the last one every index beyond; a negative index gives the first. Null only when the
    // progression holds no level (which loading refuses).
    const LevelDef* GetLevel(int64_t index) const;
    const ProgressionDef* GetProgression() const { return progression.Get(); }
    const AiSpawningDef& GetAiSpawningDef() const { return aiSpawningDef; }
    // `chestDefV2` while FEAT_CHEST_POOL_V2 is active, else `chestDef`.
    const ChestsDef& GetChestsDef() const;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Validate(Engine::FieldValidation& v) const override;
};

// The block lookup of GetLevel over any list of records with a `levelCount`: index of the record that
// covers `index`, -1 for an empty list.
template <typename List>
int64_t LevelBlockIndex(const List& list, int64_t index) {
    int32_t sum = 0;
    int64_t current = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (index < sum) break;
        current = int64_t(i);
        sum += list[i].levelCount;
    }
    if (current < 0 && !list.empty()) current = 0;
    return current;
}

} // namespace Wavecity
