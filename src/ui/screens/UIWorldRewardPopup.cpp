/*
 * Fills the pop-up's view from one reward and holds input until the player closes it. BindWidgets
 * has to run first, because it stores the view, the confirm button and the canvas that Show and
 * Update work with. Show and Hide are a pair guarded by the shown flag, and the button and the
 * back key both end in Hide, which runs the stored callback last.
 */
#include "ui/screens/UIWorldRewardPopup.h"

#include "engine/input/InputState.h"
#include "engine/ui/ButtonWidget.h"
#include "gamecore/InputController.h"
#include "ui/screens/UIWorldRewardSlot.h"

namespace Wavecity {

void UIWorldRewardPopup::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
}

std::span<const std::string_view> UIWorldRewardPopup::RequiredBindings() {
    static constexpr std::string_view kNames[] = {"header", "thumb", "title", "message", "confirm"};
    return kNames;
}

void UIWorldRewardPopup::BindWidgets(Engine::Widget& parent, Engine::Canvas* c) {
    canvas = c;
    bound = BuildLayout(parent, RequiredBindings());
    texts.Collect(layout, bound.root);
    confirm = bound.Get<Engine::ButtonWidget>("confirm");
    // The click listener holds a handle instead of a bare pointer, so a click that arrives after
    // the pop-up is gone finds null and does nothing.
    const Engine::ComponentHandle<UIWorldRewardPopup> self(this);
    if (confirm)
        confirm->onClick.Add([self] {
            if (UIWorldRewardPopup* p = self.Get()) p->Hide();
        });
    if (widget) widget->active = false;
}

void UIWorldRewardPopup::Show(const WorldRewardUnitDef& shownReward, std::function<void()> onClosed) {
    reward = shownReward;
    callback = std::move(onClosed);
    // Localize runs before ShowWorldReward, so the reward's own title and message are written
    // last.
    texts.Localize();
    ShowWorldReward(bound, app, reward);
    Toolkit::UIMenuBase::Show();
    shown = true;
    InputController::AddBlocker(Object().Handle());
    if (canvas && widget) {
        focus.SetScope(*canvas, *widget);
        focus.Focus(confirm);
    }
}

void UIWorldRewardPopup::Hide() {
    // Makes a second close do nothing: the blocker is removed and the callback run once per Show.
    if (!shown) return;
    shown = false;
    InputController::RemoveBlocker(Object().Handle());
    focus.ClearScope();
    Toolkit::UIMenuBase::Hide();
    // The next pop-up (or the grant) follows the confirmation, once.
    std::function<void()> next = std::move(callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This comes
    // before the call because next may call Show again and store a new callback, which clearing
    // afterwards would lose.
    callback = nullptr;
    if (next) next();
}

bool UIWorldRewardPopup::OnBack() {
    Hide();
    return true;
}

void UIWorldRewardPopup::Update() {
    // The back key reaches OnBack through the interface's menus.
    if (shown && input && canvas) focus.HandleInput(*input);
}

} // namespace Wavecity
