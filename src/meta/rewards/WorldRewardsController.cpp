/*
 * Turns progress through the worlds into granted rewards in two steps. CheckNewRewards compares
 * the saved progress with the current one and keeps the rewards in between as pending, without
 * touching the save; ApplyPending hands each to GiveReward, then writes the new progress and
 * clears the pending check. GiveReward pays through the inventory or the unlock callbacks, and can
 * also be called by itself.
 */
#include "meta/rewards/WorldRewardsController.h"

#include "engine/core/Log.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"

#include <algorithm>

namespace Wavecity {

WorldRewardsController::WorldRewardsController(SavedDataController& savedDataController,
                                               AppInventoryController& appInventory, const CoreDef& coreDef)
    : saved(savedDataController), inventory(appInventory), core(coreDef) {}

namespace {
// The level definition of a world, or null past the worlds there are.
const LevelDef* WorldDef(const CoreDef& core, int64_t world) {
    if (world < 0 || world >= core.AuthoredLevelCount()) return nullptr;
    return core.GetLevel(world);
}
} // namespace

const PendingRewards& WorldRewardsController::CheckNewRewards(int32_t curWorldIdx, float curWorldProgress) {
    // Replaces a check that was not applied; its rewards are found again, since the saved progress
    // has not moved. The returned reference holds only until ApplyPending resets `pending`.
    pending.emplace();
    const WorldRewardData& done = saved.GetSavedData().worldRewardsData;
    for (int32_t w = done.maxWorldIdx; w <= curWorldIdx; ++w) {
        const LevelDef* level = WorldDef(core, w);
        if (!level) continue;
        // Open at the low end: a reward at the saved progress was granted with it.
        const float low = w == done.maxWorldIdx ? done.maxWorldProgress : 0.0f;
        const float high = w == curWorldIdx ? curWorldProgress : 1.0f;
        // With world 1 saved at 0.5 and a check for world 2 at 0.3, world 1 gives its rewards
        // above 0.5 up to 1, and world 2 those above 0 up to 0.3.
        for (const WorldRewardUnitDef& reward : level->rewards.rewards)
            if (reward.worldRatio > low && reward.worldRatio <= high) pending->rewards.push_back(reward);
    }
    pending->worldIdx = curWorldIdx;
    pending->progress = curWorldProgress;
    return *pending;
}

void WorldRewardsController::ApplyPending() {
    if (!pending) return;
    for (const WorldRewardUnitDef& reward : pending->rewards)
        GiveReward(reward);
    WorldRewardData& done = saved.GetSavedData().worldRewardsData;
    done.maxWorldIdx = pending->worldIdx;
    done.maxWorldProgress = pending->progress;
    saved.SaveData();
    // Last, because the loop and the stored progress both read from `pending`.
    pending.reset();
}

void WorldRewardsController::GiveReward(const WorldRewardUnitDef& reward) {
    switch (reward.type) {
    case WorldRewardType::CURRENCY:
        inventory.OnWinCurrency(reward.qty, nullptr);
        break;
    case WorldRewardType::UNLOCK_ITEM:
        if (forceUnlockItem) {
            forceUnlockItem(reward.id);
        } else {
            std::vector<std::string>& forced = saved.GetSavedData().metaItems.forcedUnlockedCoreItems;
            // Keeps each name in the list once, however often the item is granted.
            if (std::find(forced.begin(), forced.end(), reward.id) == forced.end())
                forced.push_back(reward.id);
            saved.SaveData();
        }
        break;
    case WorldRewardType::UNLOCK_SKIN:
        if (forceUnlockSkin) forceUnlockSkin(reward.id);
        break;
    }
    granted.push_back(reward);
    const Engine::EnumTable::Entry* kind = EnumNames(reward.type).FindValue(int64_t(reward.type));
    Engine::Log::Info("World reward granted: {} {} {}", kind ? kind->name : "?", reward.id, reward.qty);
}

int64_t WorldRewardsController::GetRewardWorld(WorldRewardType type, const std::string& id) const {
    for (int64_t w = 0; w < core.AuthoredLevelCount(); ++w) {
        const LevelDef* level = WorldDef(core, w);
        // Index 0 gives 1, which leaves 0 free to mean that no world has the reward.
        for (const WorldRewardUnitDef& reward : level->rewards.rewards)
            if (reward.type == type && reward.id == id) return w + 1;
    }
    return 0;
}

} // namespace Wavecity
