#pragma once
// What the interface's keys and gamepad buttons mean, in one table: panels ask for an action, never
// for a key, and show the prompt of the device the player is using.
//
//   action    keyboard              gamepad
//   Pause     Escape, P             Start
//   Confirm   Enter, Space          A
//   Back      Escape                B
//   Up/Down/Left/Right  arrows      D-pad
//   Choice n  the number key n (1 to 9)
#include "engine/input/InputState.h"

#include <string>
#include <string_view>

namespace Engine {

enum class UiAction : uint8_t { Pause, Confirm, Back, Up, Down, Left, Right };

// Pressed this frame, on any device.
bool ActionPressed(const InputState& input, UiAction action);
// The choice (0 for the key 1) among `count` whose number key went down this frame; -1 for none.
int ChoicePressed(const InputState& input, int count);
// The direction pressed this frame along one axis: -1 for Left (or Up with `vertical`), +1 for
// Right (Down), 0 for none.
int StepPressed(const InputState& input, bool vertical = false);

// What a button prompt says for `action` on `device`: "Esc", "Enter", "Start", "A"... Empty for the
// mouse and touches, which tap what they mean.
std::string_view ActionPrompt(UiAction action, InputDevice device);
// The prompt of choice `index` (0-based): its number key on the keyboard, empty otherwise.
std::string_view ChoicePrompt(int index, InputDevice device);
// Keys or a gamepad, which move a focus; the mouse and touches point instead.
bool DeviceMovesFocus(InputDevice device);
// The text key of an instruction worded for `device`: `base` + "_keyboard", "_mouse", "_touch" or
// "_gamepad", so that a prompt names what the player holds.
std::string DeviceTextKey(std::string_view base, InputDevice device);

} // namespace Engine
