/*
 * Keeps the level, experience and reward count of a character. WinXp adds a gain and calls LevelUp
 * when the requirement is met; LevelUp goes through SetLevel, so the level and its requirement
 * change together. The requirement comes from the definition that GetPlayerDef finds.
 */
#include "player/progress/PlayerLevelHandler.h"

#include "gamecore/defs/PlayerDef.h"
#include "player/Player.h"

#include <algorithm>
#include <limits>

namespace Wavecity {

void PlayerLevelHandler::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("playerDefOverride", playerDefOverride);
}

void PlayerLevelHandler::Awake() {
    CurrentXp = 0;
    CurrentLevelRewardIndex = 0;
    SetLevel(0);
}

const PlayerDef* PlayerLevelHandler::GetPlayerDef() {
    if (playerDefOverride) return playerDefOverride.Get();
    if (Player* player = GetComponent<Player>()) return player->GetPlayerDef();
    return nullptr;
}

int32_t PlayerLevelHandler::LevelMaxXp(int32_t idx) {
    const PlayerDef* def = GetPlayerDef();
    if (!def || def->levelUpXpArray.empty()) return 1;
    return def->GetlevelMaxXp(idx);
}

void PlayerLevelHandler::SetLevel(int32_t idx) {
    CurrentLevelIdx = idx;
    CurrentLevelMaxXp = LevelMaxXp(idx);
}

void PlayerLevelHandler::WinXp(int32_t xp) {
    // Experience cannot pass the 32-bit count; a gain that would goes no further.
    const int64_t sum = int64_t(CurrentXp) + int64_t(xp);
    CurrentXp = int32_t(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // With 8 of 10 held, a gain of 5 gives 13: one level-up, 3 left. This runs before onXpWin, so
    // its listeners already see the new level.
    if (CurrentXp >= CurrentLevelMaxXp) LevelUp();
    onXpWin.Raise();
}

void PlayerLevelHandler::LevelUp() {
    CurrentXp -= CurrentLevelMaxXp;
    SetLevel(CurrentLevelIdx + 1);
    onLevelUp.Raise();
}

void PlayerLevelHandler::ValidateCurrentLevelReward() {
    // When every level-up is already rewarded, say 2 of 2, the count stays at 2.
    CurrentLevelRewardIndex = std::min(CurrentLevelRewardIndex + 1, CurrentLevelIdx);
}

void PlayerLevelHandler::DebugLevelUp() {
    WinXp(CurrentLevelMaxXp - CurrentXp);
}

} // namespace Wavecity
