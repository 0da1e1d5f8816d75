/*
 * Tracks presses and toggle state, raises the matching signals, and picks the tint from that state
 * when drawn.
 */
#include "engine/ui/ButtonWidget.h"

namespace Engine {

ButtonWidget::ButtonWidget(std::string n) : ImageWidget(std::move(n)) {}

void ButtonWidget::PointerDown() {
    pressed = true;
    onPress.Raise();
    Widget::PointerDown();
}

void ButtonWidget::PointerUp() {
    pressed = false;
    onRelease.Raise();
    Widget::PointerUp();
}

void ButtonWidget::Click() {
    Widget::Click();
    AnyClick().Raise();
}

Signal<>& ButtonWidget::AnyClick() {
    // One signal shared by all buttons, created at the first call.
    static Signal<> clicks;
    return clicks;
}

Color ButtonWidget::DrawColor() const {
    // Being disabled outranks pressed, and pressed outranks focused.
    if (!IsInteractable()) return color * disabledTint;
    return color * (pressed ? pressedTint : focused ? focusedTint : normalTint);
}

ToggleWidget::ToggleWidget(std::string n) : ButtonWidget(std::move(n)) {}

void ToggleWidget::ShowState() {
    // A toggle without such a child simply shows no mark.
    if (Widget* mark = Find(checkmarkName)) mark->active = isOn;
}

void ToggleWidget::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn;
    isOn = on;
    ShowState();
    if (changed && notify) onValueChanged.Raise(isOn);
}

void ToggleWidget::Click() {
    // Flipped first, so click listeners already read the new state.
    SetIsOn(!isOn);
    ButtonWidget::Click();
}

} // namespace Engine
