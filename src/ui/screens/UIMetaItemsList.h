#pragma once
// The meta items as rows of a screen, one per meta item in the order the meta definition lists
// them: the item's name and what it does, its level ("LVL" and saved level + 1), the upgrade cost
// ("MAX" at the last level, "FREE" while a free upgrade is on offer) and an upgrade button that is
// interactable only when the upgrade can be made. The idle item's row says how many coins an hour
// the player's savings earn while away. The shop and the main menu both show them.
#include "engine/ui/WidgetTemplate.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class ButtonWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class ItemDef;
class MetaItemsController;

class UIMetaItemsList {
public:
    // One row as authored: binds "name", "desc", "level", "cost" and "upgrade" (a button).
    Engine::WidgetNode rowPrefab;
    // After an upgrade went through (the screen refreshes its other pieces).
    std::function<void(const ItemDef&)> onPurchase;

    // Rebuilds the rows under `container` (rows already made are reused).
    void Setup(MetaItemsController* controller, Engine::Widget* container);
    void Refresh();
    // Asks for one more level of the row's item; false when the row does not exist.
    bool Upgrade(size_t row);

    struct Row {
        const ItemDef* item = nullptr;
        Engine::WidgetBindings widgets;
    };
    const std::vector<Row>& Rows() const { return rows; }
    Engine::ButtonWidget* UpgradeButton(size_t row) const;

private:
    std::string Description(const ItemDef& item) const;
    MetaItemsController* controller = nullptr;
    Engine::Widget* container = nullptr;
    std::vector<Row> rows;
    // Every row ever made here; the ones beyond the item count stay hidden.
    std::vector<Engine::WidgetBindings> pool;
};

} // namespace Wavecity
