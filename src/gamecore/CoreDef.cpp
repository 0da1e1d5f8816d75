/*
 * Lists the fields of the core, progression, level and stage definitions for visitors, checks some
 * of them, and answers lookups over them. A level lookup goes from the core definition through its
 * progression to one record of the level list. Feature flags are read at the moment of the call,
 * so the section list and the chest definition can differ between two calls.
 */
#include "gamecore/CoreDef.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/RunFeatures.h"
#include "gamecore/TemplateChecks.h"

#include <fmt/format.h>

namespace Wavecity {

void StageDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("aiKillCount", aiKillCount, Engine::FieldRule::Range(1, 1e6));
    v.Field("wavesDef", wavesDef);
}

void LevelDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("displayName", displayName);
    v.Field("levelCount", levelCount);
    v.Field("ambiances", ambiances);
    v.Field("stages", stages);
    v.Field("ais", ais);
    v.Field("bossPool", bossPool);
    v.Field("bossHp", bossHp, Engine::FieldRule::Range(1, 1e9));
    v.Field("gameCityCurRewards", gameCityCurRewards);
    v.Field("city", city);
    v.Field("randomDiffPool", randomDiffPool);
    v.Field("randomDiffPoolAlt", randomDiffPoolAlt);
    v.Field("forcedSections", forcedSections);
    v.Field("rewards", rewards);
}

void LevelDef::Validate(Engine::FieldValidation& v) const {
    if (stages.empty()) v.Fail("stages", "a level needs at least one stage");
}

const std::vector<Engine::TemplateRef>& ProgressionDef::Sections() const {
    return Sections(RunFeatures::IsActive(RunFeatures::MapLevelDesign));
}

void ProgressionDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("levels", levels);
    v.Field("initialSection", initialSection);
    v.Field("finalSection", finalSection);
    // Both section lists are visited whatever the flag says, because the choice between them is
    // made when Sections is called.
    v.Field("sections", sections);
    v.Field("sectionsDesigned", sectionsDesigned);
}

void ProgressionDef::Validate(Engine::FieldValidation& v) const {
    if (levels.empty()) v.Fail("levels", "the progression needs at least one level");
}

// With levelCount 3 and 2, indices 0 to 2 give the first record and 3 onwards the second. Index 4
// passes the running sums 0 and 3, so the loop ends on the second; index -1 stops before the first
// record and is raised to it. The result points into the progression's own list, so it must not
// outlive that list or a change to its size.
const LevelDef* CoreDef::GetLevel(int64_t index) const {
    const ProgressionDef* p = progression.Get();
    if (!p) return nullptr;
    const int64_t i = LevelBlockIndex(p->levels, index);
    return i < 0 ? nullptr : &p->levels[size_t(i)];
}

// Adds the levelCount of each record, so counts of 3 and 2 give 5, though GetLevel still answers
// beyond that with the last record. Without a progression the total is 0.
int64_t CoreDef::AuthoredLevelCount() const {
    const ProgressionDef* p = progression.Get();
    int64_t n = 0;
    if (p)
        for (const LevelDef& level : p->levels)
            n += level.levelCount;
    return n;
}

const ChestsDef& CoreDef::GetChestsDef() const {
    return RunFeatures::IsActive(RunFeatures::ChestPoolV2) ? chestDefV2 : chestDef;
}

void CoreDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("player", player);
    v.Field("adsConfiguration", adsConfiguration);
    v.Field("aiDef", aiDef);
    v.Field("aiSpawningDef", aiSpawningDef);
    v.Field("chestDef", chestDef);
    v.Field("chestDefV2", chestDefV2);
    v.Field("currencies", currencies);
    v.Field("ground", ground);
    v.Field("progression", progression);
    v.Field("pets", pets);
    v.Field("allAis", allAis);
    v.Field("fxWarnSpawnAI", fxWarnSpawnAI);
    v.Field("bossClearLevel", bossClearLevel);
    v.Field("specialBossSpawnDp", specialBossSpawnDp);
    v.Field("specialBoss_MAP_LD_SpawnMinDistance", specialBoss_MAP_LD_SpawnMinDistance);
    v.Field("endStageAddAi", endStageAddAi);
    v.Field("sectionEndingDuration", sectionEndingDuration);
    v.Field("sectionTransitionDuration", sectionTransitionDuration);
    v.Field("transitionZoneInfinitePrefab", transitionZoneInfinitePrefab);
    v.Field("transitionChest", transitionChest);
    v.Field("finalCopter", finalCopter);
    v.Field("mapPrefab", mapPrefab);
    v.Field("mapParts", mapParts);
    v.Field("mapPartSpawnChance", mapPartSpawnChance, Engine::FieldRule::Range(0, 100));
    v.Field("maxRespawnDuration", maxRespawnDuration);
    v.Field("respawnProtectionDuration", respawnProtectionDuration);
    v.Field("respawnWaveRatio", respawnWaveRatio);
    v.Field("respawnAttack", respawnAttack);
    v.Field("itemsDef", itemsDef);
    v.Field("autoPickupDelay", autoPickupDelay);
    v.Field("autoPickupDistance", autoPickupDistance);
    v.Field("maxBuffPerLevel", maxBuffPerLevel);
    // This chance is a fraction from 0 to 1, unlike mapPartSpawnChance, which is out of 100.
    v.Field("popBuffInPickupChance", popBuffInPickupChance, Engine::FieldRule::Range(0, 1));
    v.Field("xpPickupPrefab", xpPickupPrefab);
    v.Field("chestPickupPrefab", chestPickupPrefab);
    v.Field("coinSprite", coinSprite);
}

void CoreDef::Validate(Engine::FieldValidation& v) const {
    if (!progression) v.Fail("progression", "the core definition needs a progression");
    if (ground.tilesSize <= 0) v.Fail("ground.tilesSize", "the default tile size must be positive");
    // The copter is optional: an unset one passes, and a set one fails with the text
    // TemplateChecks returns, where an empty text means no problem.
    if (finalCopter)
        if (std::string problem = TemplateChecks::Run("finalCopter", *finalCopter); !problem.empty())
            v.Fail("finalCopter", problem);
}

} // namespace Wavecity
