/*
 * Keeps one button of a screen focused for keys and gamepads. HandleInput turns presses into Move,
 * Step or Activate; Move and Step gather the candidates with Focusables, pick one and pass it to
 * SetFocused, which updates the stored path, the buttons' `focused` flags and the scroll views
 * around the new one. Between calls only the canvas pointer and two paths are kept, so each lookup
 * walks the tree again. SetScope has to come first: without a canvas there are no focusables, and
 * Move, Step and Activate return false.
 */
#include "engine/ui/FocusNavigator.h"

#include "engine/input/InputState.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Depth first, a parent before its children, which gives the order Step walks in. An inactive
// widget hides its whole subtree, while a button that cannot be used is skipped but its children
// are still visited.
void Collect(Widget& w, std::vector<ButtonWidget*>& out) {
    if (!w.active) return;
    if (auto* b = dynamic_cast<ButtonWidget*>(&w); b && b->IsInteractable() && b->IsVisible())
        out.push_back(b);
    for (size_t i = 0; i < w.ChildCount(); ++i)
        Collect(w.Child(i), out);
}

Vector2 Along(FocusDirection d) {
    switch (d) {
    case FocusDirection::Up:
        return {0, 1};
    case FocusDirection::Down:
        return {0, -1};
    case FocusDirection::Left:
        return {-1, 0};
    case FocusDirection::Right:
        break;
    }
    return {1, 0};
}

} // namespace

void FocusNavigator::SetScope(Canvas& c, Widget& screen) {
    // Looked up before the members change, since Focused() resolves the old path in the old
    // canvas. Unlike ClearScope, this does not raise onFocusChanged.
    if (ButtonWidget* old = Focused()) old->focused = false;
    canvas = &c;
    screenPath = screen.Path();
    focusedPath.clear();
}

void FocusNavigator::ClearScope() {
    // Must run while the canvas and the screen path are still set, or the old button could not be
    // found to drop its flag.
    SetFocused(nullptr);
    canvas = nullptr;
    screenPath.clear();
}

Widget* FocusNavigator::Screen() const {
    return canvas ? canvas->Find(screenPath) : nullptr;
}

std::vector<ButtonWidget*> FocusNavigator::Focusables() const {
    std::vector<ButtonWidget*> out;
    if (Widget* screen = Screen()) Collect(*screen, out);
    return out;
}

ButtonWidget* FocusNavigator::Focused() const {
    if (!canvas || focusedPath.empty()) return nullptr;
    auto* b = dynamic_cast<ButtonWidget*>(canvas->Find(focusedPath));
    const std::vector<ButtonWidget*> all = Focusables();
    // The path may lead to a button that is now hidden or disabled, so it counts only while it is
    // among the focusables. A null `b` is never in that list.
    return std::find(all.begin(), all.end(), b) != all.end() ? b : nullptr;
}

void FocusNavigator::SetFocused(ButtonWidget* button) {
    ButtonWidget* old = Focused();
    if (old) old->focused = false;
    focusedPath = button ? button->Path() : std::string();
    if (button) {
        button->focused = true;
        // Goes on to the root, so with nested scroll views each one scrolls, the innermost first.
        for (Widget* w = button->Parent(); w; w = w->Parent())
            if (auto* view = dynamic_cast<ScrollViewWidget*>(w)) view->ScrollToShow(*button);
    }
    // Raised last, when the path and flags are already updated; focusing the same button again
    // scrolls but stays silent.
    if (old != button && onFocusChanged) onFocusChanged(button);
}

bool FocusNavigator::Focus(ButtonWidget* button) {
    const std::vector<ButtonWidget*> all = Focusables();
    if (!button || std::find(all.begin(), all.end(), button) == all.end()) return false;
    SetFocused(button);
    return true;
}

bool FocusNavigator::Move(FocusDirection direction) {
    const std::vector<ButtonWidget*> all = Focusables();
    if (all.empty()) return false;
    ButtonWidget* from = Focused();
    if (!from) {
        SetFocused(all.front());
        return true;
    }
    canvas->Layout();
    const Vector2 axis = Along(direction);
    const Vector2 origin = from->WorldCenter();
    ButtonWidget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (ButtonWidget* b : all) {
        if (b == from) continue;
        const Vector2 d = b->WorldCenter() - origin;
        const float ahead = Vector2::Dot(d, axis);
        // Skips buttons behind or level with the focused one.
        if (ahead <= 0.5f) continue;
        // Straight ahead beats off to the side: sideways distance counts double.
        const float side = std::fabs(d.x * axis.y - d.y * axis.x);
        if (side > ahead * 2 + 1) continue; // outside a wide cone: another row or column
        // Going up, a button at (30, 100) from the origin has ahead 100 and side 30, so it scores
        // 160 and loses to one straight above at 150.
        const float score = ahead + 2 * side;
        if (score < bestScore) bestScore = score, best = b;
    }
    if (!best) return false;
    SetFocused(best);
    return true;
}

bool FocusNavigator::Step(int by) {
    const std::vector<ButtonWidget*> all = Focusables();
    if (all.empty()) return false;
    const auto at = std::find(all.begin(), all.end(), Focused());
    const int n = int(all.size());
    // The remainder of a negative number is negative in C++, hence the added n: from index 0 of 5,
    // a step of -1 gives -1, then 4. Without a focus, stepping forward starts at the first button
    // and backward at the last.
    const int index = at == all.end() ? (by >= 0 ? 0 : n - 1) : ((int(at - all.begin()) + by) % n + n) % n;
    SetFocused(all[size_t(index)]);
    return true;
}

bool FocusNavigator::Activate() {
    ButtonWidget* b = Focused();
    if (!b) return false;
    b->Click();
    return true;
}

void FocusNavigator::HandleInput(const InputState& in) {
    struct Binding {
        Key key;
        GamepadButton pad;
        FocusDirection direction;
    };
    for (const Binding& b : {Binding{Key::Up, GamepadButton::DPadUp, FocusDirection::Up},
                             Binding{Key::Down, GamepadButton::DPadDown, FocusDirection::Down},
                             Binding{Key::Left, GamepadButton::DPadLeft, FocusDirection::Left},
                             Binding{Key::Right, GamepadButton::DPadRight, FocusDirection::Right}})
        if (in.GetKeyDown(b.key) || in.GetButtonDown(b.pad)) Move(b.direction);
    if (in.GetKeyDown(Key::Tab)) Step(in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift) ? -1 : 1);
    if (in.GetKeyDown(Key::Enter) || in.GetKeyDown(Key::Space) || in.GetButtonDown(GamepadButton::A))
        Activate();
}

} // namespace Engine
