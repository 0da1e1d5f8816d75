#pragma once
// The pop-up that shows one world reward the city's progress has passed: the reward's picture,
// title and message, and a button that confirms it. Closing it (the button, Enter, the back key)
// calls the callback it was shown with, once. It blocks play while it shows and takes the keys.
// Layout: data/templates/ui/world_reward_popup.json.
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/WidgetTemplate.h"
#include "gamecore/defs/WorldRewardsDef.h"
#include "toolkit/menus/UIMenuBase.h"
#include "ui/chestroom/AuthoredTexts.h"

#include <functional>
#include <span>
#include <string_view>

namespace Engine {
class ButtonWidget;
class Canvas;
class InputState;
} // namespace Engine

namespace Wavecity {

class AppController;

class UIWorldRewardPopup : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIWorldRewardPopup)
public:
    Engine::InputState* input = nullptr;
    AppController* app = nullptr;

    // The plain Show stays beside this one.
    using Toolkit::UIMenuBase::Show;
    void Show(const WorldRewardUnitDef& reward, std::function<void()> callback);
    void Hide() override;
    bool OnBack() override;
    bool IsShowing() const { return shown; }
    const WorldRewardUnitDef& Reward() const { return reward; }
    Engine::ButtonWidget* ConfirmButton() const { return confirm; }
    // The view of the reward as bound ("thumb", "title", "message").
    const Engine::WidgetBindings& View() const { return bound; }

    static std::span<const std::string_view> RequiredBindings();
    void BindWidgets(Engine::Widget& parent, Engine::Canvas* canvas);
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    WorldRewardUnitDef reward;
    std::function<void()> callback;
    bool shown = false;
    AuthoredTexts texts;
    Engine::WidgetBindings bound;
    Engine::Canvas* canvas = nullptr;
    Engine::FocusNavigator focus;
    Engine::ButtonWidget* confirm = nullptr;
};

} // namespace Wavecity
