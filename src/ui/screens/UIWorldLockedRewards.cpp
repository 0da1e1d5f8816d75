/*
 * Rebuilds a container's children as one locked reward view per entry, keeping the bindings in the
 * same order as the list.
 */
#include "ui/screens/UIWorldLockedRewards.h"

#include "engine/ui/Widget.h"
#include "toolkit/menus/UIText.h"
#include "ui/screens/UIWorldRewardSlot.h"

#include <string>

namespace Wavecity {

void UIWorldLockedRewards::Setup(AppController* app, const std::vector<WorldRewardUnitDef>& worldRewards) {
    // The bindings go first, even without a container, so that none outlive the widgets removed
    // below.
    slots.clear();
    if (!rewardsContainer) return;
    while (rewardsContainer->ChildCount() > 0)
        rewardsContainer->RemoveChild(rewardsContainer->Child(rewardsContainer->ChildCount() - 1));
    for (const WorldRewardUnitDef& reward : worldRewards) {
        Engine::WidgetNode node = worldRewardSlotPrefab;
        node.name = "LockedReward" + std::to_string(slots.size());
        Engine::WidgetBindings slot =
            Engine::BuildWidgets(node, *rewardsContainer, Toolkit::UIText::Localize);
        ShowWorldReward(slot, app, reward, true);
        slots.push_back(std::move(slot));
    }
}

} // namespace Wavecity
