#pragma once
// The items a character owns in one run (or one shop preview): gains and levels, the stat
// recomputation after each gain, and the draw of the items offered on the level-up panel.
#include "engine/core/Event.h"
#include "gamecore/defs/ItemsDef.h"
#include "player/progress/ItemHandler.h"
#include "stats/StatUpgrade.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Toolkit {
class Random;
}

namespace Wavecity {

class ItemDef;

using ItemList = std::vector<const ItemDef*>;
// Keeps an item in the offer when it returns true.
using ItemFilter = std::function<bool(const ItemDef&)>;

class ItemsController {
public:
    // One weighted entry of the offer draw.
    struct WeigthedItem : Toolkit::RandomPoolElement<const ItemDef*> {
        WeigthedItem() = default;
        WeigthedItem(const ItemDef* item, int32_t w) : RandomPoolElement(item, w) {}
    };

    // First ownership, and a further level; both after the stats were recomputed.
    Engine::Event<ItemHandler&> onItemAdded;
    Engine::Event<ItemHandler&> onItemUpgraded;
    // The weight bonuses; set by the character when it is created.
    const ItemsDef* def = nullptr;
    // The item most recently unlocked in the meta game.
    const ItemDef* lastUnlockedItem = nullptr;

    // In order of first ownership; the handlers stay where they are for the controller's life.
    const std::vector<std::unique_ptr<ItemHandler>>& OwnedItems() const { return ownedItems; }
    // The items that may be offered in this run (empty until the meta game sets them).
    const ItemList& UnlockedItems() const;

    void SetDef(const ItemsDef* itemsDef) { def = itemsDef; }
    // Keeps the list itself, not a copy: later changes by its owner are seen by the next offer.
    void SetUnlockedItems(std::shared_ptr<const ItemList> list) { unlockedItems = std::move(list); }
    void SetUnlockedItems(ItemList list) {
        unlockedItems = std::make_shared<const ItemList>(std::move(list));
    }
    void SetJustUnlockedItem(const ItemDef* item) { lastUnlockedItem = item; }

    // A further level when the item is owned, else a new handler at level 0; then every owned item's
    // stats are recomputed and the matching event is raised. Returns the item's handler.
    ItemHandler& AddItem(const ItemDef& item);
    void AddItems(const std::vector<Engine::AssetRef<ItemDef>>& items);
    void AddItems(const ItemList& items);
    // The owned handler of that definition, or null.
    ItemHandler* GetItemHandler(const ItemDef& item) const;

    // The unlocked items that can still be offered, in their order: without those `additionalFilter`
    // rejects, those whose required item is not owned, and owned ones at their last level.
    ItemList GetItemToAddPool(const ItemFilter& additionalFilter = {}) const;
    // Up to `slotCount` distinct items drawn from the pool with `random` (by weight while the
    // feature "Items_Weight" is active, else uniformly). Empty, with a warning, when nothing can be
    // offered.
    ItemList GetItemsToShow(Toolkit::Random& random, int32_t slotCount, const ItemFilter& filter = {}) const;
    // The uniform and the weighted draw themselves.
    ItemList DrawUniform(Toolkit::Random& random, ItemList pool, int32_t slotCount) const;
    ItemList DrawWeighted(Toolkit::Random& random, const ItemList& pool, int32_t slotCount) const;
    // The base weight, plus (when the weight is cumulative) the just-unlocked bonus and the
    // ownership and per-level bonuses.
    int32_t GetItemFinalWeight(const ItemDef& item) const;

    // The upgrade lists an item applies at `level`: levels 0..min(level, n - 1), then for an infinite
    // item the last level again for each level past the list.
    template <typename F>
    static void ForEachLevel(const ItemDef& item, int32_t level, F&& visit);

private:
    void RecomputeStats();

    std::vector<std::unique_ptr<ItemHandler>> ownedItems;
    std::shared_ptr<const ItemList> unlockedItems;
    // Scratch lists of the recomputation, kept so that a steady run allocates little.
    std::vector<StatUpgrade> globalScratch, selfScratch;
};

} // namespace Wavecity

#include "player/progress/ItemDef.h"

namespace Wavecity {

template <typename F>
void ItemsController::ForEachLevel(const ItemDef& item, int32_t level, F&& visit) {
    const auto& levels = item.GetLevels();
    const int32_t n = int32_t(levels.size());
    if (n == 0 || level < 0) return;
    for (int32_t i = 0; i <= level && i < n; ++i)
        visit(levels[size_t(i)]);
    if (item.infinite)
        for (int32_t i = n; i <= level; ++i)
            visit(levels[size_t(n - 1)]);
}

} // namespace Wavecity
