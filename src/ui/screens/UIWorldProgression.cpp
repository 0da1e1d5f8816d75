/*
 * Keeps the city's progress bar in step with AppController: a gauge, marks for the rewards ahead
 * and a paid-coins counter. Bind connects the widgets and Setup gives the controller; Show needs
 * both, then builds the marks and sets the first values. OnCityUpdate sets new targets, and Update
 * must run each frame to move the gauge and the counter towards them.
 */
#include "ui/screens/UIWorldProgression.h"

#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppController.h"
#include "toolkit/menus/UIText.h"
#include "ui/screens/UIWorldRewardSlot.h"

#include <string>

namespace Wavecity {

void UIWorldProgression::Bind(Engine::Widget* bar, Engine::ImageWidget* gaugeWidget, Engine::Widget* rewards,
                              Engine::TextWidget* costWidget) {
    root = bar;
    gaugeImage = gaugeWidget;
    rewardsCont = rewards;
    costText = costWidget;
    gauge.incSpeed = 0.6f;
    gauge.decSpeed = 2;
    // This callback and the counter's capture `this`, so the object must stay at the same address
    // after Bind.
    gauge.onShow = [this](float fill) {
        if (gaugeImage) gaugeImage->fillAmount = fill;
    };
    cost.incDuration = 0.6f;
    cost.display = [this](const std::string& text) {
        if (costText) costText->SetText(text);
    };
}

bool UIWorldProgression::Showing() const {
    return root && root->ActiveInHierarchy();
}

void UIWorldProgression::Show() {
    if (!root || !app) return;
    root->active = true;
    InitRewards();
    const CityProgress city = app->GetCurrentCityProgress();
    const std::string total = std::to_string(city.total);
    // The total is captured as text when the bar is shown: 30 paid of 120 reads "30/120" and then
    // the coin sprite.
    cost.format = [total](int64_t paid) {
        return std::to_string(paid) + "/" + total + "<sprite name=\"city_coin\">";
    };
    cost.Init(city.paid);
    OnCityUpdate();
}

void UIWorldProgression::Hide() {
    if (root) root->active = false;
}

void UIWorldProgression::InitRewards() {
    if (rewardsCont)
        while (rewardsCont->ChildCount() > 0)
            rewardsCont->RemoveChild(rewardsCont->Child(rewardsCont->ChildCount() - 1));
    marks.clear();
    const LevelDef* level = app ? app->GetPlayingLevelDef() : nullptr;
    if (!level || !rewardsCont) return;
    const float progress = app->GetCurrentCityProgress().ratio;
    const std::vector<WorldRewardUnitDef>& rewards = level->rewards.rewards;
    for (auto it = rewards.rbegin(); it != rewards.rend(); ++it) {
        // At progress 0.5 a reward at 0.5 gets no mark, while one at 0.75 is anchored three
        // quarters along the bar.
        if (it->worldRatio <= progress) continue; // passed already: no mark
        Engine::WidgetNode node = rewardSlot;
        node.name = "Reward" + std::to_string(marks.size());
        Mark mark{*it, Engine::BuildWidgets(node, *rewardsCont, Toolkit::UIText::Localize), false};
        if (Engine::Widget* w = mark.widgets.root) {
            w->anchorMin.x = it->worldRatio;
            w->anchorMax.x = it->worldRatio;
        }
        ShowWorldReward(mark.widgets, app, *it);
        marks.push_back(std::move(mark));
    }
}

void UIWorldProgression::OnCityUpdate() {
    if (!app) return;
    const CityProgress city = app->GetCurrentCityProgress();
    // Only the first update jumps to the value. The flag is not reset by Hide, so a reopened bar
    // moves on from its earlier level.
    if (gaugeStarted) {
        gauge.SetTargetValue(city.ratio, 0);
    } else {
        gauge.QuickResetToLevel(0, city.ratio);
        gaugeStarted = true;
    }
    if (gaugeImage) gaugeImage->active = app->LevelUnlocked(app->GetPlayingLevel());
    for (Mark& mark : marks) {
        // Marks passed while the bar is up are dimmed and kept; the next InitRewards drops them.
        mark.done = city.ratio >= mark.reward.worldRatio;
        if (Engine::Widget* done = mark.widgets.Find("done")) done->active = mark.done;
        if (Engine::Widget* w = mark.widgets.root) w->alpha = mark.done ? 0.6f : 1;
    }
    cost.SetTargetValue(city.paid);
}

void UIWorldProgression::Update(float dt) {
    gauge.Update(dt);
    cost.Update(dt);
}

} // namespace Wavecity
