#pragma once
// The main menu's bar over the city: how far the playing world's city is built (a gauge from 0 to
// 1), a mark for each world reward still ahead, placed along the bar at its place in the world's
// progress (each mark turns "Done" once the city passes it), and the city coins paid out of the
// city's whole cost.
//
// It binds, inside the menu's layout, "progressionGauge" (an image filled from the left),
// "progressionRewards" (where the marks go) and "progressionCost" (a text); `rewardSlot` is one mark
// as authored, binding "thumb", "title", "message" and "done".
#include "engine/ui/AnimatedCounter.h"
#include "engine/ui/FillGauge.h"
#include "engine/ui/WidgetTemplate.h"
#include "gamecore/defs/WorldRewardsDef.h"

#include <vector>

namespace Engine {
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class AppController;

class UIWorldProgression {
public:
    Engine::WidgetNode rewardSlot;

    // The bar's pieces as the menu bound them.
    void Bind(Engine::Widget* bar, Engine::ImageWidget* gauge, Engine::Widget* rewards,
              Engine::TextWidget* cost);
    void Setup(AppController* app) { this->app = app; }
    void Show();
    void Hide();
    // The marks of the rewards still ahead on the bar, last to first in the world's list.
    void InitRewards();
    // The gauge, the marks' "Done" and the paid cost follow the city.
    void OnCityUpdate();
    void Update(float unscaledDeltaTime);

    struct Mark {
        WorldRewardUnitDef reward;
        Engine::WidgetBindings widgets;
        bool done = false;
    };
    const std::vector<Mark>& Marks() const { return marks; }
    const Engine::FillGauge& Gauge() const { return gauge; }
    const Engine::AnimatedCounter& Cost() const { return cost; }
    bool Showing() const;

private:
    AppController* app = nullptr;
    Engine::Widget* root = nullptr;
    Engine::ImageWidget* gaugeImage = nullptr;
    Engine::Widget* rewardsCont = nullptr;
    Engine::TextWidget* costText = nullptr;
    Engine::FillGauge gauge;
    Engine::AnimatedCounter cost;
    bool gaugeStarted = false;
    std::vector<Mark> marks;
};

} // namespace Wavecity
