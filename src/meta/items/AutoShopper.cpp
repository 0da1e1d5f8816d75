#include "meta/items/AutoShopper.h"

#include "meta/AppInventoryController.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "player/progress/ItemDef.h"

#include <algorithm>
#include <limits>

namespace Wavecity {

namespace {
// The kinds the shop sells and lets the player choose, in the order the bot looks at them. Weapons
// are reached by level and have no screen to choose them on.
constexpr CustomizableKind kSold[] = {CustomizableKind::CK_PET, CustomizableKind::CK_SPECIAL_ATTACK,
                                      CustomizableKind::CK_PLAYER_SKIN};
// A visit's upgrades stop here even if a tap never took.
constexpr int32_t kMaxUpgradesPerVisit = 40;

// The cheapest definition on sale that is not owned yet.
std::optional<CustomizableSlot> CheapestOnSale(Customizables& owned) {
    std::optional<CustomizableSlot> best;
    for (CustomizableKind kind : kSold)
        for (const CustomizableSlot& slot : owned.List(kind))
            if (slot.state == SlotState::SS_PURCHASABLE && (!best || slot.cost < best->cost)) best = slot;
    return best;
}

const ItemDef* MetaItemAt(MetaControllers& meta, size_t row) {
    const auto& items = meta.Def().metaItems.metaItems;
    return row < items.size() ? items[row].Get() : nullptr;
}
} // namespace

std::string ShopStep::Describe(MetaControllers& meta) const {
    switch (action) {
    case Action::BUY:
        return std::string("bought ") + KindName(kind) + "/" + id;
    case Action::CHOOSE:
        return std::string("chose ") + KindName(kind) + "/" + id;
    case Action::UPGRADE: {
        const ItemDef* item = MetaItemAt(meta, row);
        const std::string name = item ? item->AssetName() : std::string("?");
        return free ? "free upgrade of " + name : "upgraded " + name;
    }
    }
    return {};
}

void AutoShopper::BeginVisit() {
    ++visits;
    bought = freeTried = chose = false;
    upgrades = 0;
    choice.reset();
    coinsAtVisit.reset();
}

std::optional<ShopStep> AutoShopper::Next(MetaControllers& meta, AppInventoryController& bank) {
    Customizables& owned = meta.Owned();
    const std::optional<CustomizableSlot> onSale = CheapestOnSale(owned);
    if (!bought && onSale && onSale->affordable)
        return ShopStep{ShopStep::Action::BUY, onSale->kind, onSale->id, 0, false};

    MetaItemsController& items = meta.Items();
    const auto& metaItems = meta.Def().metaItems.metaItems;
    if (!freeTried)
        for (size_t row = 0; row < metaItems.size(); ++row)
            if (const ItemDef* item = metaItems[row].Get(); item && items.IsUpgradeFree(*item))
                return ShopStep{ShopStep::Action::UPGRADE, {}, {}, row, true};

    // Half of the next purchase is kept aside, so that both the equipment and the shop move on; but
    // a visit may spend half of what it came with, or a far purchase would stop every upgrade.
    if (!coinsAtVisit) coinsAtVisit = bank.GetCurrencies();
    const int64_t reserve = std::min<int64_t>(onSale ? onSale->cost / 2 : 0, *coinsAtVisit / 2);
    std::optional<size_t> cheapest;
    int64_t cheapestCost = std::numeric_limits<int64_t>::max();
    for (size_t row = 0; row < metaItems.size(); ++row) {
        const ItemDef* item = metaItems[row].Get();
        if (!item || !items.CanUpgradeItem(*item)) continue;
        const int64_t cost = items.GetUpgradeCost(*item).count;
        if (cost < cheapestCost) {
            cheapest = row;
            cheapestCost = cost;
        }
    }
    if (cheapest && upgrades < kMaxUpgradesPerVisit && bank.GetCurrencies() - cheapestCost >= reserve)
        return ShopStep{ShopStep::Action::UPGRADE, {}, {}, *cheapest, false};

    if (bought || chose || visits % changeEvery != 0) return std::nullopt;
    // The kind to change is settled once a visit, so that every call names the same step.
    if (!choice) choice = NextChoice(meta);
    if (!choice) chose = true; // nothing else owned to go with
    return choice;
}

std::optional<ShopStep> AutoShopper::NextChoice(MetaControllers& meta) {
    Customizables& owned = meta.Owned();
    for (size_t tries = 0; tries < std::size(kSold); ++tries) {
        const CustomizableKind kind = kSold[nextKind];
        nextKind = (nextKind + 1) % std::size(kSold);
        const std::vector<CustomizableSlot> slots = owned.List(kind);
        auto current = std::find_if(slots.begin(), slots.end(), [](const CustomizableSlot& s) {
            return s.state == SlotState::SS_SELECTED;
        });
        if (current == slots.end()) continue;
        // The next owned one after the current, in list order.
        for (size_t step = 1; step < slots.size(); ++step) {
            const CustomizableSlot& candidate =
                slots[(size_t(current - slots.begin()) + step) % slots.size()];
            if (candidate.state == SlotState::SS_OWNED)
                return ShopStep{ShopStep::Action::CHOOSE, kind, candidate.id, 0, false};
        }
    }
    return std::nullopt;
}

void AutoShopper::Done(const ShopStep& step) {
    switch (step.action) {
    case ShopStep::Action::BUY:
        bought = true;
        break;
    case ShopStep::Action::CHOOSE:
        chose = true;
        choice.reset();
        break;
    case ShopStep::Action::UPGRADE:
        if (step.free) freeTried = true;
        ++upgrades;
        break;
    }
}

} // namespace Wavecity
