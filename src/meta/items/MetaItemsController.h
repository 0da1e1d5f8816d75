#pragma once
// The player's permanent equipment: meta items upgraded one level at a time with coins between runs,
// each run starting with them at their saved level, and the free upgrades offered against a rewarded
// video now and then to a player who cannot afford them. It also tells which core items the player
// level has unlocked for the level-up offers.
#include "engine/core/Event.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class ItemDef;
class ItemsController;
class SavedDataController;
struct MetaItemsDef;

using MetaItemList = std::vector<const ItemDef*>;

// How the controller reaches the clock and the rewarded videos: the game's time in seconds, whether
// a video is ready, and showing one (placement, then completion).
struct MetaItemsServices {
    std::function<float()> gameTime;
    std::function<bool()> rewardedVideoReady;
    std::function<void(std::string_view placement, std::function<void(bool completed)>)> showRewardedVideo;
};

class MetaItemsController {
public:
    Engine::Event<const ItemDef&> onItemUpdated;
    Engine::Event<> onFreeItemsUpdated;

    MetaItemsController(AppInventoryController& inventory, SavedDataController& saved,
                        const MetaItemsDef& def, MetaItemsServices services,
                        std::unique_ptr<Toolkit::Random> random = {});

    const MetaItemsDef& Def() const { return def; }
    MetaItemSavedData* GetItemDataFromName(const std::string& name);
    // The item's saved entry, made (at level 0, and saved) when there is none.
    MetaItemSavedData& GetItemData(const ItemDef& item);
    int32_t GetLevel(const ItemDef& item) { return GetItemData(item).level; }
    // baseUpgradeCost + incUpgradeCost x level coins.
    SavedDataTU GetUpgradeCost(const ItemDef& item);
    bool IsItemAtMax(const ItemDef& item);
    bool CanUpgradeItem(const ItemDef& item);
    bool CanItemBeFree(const ItemDef& item);
    bool IsUpgradeFree(const ItemDef& item) const;
    const MetaItemList& CurrentFreeUpgrades() const { return currentFreeUpgrades; }
    // One level more, free when it is on offer, else for its cost; false when neither is possible or
    // the item is no meta item.
    bool UpgradeItem(const ItemDef& item);
    // A free upgrade goes through a rewarded video first: the level is given once the video completes,
    // and it stays free even when the offer was withdrawn while the video played. Otherwise the
    // upgrade is paid at once. `callback` (may be empty) gets whether the item was upgraded.
    void TryUpgradeItem(const ItemDef& item, std::function<void(bool)> callback = {});
    // Asks for a new draw of the free offers.
    void ResetDelayRefreshUpgrade();
    // Each frame: withdraws offers that can no longer be free and, a while after the last change,
    // draws new ones.
    void UpdateFreeUpgrade(int64_t playerLevel);
    void DrawFreeUpgrade();
    // What a run is given: every meta item repeated as many times as its saved level.
    MetaItemList GetAllMetaItems();
    bool IsItemUnlocked(const ItemDef& item, int64_t playerLevel) const;
    MetaItemList GetUnlockedItems(int64_t playerLevel) const;
    void ForceUnlockItem(const std::string& itemId);
    // A fresh items controller holding the global meta items (the idle income reads its stats).
    std::unique_ptr<ItemsController> GetTmpItemController();
    // The coins an hour the meta items add to the idle income: the stat `idleRewardsStatsId` of the
    // idle item among the global meta items; 0 while that item is not owned or none is named.
    float GetIdleRewards();

private:
    bool IsMetaItem(const ItemDef& item) const;
    bool Upgrade(const ItemDef& item, bool free);
    void ClearFreeUpgrades();
    SavedData& Data() const;

    AppInventoryController& appInventoryController;
    SavedDataController& savedDataController;
    const MetaItemsDef& def;
    MetaItemsServices services;
    std::unique_ptr<Toolkit::Random> random;
    MetaItemList currentFreeUpgrades;
    float delayRefreshUpgrade = -1; // -1: no draw pending
    Engine::Lifetime lifetime;
};

} // namespace Wavecity
