#pragma once
// The pop-up that greets a player back after a while away: the coins earned meanwhile, a button
// that collects them and, when a rewarded video is on offer, one that multiplies them first. It
// freezes the game while it shows and restores the time scale it found. The interface asks
// CheckShow() every frame while it is hidden. Layout: data/templates/ui/idle_popup.json.
#include "engine/ui/FocusNavigator.h"
#include "toolkit/menus/UIMenuBase.h"
#include "ui/chestroom/AuthoredTexts.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace Engine {
class ButtonWidget;
class Canvas;
class InputState;
class TextWidget;
} // namespace Engine

namespace Wavecity {

class IdleController;

class UIIdleRewardPopup : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIIdleRewardPopup)
public:
    Engine::ComponentHandle<IdleController> idle;
    Engine::InputState* input = nullptr;

    bool collected = false;
    int64_t lastCoins = 0;
    float showTimeScale = 1;

    // Shows the offer when the idle controller has one due; otherwise clears its due flag.
    void CheckShow();
    // `doubleAction` may be empty (no video on offer); it reports whether the video was watched.
    void ShowWithRewards(int64_t amount, std::function<void()> collect,
                         std::function<void(std::function<void(bool)>)> doubleAction);
    void CollectAndQuit();
    void DoubleAndQuit();
    void Hide() override;
    bool OnBack() override;
    bool IsShowing() const { return shown; }

    Engine::ButtonWidget* CollectButton() const { return collectButton; }
    Engine::ButtonWidget* DoubleButton() const { return doubleButton; }
    Engine::FocusNavigator& Focus() { return focus; }

    static std::span<const std::string_view> RequiredBindings();
    void BindWidgets(Engine::Widget& parent, Engine::Canvas* canvas);
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    std::function<void()> collectAction;
    std::function<void(std::function<void(bool)>)> doubleAction;
    bool shown = false;
    bool doubleAsked = false;
    AuthoredTexts texts;
    Engine::Canvas* canvas = nullptr;
    Engine::FocusNavigator focus;
    Engine::TextWidget* currencyText = nullptr;
    Engine::TextWidget* doubleCurrencyText = nullptr;
    Engine::ButtonWidget* collectButton = nullptr;
    Engine::ButtonWidget* doubleButton = nullptr;
};

} // namespace Wavecity
