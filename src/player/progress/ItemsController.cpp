/*
 * Keeps the items a character owns, refreshes their stats after each gain and draws the items to
 * offer next. A gain either raises the level of an existing handler or creates one, then
 * recomputes all owned items before listeners hear of it. An offer starts from the unlocked list,
 * is filtered down to a pool and is then drawn by weight or uniformly, depending on a feature
 * switch.
 */
#include "player/progress/ItemsController.h"

#include "engine/core/Log.h"
#include "stats/StatsHelpers.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <algorithm>

namespace Wavecity {

const ItemList& ItemsController::UnlockedItems() const {
    // The function returns a reference, so the empty list must outlive the call.
    static const ItemList none;
    return unlockedItems ? *unlockedItems : none;
}

ItemHandler& ItemsController::AddItem(const ItemDef& item) {
    if (ItemHandler* owned = GetItemHandler(item)) {
        owned->LevelUp();
        RecomputeStats();
        onItemUpgraded.Raise(*owned);
        return *owned;
    }
    ownedItems.push_back(std::make_unique<ItemHandler>(item));
    // Refers to the handler itself, not to its slot in the vector, so it stays valid even if a
    // listener adds another item and the vector grows.
    ItemHandler& added = *ownedItems.back();
    RecomputeStats();
    onItemAdded.Raise(added);
    return added;
}

void ItemsController::AddItems(const std::vector<Engine::AssetRef<ItemDef>>& items) {
    for (const auto& item : items)
        if (item) AddItem(*item);
}

void ItemsController::AddItems(const ItemList& items) {
    for (const ItemDef* item : items)
        if (item) AddItem(*item);
}

ItemHandler* ItemsController::GetItemHandler(const ItemDef& item) const {
    // Definitions are matched by address, so two definitions with equal contents count as
    // different items.
    for (const auto& handler : ownedItems)
        if (handler->Item == &item) return handler.get();
    return nullptr;
}

// Works in two passes because a global upgrade on one item affects the others: the full global
// list must exist before any handler is updated. Levels are applied from scratch each time. An
// item with three levels contributes lists 0, 1, 2 at level 2; if it is infinite, level 5
// contributes 0, 1, 2, 2, 2, 2.
void ItemsController::RecomputeStats() {
    globalScratch.clear();
    for (const auto& handler : ownedItems)
        ForEachLevel(*handler->Item, handler->Level, [&](const ItemLevelDef& level) {
            StatsHelpers::AddUpgradeList(globalScratch, StatUpgradeTarget::SUT_GLOBAL, level.upgrades);
        });
    for (const auto& handler : ownedItems) {
        // Self upgrades belong to one item only, so the list is emptied before each handler.
        selfScratch.clear();
        ForEachLevel(*handler->Item, handler->Level, [&](const ItemLevelDef& level) {
            StatsHelpers::AddUpgradeList(selfScratch, StatUpgradeTarget::SUT_SELF, level.upgrades);
        });
        handler->Stats->UpdateValues(globalScratch, selfScratch);
    }
}

ItemList ItemsController::GetItemToAddPool(const ItemFilter& additionalFilter) const {
    ItemList pool;
    for (const ItemDef* item : UnlockedItems()) {
        if (!item) continue;
        if (additionalFilter && !additionalFilter(*item)) continue;
        // An item without a requirement passes. The required item only has to be owned, at
        // whatever level.
        if (const ItemDef* required = item->required_item_to_appear.Get();
            required && !GetItemHandler(*required))
            continue;
        if (const ItemHandler* owned = GetItemHandler(*item); owned && owned->AtMax()) continue;
        pool.push_back(item);
    }
    return pool;
}

ItemList ItemsController::GetItemsToShow(Toolkit::Random& random, int32_t slotCount,
                                         const ItemFilter& filter) const {
    ItemList pool = GetItemToAddPool(filter);
    if (pool.empty()) {
        Engine::Log::Warning("Cannot open item shop : all items already at max level. ");
        return {};
    }
    // Two candidates for three slots give an offer of two, so a small pool is not treated as an
    // error in the draws below.
    slotCount = std::min(slotCount, int32_t(pool.size()));
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    if (features && features->IsFeatureActive(Toolkit::ABFeatures::FEAT_ITEMS_WEIGHT, true))
        return DrawWeighted(random, pool, slotCount);
    return DrawUniform(random, std::move(pool), slotCount);
}

// The pool is taken by value because drawing consumes it; the caller's list is left alone.
ItemList ItemsController::DrawUniform(Toolkit::Random& random, ItemList pool, int32_t slotCount) const {
    ItemList drawn;
    for (int32_t i = 0; i < slotCount && !pool.empty(); ++i)
        drawn.push_back(Toolkit::RandomExtensions::TakeListElem(random, pool));
    return drawn;
}

ItemList ItemsController::DrawWeighted(Toolkit::Random& random, const ItemList& pool,
                                       int32_t slotCount) const {
    std::vector<WeigthedItem> entries;
    entries.reserve(pool.size());
    for (const ItemDef* item : pool)
        entries.emplace_back(item, GetItemFinalWeight(*item));
    ItemList drawn;
    for (int32_t i = 0; i < slotCount; ++i) {
        if (entries.empty()) {
            Engine::Log::Error("Not enough item in pool for target quantity");
            break;
        }
        Engine::Log::Info("== Item {} pool : == ", i);
        for (const WeigthedItem& e : entries)
            Engine::Log::Info(" - {} : weight = {}", e.element->AssetName(), e.weight);
        const ItemDef* item = Toolkit::RandomPoolUtils::DrawElementFromPool(random, entries);
        if (!item) {
            // Only entries of weight 0 are left: none of them can ever be drawn.
            Engine::Log::Error("Not enough item in pool for target quantity");
            break;
        }
        Engine::Log::Info("=> Draw = {}", item->AssetName());
        // Removes every entry of the drawn item, so an item listed twice in the pool still appears
        // at most once in the offer.
        std::erase_if(entries, [item](const WeigthedItem& e) { return e.element == item; });
        drawn.push_back(item);
    }
    return drawn;
}

// With a base weight of 2, a just-unlocked bonus of 5, an ownership bonus of 3 and a level bonus
// of 1, a just-unlocked item owned at level 2 weighs 2 + 5 + 3 + 2 = 12. Without `def`, or when
// the weight is not cumulative, the base weight is the result.
int32_t ItemsController::GetItemFinalWeight(const ItemDef& item) const {
    int32_t w = item.baseWeight;
    if (!item.cumulWeight) return w;
    if (def && &item == lastUnlockedItem) w += def->itemJustUnlockedAddWeight;
    if (const ItemHandler* owned = GetItemHandler(item); owned && def)
        w += def->itemOwnedAddWeight + def->itemLevelAddWeight * owned->Level;
    return w;
}

} // namespace Wavecity
