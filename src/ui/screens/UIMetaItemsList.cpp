/*
 * Fills a screen's rows with the meta items and passes upgrade requests to the meta items
 * controller. Setup pairs the items with pooled row widgets, and Refresh writes the controller's
 * current state into them. A click goes through Upgrade to the controller, whose callback tells
 * the owning screen of a success and then refreshes the rows.
 */
#include "ui/screens/UIMetaItemsList.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/items/MetaDef.h"
#include "meta/items/MetaItemsController.h"
#include "player/progress/ItemDef.h"
#include "toolkit/menus/UIText.h"

#include <array>

namespace Wavecity {

void UIMetaItemsList::Setup(MetaItemsController* c, Engine::Widget* parent) {
    controller = c;
    container = parent;
    rows.clear();
    if (!container) return;
    std::vector<const ItemDef*> items;
    if (controller)
        for (const auto& ref : controller->Def().metaItems)
            if (const ItemDef* item = ref.Get()) items.push_back(item);
    // The pool only grows. With four rows made and three items now, nothing is built, the fourth
    // row is hidden and three rows are listed; a later fourth item shows it again.
    while (pool.size() < items.size()) {
        Engine::WidgetNode node = rowPrefab;
        node.name = "MetaItem" + std::to_string(pool.size());
        pool.push_back(Engine::BuildWidgets(node, *container, Toolkit::UIText::Localize));
        const size_t index = pool.size() - 1;
        // The listener is added once per pooled row and captures the index, not the item, so a
        // reused row upgrades whatever item it now holds. It also captures this list, which must
        // stay at the same address while the buttons can be clicked.
        if (auto* button = pool.back().Get<Engine::ButtonWidget>("upgrade"))
            button->onClick.Add([this, index] { Upgrade(index); });
    }
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i].root) pool[i].root->active = i < items.size();
        if (i < items.size()) rows.push_back({items[i], pool[i]});
    }
    Refresh();
}

std::string UIMetaItemsList::Description(const ItemDef& item) const {
    const std::string key = item.itemName + "_desc";
    // The idle item says what the player's savings earn now, in whole coins an hour.
    if (controller && &item == controller->Def().idleItem.Get())
        return Toolkit::UIText::LocalizeFormat(
            key, std::array{std::to_string(int64_t(controller->GetIdleRewards()))});
    return Toolkit::UIText::Localize(key);
}

void UIMetaItemsList::Refresh() {
    if (!controller) return;
    for (Row& row : rows) {
        const ItemDef& item = *row.item;
        const bool free = controller->IsUpgradeFree(item);
        const bool can = controller->CanUpgradeItem(item);
        if (auto* t = row.widgets.Get<Engine::TextWidget>("name")) t->SetText(item.GetLocalizedName());
        if (auto* t = row.widgets.Get<Engine::TextWidget>("desc")) t->SetText(Description(item));
        // Saved levels count from 0, so a saved level of 0 is shown as 1.
        if (auto* t = row.widgets.Get<Engine::TextWidget>("level"))
            t->SetText(Toolkit::UIText::LocalizeFormat(
                "shop_meta_level", std::array{std::to_string(controller->GetLevel(item) + 1)}));
        // A free upgrade is tested first and so wins over the price, and the maximum is tested
        // before the price so that no cost is asked for at the last level.
        std::string cost =
            free ? Toolkit::UIText::Localize("shop_meta_free")
            : controller->IsItemAtMax(item)
                ? Toolkit::UIText::Localize("shop_meta_max")
                : Toolkit::UIText::LocalizeFormat(
                      "shop_price", std::array{std::to_string(controller->GetUpgradeCost(item).count)});
        if (auto* t = row.widgets.Get<Engine::TextWidget>("cost")) t->SetText(cost);
        if (auto* b = row.widgets.Get<Engine::ButtonWidget>("upgrade")) b->interactable = can || free;
    }
}

bool UIMetaItemsList::Upgrade(size_t index) {
    if (!controller || index >= rows.size()) return false;
    const ItemDef* item = rows[index].item;
    // The result arrives through the callback, so the true returned below means only that the
    // upgrade was asked for. The rows are refreshed on refusal as well as on success.
    controller->TryUpgradeItem(*item, [this, item](bool upgraded) {
        if (upgraded && onPurchase) onPurchase(*item);
        Refresh();
    });
    return true;
}

Engine::ButtonWidget* UIMetaItemsList::UpgradeButton(size_t index) const {
    return index < rows.size() ? rows[index].widgets.Get<Engine::ButtonWidget>("upgrade") : nullptr;
}

} // namespace Wavecity
