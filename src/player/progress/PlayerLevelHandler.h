#pragma once
// The character's level in a run: experience brought by experience pickups, level-ups along the
// character's experience curve, and how many level-ups have already been rewarded with an item
// choice. A new character is made for every run, so every run starts at level 0.
#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <cstdint>

namespace Wavecity {

class PlayerDef;

class PlayerLevelHandler : public CoreBehaviour {
    WAVECITY_COMPONENT(PlayerLevelHandler)
public:
    // Character level of the run, from 0.
    int32_t CurrentLevelIdx = 0;
    // Experience towards the next level.
    int32_t CurrentXp = 0;
    // Experience needed to leave the current level.
    int32_t CurrentLevelMaxXp = 0;
    // Level-ups rewarded with an item choice; never above CurrentLevelIdx.
    int32_t CurrentLevelRewardIndex = 0;
    Engine::Event<> onLevelUp;
    Engine::Event<> onXpWin;

    void SetLevel(int32_t idx);
    // Adds experience; at most one level-up per gain (the overflow carries over).
    void WinXp(int32_t xp);
    void LevelUp();
    // One more level-up rewarded, never beyond the level reached.
    void ValidateCurrentLevelReward();
    // Exactly enough experience for one level-up (test tools).
    void DebugLevelUp();
    // Level-ups not yet rewarded.
    int32_t RewardsPending() const { return CurrentLevelIdx - CurrentLevelRewardIndex; }

    // The experience requirement of a level: the character's curve; without a character definition
    // every level needs 1.
    int32_t LevelMaxXp(int32_t idx);
    // The character definition the curve comes from (the character's, through the core definition);
    // `playerDefOverride` when set.
    const PlayerDef* GetPlayerDef();
    Engine::AssetRef<PlayerDef> playerDefOverride;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

} // namespace Wavecity
