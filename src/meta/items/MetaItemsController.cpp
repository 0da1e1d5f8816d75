/*
 * Keeps the saved levels of the meta items and raises them, for coins or for free. Levels are read
 * through GetItemData, which makes and saves a missing entry, so even a check such as
 * CanUpgradeItem may write to the save. A coin change or an upgrade stamps delayRefreshUpgrade
 * with the game time; UpdateFreeUpgrade waits from that stamp, draws the offers and sets it back
 * to -1 until the next change. Runs and the idle income read the levels as a list in which an item
 * is repeated.
 */
#include "meta/items/MetaItemsController.h"

#include "engine/core/Log.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "meta/items/MetaDef.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"

#include <algorithm>

namespace Wavecity {

MetaItemsController::MetaItemsController(AppInventoryController& inventory, SavedDataController& saved,
                                         const MetaItemsDef& itemsDef, MetaItemsServices s,
                                         std::unique_ptr<Toolkit::Random> r)
    : appInventoryController(inventory), savedDataController(saved), def(itemsDef), services(std::move(s)),
      random(r ? std::move(r) : std::make_unique<Toolkit::Random>()) {
    // Any change of the coins may make an item affordable or not: the offers are drawn again.
    appInventoryController.onInventoryChanged.Subscribe(lifetime, [this] { ResetDelayRefreshUpgrade(); });
}

SavedData& MetaItemsController::Data() const {
    return savedDataController.GetSavedData();
}

MetaItemSavedData* MetaItemsController::GetItemDataFromName(const std::string& name) {
    for (MetaItemSavedData& entry : Data().metaItems.items)
        if (entry.id == name) return &entry;
    return nullptr;
}

MetaItemSavedData& MetaItemsController::GetItemData(const ItemDef& item) {
    const std::string name = item.AssetName();
    if (MetaItemSavedData* entry = GetItemDataFromName(name)) return *entry;
    Data().metaItems.items.push_back({name, 0});
    savedDataController.SaveData();
    return Data().metaItems.items.back();
}

// The price of the next level, from the level already reached: with the default tuning 100 at
// level 0 and 100 + 50 x 3 = 250 at level 3.
SavedDataTU MetaItemsController::GetUpgradeCost(const ItemDef& item) {
    const int32_t level = GetItemData(item).level;
    return SavedDataTU(SavedDataTUType::CURRENCY, int64_t(def.baseUpgradeCost + def.incUpgradeCost * level));
}

bool MetaItemsController::IsItemAtMax(const ItemDef& item) {
    if (item.infinite) return false;
    // Levels count from 0, so an item with 5 of them is at its maximum at 4. The size is made
    // signed before the subtraction: an empty list gives -1, and level 0 is already at the
    // maximum.
    return GetItemData(item).level >= int32_t(item.GetLevels().size()) - 1;
}

bool MetaItemsController::CanUpgradeItem(const ItemDef& item) {
    return !IsItemAtMax(item) && appInventoryController.HasCost(GetUpgradeCost(item));
}

// True for an item with levels left that the player cannot pay for. The maximum is tested again
// because CanUpgradeItem is also false there.
bool MetaItemsController::CanItemBeFree(const ItemDef& item) {
    return !CanUpgradeItem(item) && !IsItemAtMax(item);
}

bool MetaItemsController::IsUpgradeFree(const ItemDef& item) const {
    return std::find(currentFreeUpgrades.begin(), currentFreeUpgrades.end(), &item) !=
           currentFreeUpgrades.end();
}

bool MetaItemsController::IsMetaItem(const ItemDef& item) const {
    return std::any_of(def.metaItems.begin(), def.metaItems.end(),
                       [&](const Engine::AssetRef<ItemDef>& ref) { return ref.Get() == &item; });
}

// Gives an offered level at once, without a video; TryUpgradeItem is the path that shows one
// first.
bool MetaItemsController::UpgradeItem(const ItemDef& item) {
    return Upgrade(item, IsUpgradeFree(item));
}

bool MetaItemsController::Upgrade(const ItemDef& item, bool free) {
    if (!free && !CanUpgradeItem(item)) return false;
    if (free && IsItemAtMax(item)) return false;
    if (!IsMetaItem(item)) {
        Engine::Log::Error("Trying to ugprade item not in the metadef");
        return false;
    }
    // Taken before the level rises, as the price follows the level: going from 0 to 1 costs 100,
    // not 150.
    const SavedDataTU cost = GetUpgradeCost(item);
    if (free) {
        ++GetItemData(item).level;
        ClearFreeUpgrades();
    } else {
        // The level rises before the coins leave, so that the payment's save holds both: a game
        // stopped between two saves would otherwise lose the coins.
        ++GetItemData(item).level;
        if (!appInventoryController.PayCost(cost)) {
            // A refused payment puts the level back and skips the save and the event below.
            --GetItemData(item).level;
            return false;
        }
    }
    // A free level has no payment to save it, so it relies on this save. The event comes last, so
    // that listeners find the level already saved.
    savedDataController.SaveData();
    ResetDelayRefreshUpgrade();
    onItemUpdated.Raise(item);
    return true;
}

void MetaItemsController::TryUpgradeItem(const ItemDef& item, std::function<void(bool)> callback) {
    if (!IsUpgradeFree(item)) {
        const bool done = UpgradeItem(item);
        if (callback) callback(done);
        return;
    }
    if (!services.showRewardedVideo) {
        if (callback) callback(false);
        return;
    }
    // The offer was made when the video started: a player who watched it to the end gets the level
    // for free, even when the offer was withdrawn meanwhile (coins won, another upgrade).
    std::weak_ptr<Engine::Detail::LifetimeCore> alive = lifetime.Core();
    services.showRewardedVideo("Free_" + item.itemName, [this, alive, &item, callback](bool completed) {
        // The video may end after the controller is gone, so the core is checked before `this` is
        // used, and the callback then gets false. `item` is captured by reference and must outlive
        // the video.
        const auto core = alive.lock();
        const bool done = completed && core && core->alive && Upgrade(item, true);
        if (callback) callback(done);
    });
}

void MetaItemsController::ResetDelayRefreshUpgrade() {
    delayRefreshUpgrade = services.gameTime ? services.gameTime() : 0.f;
}

void MetaItemsController::ClearFreeUpgrades() {
    currentFreeUpgrades.clear();
    onFreeItemsUpdated.Raise();
}

void MetaItemsController::UpdateFreeUpgrade(int64_t playerLevel) {
    if (delayRefreshUpgrade == -1) return;
    if (playerLevel < def.freeUpgradeMinPlayerLevel) return;
    bool allAffordable = true;
    for (const auto& ref : def.metaItems) {
        const ItemDef* item = ref.Get();
        if (!item) continue;
        if (!CanUpgradeItem(*item)) allAffordable = false;
        // One offer that became affordable or reached its maximum withdraws them all. The list is
        // then empty, so the remaining items do not raise the event again.
        if (IsUpgradeFree(*item) && !CanItemBeFree(*item)) ClearFreeUpgrades();
    }
    if (allAffordable) {
        delayRefreshUpgrade = -1;
        if (!currentFreeUpgrades.empty()) ClearFreeUpgrades();
        return;
    }
    const float now = services.gameTime ? services.gameTime() : 0.f;
    const bool ready = services.rewardedVideoReady && services.rewardedVideoReady();
    // While no video is ready the stamp stays and later calls try again. With a change at 100 s
    // and a delay of 5, the draw comes once 105 s have passed.
    if (ready && now - delayRefreshUpgrade > def.freeUpgradeMinDelay) {
        // Reset before the draw and the event, so that a new request made by a listener is not
        // overwritten.
        delayRefreshUpgrade = -1;
        DrawFreeUpgrade();
        onFreeItemsUpdated.Raise();
    }
}

void MetaItemsController::DrawFreeUpgrade() {
    if (!currentFreeUpgrades.empty()) {
        const bool allStillFree = std::all_of(currentFreeUpgrades.begin(), currentFreeUpgrades.end(),
                                              [this](const ItemDef* item) { return CanItemBeFree(*item); });
        // Offers that all still hold are kept without a new draw; a single stale one has the whole
        // set drawn again.
        if (allStillFree) return;
        currentFreeUpgrades.clear();
    }
    for (const auto& ref : def.metaItems) {
        const ItemDef* item = ref.Get();
        if (!item || GetItemData(*item).level < def.freeUpgradeMinStatLevelIdx || IsUpgradeFree(*item) ||
            !CanItemBeFree(*item))
            continue;
        // Each eligible item has its own draw, so a pass may offer several items or none: at a
        // chance of 0.3, a draw of 0.25 adds the item and 0.45 does not.
        if (random->NextDouble() < def.freeUpgradeChance) currentFreeUpgrades.push_back(item);
    }
}

MetaItemList MetaItemsController::GetAllMetaItems() {
    MetaItemList out;
    for (const MetaItemSavedData& entry : Data().metaItems.items) {
        auto it = std::find_if(
            def.metaItems.begin(), def.metaItems.end(),
            [&](const Engine::AssetRef<ItemDef>& ref) { return ref && ref->AssetName() == entry.id; });
        if (it == def.metaItems.end()) {
            Engine::Log::Error("Saved data containes unknown item id {} will be ignored", entry.id);
            continue;
        }
        // An item saved at level 2 is listed twice, one at level 0 not at all. The order is that
        // of the save, not of the definition.
        for (int32_t i = 0; i < entry.level; ++i)
            out.push_back(it->Get());
    }
    return out;
}

bool MetaItemsController::IsItemUnlocked(const ItemDef& item, int64_t playerLevel) const {
    if (playerLevel >= item.GetUnlockLevel()) return true;
    const auto& forced = Data().metaItems.forcedUnlockedCoreItems;
    return std::find(forced.begin(), forced.end(), item.AssetName()) != forced.end();
}

MetaItemList MetaItemsController::GetUnlockedItems(int64_t playerLevel) const {
    MetaItemList out;
    for (const auto& ref : def.coreItems)
        if (const ItemDef* item = ref.Get(); item && IsItemUnlocked(*item, playerLevel)) out.push_back(item);
    return out;
}

void MetaItemsController::ForceUnlockItem(const std::string& itemId) {
    auto& forced = Data().metaItems.forcedUnlockedCoreItems;
    if (std::find(forced.begin(), forced.end(), itemId) == forced.end()) forced.push_back(itemId);
    savedDataController.SaveData();
}

std::unique_ptr<ItemsController> MetaItemsController::GetTmpItemController() {
    auto items = std::make_unique<ItemsController>();
    MetaItemList global;
    for (const ItemDef* item : GetAllMetaItems())
        if (item->globalItem) global.push_back(item);
    items->AddItems(global);
    return items;
}

float MetaItemsController::GetIdleRewards() {
    const ItemDef* idleItem = def.idleItem.Get();
    if (!idleItem || def.idleRewardsStatsId.empty()) return 0;
    const std::unique_ptr<ItemsController> items = GetTmpItemController();
    // GetTmpItemController leaves out an idle item that is not global or still at level 0; there
    // is then no handler and the income is 0.
    const ItemHandler* handler = items->GetItemHandler(*idleItem);
    return handler ? handler->Stats->GetValue(def.idleRewardsStatsId) : 0.0f;
}

} // namespace Wavecity
