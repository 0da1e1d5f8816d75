#pragma once
// The rewards placed along each world's city: a check for a world and its city's completion collects
// the rewards passed since the last granted progress (kept in the save's `worldRewardsData`), and
// ApplyPending grants them and moves that progress on. The saved progress only moves forward, so each
// reward is granted once.
#include "gamecore/defs/WorldRewardsDef.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class SavedDataController;
class CoreDef;

struct PendingRewards {
    std::vector<WorldRewardUnitDef> rewards;
    int32_t worldIdx = 0;
    float progress = 0;
};

class WorldRewardsController {
public:
    WorldRewardsController(SavedDataController& savedDataController, AppInventoryController& appInventory,
                           const CoreDef& coreDef);

    // Unlocks a player skin by its definition's name; false when no skin has that name. None: skin
    // rewards grant nothing.
    std::function<bool(const std::string&)> forceUnlockSkin;
    // Unlocks a core item by name. None: the name is stored in the save's forced unlocks, which is
    // what the meta items read.
    std::function<void(const std::string&)> forceUnlockItem;

    // The rewards of the worlds from the saved one to `curWorldIdx` whose place lies past the saved
    // progress and up to `curWorldProgress`, in order; kept as the pending rewards.
    const PendingRewards& CheckNewRewards(int32_t curWorldIdx, float curWorldProgress);
    // Grants the pending rewards (all of them) and stores their world and progress; nothing without
    // a pending check.
    void ApplyPending();
    void GiveReward(const WorldRewardUnitDef& reward);
    // The one-based number of the first world whose rewards hold a unit of that type and id; 0 when
    // none does.
    int64_t GetRewardWorld(WorldRewardType type, const std::string& id) const;
    const std::optional<PendingRewards>& Pending() const { return pending; }
    // What this session granted, in order (for reports; not stored).
    const std::vector<WorldRewardUnitDef>& Granted() const { return granted; }

private:
    SavedDataController& saved;
    AppInventoryController& inventory;
    const CoreDef& core;
    std::optional<PendingRewards> pending;
    std::vector<WorldRewardUnitDef> granted;
};

} // namespace Wavecity
