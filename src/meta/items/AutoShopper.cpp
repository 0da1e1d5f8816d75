#include "meta/items/AutoShopper.h"

#include "meta/AppInventoryController.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "player/progress/ItemDef.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace Wavecity {

namespace {
constexpr CustomizableKind kSold[] = {CustomizableKind::CK_PET, CustomizableKind::CK_SPECIAL_ATTACK,
                                      CustomizableKind::CK_PLAYER_SKIN};
constexpr CustomizableKind kChosen[] = {CustomizableKind::CK_PET, CustomizableKind::CK_SPECIAL_ATTACK,
                                        CustomizableKind::CK_PLAYER_SKIN, CustomizableKind::CK_WEAPON};

// The cheapest definition on sale that is not owned yet.
std::optional<CustomizableSlot> CheapestOnSale(Customizables& owned) {
    std::optional<CustomizableSlot> best;
    for (CustomizableKind kind : kSold)
        for (const CustomizableSlot& slot : owned.List(kind))
            if (slot.state == SlotState::SS_PURCHASABLE && (!best || slot.cost < best->cost)) best = slot;
    return best;
}
} // namespace

std::vector<std::string> AutoShopper::Spend(MetaControllers& meta, AppInventoryController& bank) {
    std::vector<std::string> done;
    ++visits;
    const bool bought = BuyCheapest(meta, done);
    Upgrade(meta, bank, done);
    if (!bought && visits % changeEvery == 0) ChangeChoice(meta, done);
    return done;
}

bool AutoShopper::BuyCheapest(MetaControllers& meta, std::vector<std::string>& done) {
    Customizables& owned = meta.Owned();
    const std::optional<CustomizableSlot> wanted = CheapestOnSale(owned);
    if (!wanted || !wanted->affordable || !owned.Buy(wanted->kind, wanted->id)) return false;
    owned.Select(wanted->kind, wanted->id); // a new thing is played at once
    done.push_back(std::string("bought ") + KindName(wanted->kind) + "/" + wanted->id);
    return true;
}

void AutoShopper::Upgrade(MetaControllers& meta, AppInventoryController& bank,
                          std::vector<std::string>& done) {
    MetaItemsController& items = meta.Items();
    for (const auto& ref : meta.Def().metaItems.metaItems) {
        const ItemDef* item = ref.Get();
        if (!item || !items.IsUpgradeFree(*item)) continue;
        // The video is the stand-in's: it completes a little later, and the level comes then.
        items.TryUpgradeItem(*item);
        done.push_back("free upgrade of " + item->AssetName());
        break;
    }
    // Half of the next purchase is kept aside, so that both the equipment and the shop move on.
    const std::optional<CustomizableSlot> next = CheapestOnSale(meta.Owned());
    const int64_t reserve = next ? next->cost / 2 : 0;
    for (;;) {
        const ItemDef* cheapest = nullptr;
        int64_t cheapestCost = std::numeric_limits<int64_t>::max();
        for (const auto& ref : meta.Def().metaItems.metaItems) {
            const ItemDef* item = ref.Get();
            if (!item || !items.CanUpgradeItem(*item)) continue;
            const int64_t cost = items.GetUpgradeCost(*item).count;
            if (cost < cheapestCost) {
                cheapest = item;
                cheapestCost = cost;
            }
        }
        if (!cheapest || bank.GetCurrencies() - cheapestCost < reserve || !items.UpgradeItem(*cheapest))
            return;
        done.push_back("upgraded " + cheapest->AssetName());
    }
}

void AutoShopper::ChangeChoice(MetaControllers& meta, std::vector<std::string>& done) {
    Customizables& owned = meta.Owned();
    for (size_t tries = 0; tries < std::size(kChosen); ++tries) {
        const CustomizableKind kind = kChosen[nextKind];
        nextKind = (nextKind + 1) % std::size(kChosen);
        const std::vector<CustomizableSlot> slots = owned.List(kind);
        auto current = std::find_if(slots.begin(), slots.end(), [](const CustomizableSlot& s) {
            return s.state == SlotState::SS_SELECTED;
        });
        if (current == slots.end()) continue;
        // The next owned one after the current, in list order, that can be chosen.
        for (size_t step = 1; step < slots.size(); ++step) {
            const CustomizableSlot& candidate =
                slots[(size_t(current - slots.begin()) + step) % slots.size()];
            if (candidate.state != SlotState::SS_OWNED || !owned.Select(kind, candidate.id)) continue;
            done.push_back(std::string("chose ") + KindName(kind) + "/" + candidate.id);
            return;
        }
    }
}

} // namespace Wavecity
