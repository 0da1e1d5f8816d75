/*
 * Answers the interface's questions about input from one table that ties an action to its keys,
 * its gamepad button and its prompts. The press queries read InputState's per-frame down flags, so
 * they hold for a single frame and need BeginFrame to have run first. Prompts come from the same
 * rows, so a binding and its wording change together.
 */
#include "engine/input/InputActions.h"

#include <array>

namespace Engine {

namespace {

struct Binding {
    UiAction action;
    std::array<Key, 2> keys;
    GamepadButton button;
    std::string_view keyPrompt, padPrompt;
};

// Unknown marks an unused second key. Escape stands in both the Pause and the Back row, so one
// press satisfies both actions in the same frame.
constexpr Binding kBindings[] = {
    {UiAction::Pause, {Key::Escape, Key::P}, GamepadButton::Start, "Esc", "Start"},
    {UiAction::Confirm, {Key::Enter, Key::Space}, GamepadButton::A, "Enter", "A"},
    {UiAction::Back, {Key::Escape, Key::Unknown}, GamepadButton::B, "Esc", "B"},
    {UiAction::Up, {Key::Up, Key::Unknown}, GamepadButton::DPadUp, "Up", "Up"},
    {UiAction::Down, {Key::Down, Key::Unknown}, GamepadButton::DPadDown, "Down", "Down"},
    {UiAction::Left, {Key::Left, Key::Unknown}, GamepadButton::DPadLeft, "Left", "Left"},
    {UiAction::Right, {Key::Right, Key::Unknown}, GamepadButton::DPadRight, "Right", "Right"},
};

const Binding& BindingOf(UiAction action) {
    for (const Binding& b : kBindings)
        if (b.action == action) return b;
    // Reached only by an action without a row, which then acts as Pause; a new UiAction needs its
    // own row.
    return kBindings[0];
}

constexpr Key kNumberKeys[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                               Key::Num6, Key::Num7, Key::Num8, Key::Num9};
constexpr std::string_view kNumberPrompts[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

} // namespace

bool ActionPressed(const InputState& input, UiAction action) {
    const Binding& b = BindingOf(action);
    // Key::Unknown has a real slot in InputState, shared by out-of-range keys, so without the test
    // a press recorded there would fire actions that have one key.
    for (Key k : b.keys)
        if (k != Key::Unknown && input.GetKeyDown(k)) return true;
    return input.GetButtonDown(b.button);
}

int ChoicePressed(const InputState& input, int count) {
    // The lowest number wins when several go down together, and a count above 9 is cut to the nine
    // keys.
    for (int i = 0; i < count && i < int(std::size(kNumberKeys)); ++i)
        if (input.GetKeyDown(kNumberKeys[i])) return i;
    return -1;
}

int StepPressed(const InputState& input, bool vertical) {
    // Opposite presses in one frame cancel out: 1 - 1 gives 0.
    const int back = ActionPressed(input, vertical ? UiAction::Up : UiAction::Left) ? 1 : 0;
    const int forth = ActionPressed(input, vertical ? UiAction::Down : UiAction::Right) ? 1 : 0;
    return forth - back;
}

std::string_view ActionPrompt(UiAction action, InputDevice device) {
    const Binding& b = BindingOf(action);
    switch (device) {
    case InputDevice::Keyboard:
        return b.keyPrompt;
    case InputDevice::Gamepad:
        return b.padPrompt;
    default:
        return {};
    }
}

std::string_view ChoicePrompt(int index, InputDevice device) {
    if (device != InputDevice::Keyboard || index < 0 || index >= int(std::size(kNumberPrompts))) return {};
    return kNumberPrompts[index];
}

bool DeviceMovesFocus(InputDevice device) {
    return device == InputDevice::Keyboard || device == InputDevice::Gamepad;
}

std::string DeviceTextKey(std::string_view base, InputDevice device) {
    std::string key(base);
    switch (device) {
    case InputDevice::Keyboard:
        return key + "_keyboard";
    case InputDevice::Mouse:
        return key + "_mouse";
    case InputDevice::Touch:
        return key + "_touch";
    case InputDevice::Gamepad:
        return key + "_gamepad";
    }
    return key;
}

} // namespace Engine
