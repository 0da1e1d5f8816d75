// The interface's actions and prompts over the input model, and the scripted presses of
// `--press NAME@FRAME`: each name reaches the model at its frame as a player's press would.
#include "engine/input/InputActions.h"
#include "engine/input/ScriptedPresses.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace Engine {
namespace {

// One frame with `key` gone down.
InputState Pressed(Key key) {
    InputState in;
    in.KeyDown(key);
    // Events wait until a frame begins, so without this call the returned state would show no
    // press.
    in.BeginFrame();
    return in;
}
// Shares its name with the key version so that one generic lambda can build the state for either
// kind of press.
InputState Pressed(GamepadButton button) {
    InputState in;
    in.GamepadButtonDown(button);
    in.BeginFrame();
    return in;
}

TEST(InputActions, EachActionAnswersItsKeysAndButtonsOnly) {
    struct Case {
        std::variant<Key, GamepadButton> press;
        UiAction action;
        bool answers;
    };
    // The false rows guard the borders between actions: Enter must not pause, P must not go back,
    // and D, a steering key, must not move a menu. Escape is meant to answer both Pause and Back.
    const Case cases[] = {
        {Key::Escape, UiAction::Pause, true},
        {Key::P, UiAction::Pause, true},
        {GamepadButton::Start, UiAction::Pause, true},
        {Key::Enter, UiAction::Pause, false},
        {Key::Enter, UiAction::Confirm, true},
        {Key::Space, UiAction::Confirm, true},
        {GamepadButton::A, UiAction::Confirm, true},
        {GamepadButton::B, UiAction::Confirm, false},
        {Key::Escape, UiAction::Back, true},
        {GamepadButton::B, UiAction::Back, true},
        {Key::P, UiAction::Back, false},
        {GamepadButton::DPadLeft, UiAction::Left, true},
        {Key::Right, UiAction::Right, true},
        {Key::D, UiAction::Right, false},
    };
    for (const Case& c : cases) {
        // The overload is chosen by the type the variant holds, key or button.
        const InputState in = std::visit([](auto v) { return Pressed(v); }, c.press);
        EXPECT_EQ(ActionPressed(in, c.action), c.answers) << "action " << int(c.action);
    }
}

TEST(InputActions, ChoicesStepsAndPromptsFollowTheDevice) {
    // The result is a zero-based index, so the 2 key gives 1, and -1 means no choice. The 3 key
    // would give index 2, which two cards do not have, and 0 picks nothing even with nine offered.
    EXPECT_EQ(ChoicePressed(Pressed(Key::Num2), 3), 1);
    EXPECT_EQ(ChoicePressed(Pressed(Key::Num3), 2), -1) << "beyond the cards offered";
    EXPECT_EQ(ChoicePressed(Pressed(Key::Num0), 9), -1);
    EXPECT_EQ(StepPressed(Pressed(Key::Left)), -1);
    // The flag switches to the vertical axis, where down is the step forward. Without it, up and
    // down give 0.
    EXPECT_EQ(StepPressed(Pressed(GamepadButton::DPadDown), true), 1);
    EXPECT_EQ(StepPressed(Pressed(Key::Up)), 0) << "up is on the other axis";

    EXPECT_EQ(ActionPrompt(UiAction::Confirm, InputDevice::Keyboard), "Enter");
    EXPECT_EQ(ActionPrompt(UiAction::Confirm, InputDevice::Gamepad), "A");
    EXPECT_EQ(ActionPrompt(UiAction::Pause, InputDevice::Gamepad), "Start");
    EXPECT_EQ(ActionPrompt(UiAction::Confirm, InputDevice::Mouse), "");
    EXPECT_EQ(ActionPrompt(UiAction::Confirm, InputDevice::Touch), "");
    // Labels count from 1 while indices count from 0. Index 9 would need a "10", which no single
    // digit key can type, so it has no prompt.
    EXPECT_EQ(ChoicePrompt(0, InputDevice::Keyboard), "1");
    EXPECT_EQ(ChoicePrompt(0, InputDevice::Gamepad), "");
    EXPECT_EQ(ChoicePrompt(9, InputDevice::Keyboard), "");
}

TEST(ScriptedPresses, NamesParseAndBadOnesAreRefused) {
    struct Case {
        const char* text;
        bool parses;
        uint64_t frame;
    };
    // A press needs a known name and a whole frame number of at least 1, with nothing after it.
    // The frame in the refused rows is a filler and is not compared.
    const Case cases[] = {{"escape@600", true, 600},  {"p@2", true, 2},        {"3@10", true, 10},
                          {"pad-start@40", true, 40}, {"pad-a@1", true, 1},    {"escape", false, 0},
                          {"escape@0", false, 0},     {"escape@-3", false, 0}, {"escape@12x", false, 0},
                          {"shift@5", false, 0},      {"@5", false, 0},        {"pad-z@5", false, 0}};
    for (const Case& c : cases) {
        const auto press = ParseScriptedPress(c.text);
        EXPECT_EQ(press.has_value(), c.parses) << c.text;
        // A refused text yields an empty optional, which must not be dereferenced.
        if (press) {
            EXPECT_EQ(press->frame, c.frame) << c.text;
        }
    }
    // A bare digit names the key on the number row, and the "pad-" prefix selects a gamepad button
    // instead.
    EXPECT_EQ(std::get<Key>(ParseScriptedPress("3@10")->what), Key::Num3);
    EXPECT_EQ(std::get<GamepadButton>(ParseScriptedPress("pad-start@4")->what), GamepadButton::Start);
    EXPECT_EQ(std::get<Key>(ParseScriptedPress("f12@700")->what), Key::F12) << "a screenshot at a frame";
}

TEST(ScriptedPresses, APressGoesDownAtItsFrameAndUpTheNext) {
    ScriptedPresses presses;
    presses.Add(*ParseScriptedPress("escape@3"));
    presses.Add(*ParseScriptedPress("pad-b@4"));
    InputState in;
    std::vector<std::string> seen;
    for (uint64_t frame = 1; frame <= 6; ++frame) {
        // Feeding has to come before BeginFrame, otherwise the press would show one frame late.
        presses.Feed(in, frame);
        in.BeginFrame();
        std::string s;
        if (in.GetKeyDown(Key::Escape)) s += "esc-down ";
        if (in.GetKeyUp(Key::Escape)) s += "esc-up ";
        if (in.GetButtonDown(GamepadButton::B)) s += "b-down ";
        if (in.GetButtonUp(GamepadButton::B)) s += "b-up ";
        seen.push_back(s);
    }
    // Escape goes down at frame 3 and up at 4, the same frame in which B goes down, so one press
    // can end while another starts. The empty entries show that nothing fires early or repeats.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", "esc-down ", "esc-up b-down ", "b-up ", ""}));
}

} // namespace
} // namespace Engine
