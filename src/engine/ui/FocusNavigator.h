#pragma once
// The focus of keys and gamepads: one button of a screen at a time is focused (it shows
// `focusedTint`); the arrow keys and the D-pad move the focus to the nearest button in that
// direction, Tab and Shift+Tab step through the buttons in tree order, and Enter, Space or the
// gamepad's A click it. A focused button inside a scroll view is scrolled into view.
//
// The focus is kept as a path below the canvas's root, not a pointer, so a screen rebuilt or a
// button removed between frames leaves no dangling focus: the next move starts from the first
// button again.
#include "engine/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class ButtonWidget;
class Canvas;
class InputState;

enum class FocusDirection { Up, Down, Left, Right };

class FocusNavigator {
public:
    // The canvas and the screen (a widget of it) whose buttons take the focus.
    void SetScope(Canvas& canvas, Widget& screen);
    void ClearScope();

    // Active, interactable and visible buttons of the screen, in tree order.
    std::vector<ButtonWidget*> Focusables() const;
    ButtonWidget* Focused() const;
    // Focuses `button` (a focusable of the screen) and scrolls it into view; false otherwise.
    bool Focus(ButtonWidget* button);
    // The nearest focusable whose centre lies in `direction` from the focused one (the first
    // focusable when none is focused); false when there is none.
    bool Move(FocusDirection direction);
    // Steps through the focusables in tree order, wrapping around.
    bool Step(int by);
    // Clicks the focused button; false without one.
    bool Activate();
    // Arrows and D-pad move, Tab steps, Enter, Space or A activate.
    void HandleInput(const InputState& input);

    std::function<void(ButtonWidget*)> onFocusChanged;

private:
    Widget* Screen() const;
    void SetFocused(ButtonWidget* button);

    Canvas* canvas = nullptr;
    std::string screenPath;
    std::string focusedPath;
};

} // namespace Engine
