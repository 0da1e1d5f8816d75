#pragma once
// A locked world's rewards as its city screen lists them: one locked view per reward (see
// ShowWorldReward), in the world's own order, so the player sees what building that city will bring.
#include "engine/ui/WidgetTemplate.h"
#include "gamecore/defs/WorldRewardsDef.h"

#include <vector>

namespace Engine {
class Widget;
}

namespace Wavecity {

class AppController;

class UIWorldLockedRewards {
public:
    Engine::Widget* rewardsContainer = nullptr;
    Engine::WidgetNode worldRewardSlotPrefab;

    // Replaces the slots shown by one locked slot per reward of the list.
    void Setup(AppController* app, const std::vector<WorldRewardUnitDef>& worldRewards);
    const std::vector<Engine::WidgetBindings>& Slots() const { return slots; }

private:
    std::vector<Engine::WidgetBindings> slots;
};

} // namespace Wavecity
