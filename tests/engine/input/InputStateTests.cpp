/*
 * Drives the input model with raw pointer, key and gamepad events and checks what a game would
 * read from it. Events gather between frames and BeginFrame turns them into the state for that
 * frame, so a query made before that call still sees the old one. The tests therefore alternate
 * feeding and BeginFrame and check phases, edges and held state frame by frame. The null window
 * takes the place of a real one and passes its size and focus changes to the same model through
 * PumpEvents.
 */
#include "engine/input/InputState.h"
#include "engine/input/NullWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace Engine;

TEST(InputState, ATouchGoesThroughItsPhasesOneFrameAtATime) {
    InputState in;
    in.PointerDown(0, {100, 200});
    in.BeginFrame();
    ASSERT_TRUE(in.FirstTouchDown());
    EXPECT_EQ(in.FirstTouchPosition(), (Vector2{100, 200}));
    in.BeginFrame();
    EXPECT_EQ(in.FirstTouchPhase(), TouchPhase::Stationary);
    EXPECT_TRUE(in.FirstTouchHeld());
    // The finger was at (100, 200), so the delta for this frame is (30, 40).
    in.PointerMove(0, {130, 240});
    in.BeginFrame();
    EXPECT_EQ(in.FirstTouchPhase(), TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vector2{30, 40}));
    // The release carries its own position, and the touch stays readable for one more frame so
    // that code can see where it ended.
    in.PointerUp(0, {131, 241});
    in.BeginFrame();
    EXPECT_TRUE(in.FirstTouchUp());
    EXPECT_EQ(in.FirstTouchPosition(), (Vector2{131, 241}));
    in.BeginFrame();
    EXPECT_FALSE(in.HasFirstTouch());
    EXPECT_EQ(in.FirstTouchPosition(), Vector2{});
    EXPECT_EQ(in.FirstTouchPhase(), TouchPhase::Canceled); // no touch reads as none of down/held/up
}

TEST(InputState, ATapBetweenTwoFramesIsSeenDownThenUp) {
    InputState in;
    in.PointerDown(kMousePointerId, {10, 10});
    in.PointerMove(kMousePointerId, {12, 10});
    in.PointerUp(kMousePointerId, {12, 10});
    // Down, move and up all arrived before this frame. The move is folded into the down frame,
    // hence (12, 10), and the release is held back to the next frame so that the press is not
    // lost.
    in.BeginFrame();
    EXPECT_TRUE(in.FirstTouchDown());
    EXPECT_EQ(in.FirstTouchPosition(), (Vector2{12, 10}));
    in.BeginFrame();
    EXPECT_TRUE(in.FirstTouchUp());
    in.BeginFrame();
    EXPECT_FALSE(in.HasFirstTouch());
    // Two quick taps of the same finger stay two taps.
    in.PointerDown(3, {1, 1});
    in.PointerUp(3, {1, 1});
    in.PointerDown(3, {5, 5});
    in.PointerUp(3, {5, 5});
    int downs = 0, ups = 0;
    // Two taps need at least four frames of alternating down and up. The spare frames would expose
    // an extra edge.
    for (int f = 0; f < 6; ++f) {
        in.BeginFrame();
        downs += in.FirstTouchDown();
        ups += in.FirstTouchUp();
    }
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

TEST(InputState, TheFirstTouchIsTheOldestFinger) {
    InputState in;
    in.PointerDown(7, {1, 1});
    in.BeginFrame();
    in.PointerDown(2, {50, 50});
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 2);
    // Order follows the time of the press, not the finger id, so 7 stays ahead of 2.
    EXPECT_EQ(in.GetTouch(0).fingerId, 7);
    in.PointerUp(7, {1, 1});
    // The first of these frames shows finger 7 as released and the second drops it from the list.
    in.BeginFrame();
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    EXPECT_FALSE(in.FirstTouchDown()); // the second finger does not become a new press
}

TEST(InputState, LosingFocusCancelsTouchesAndTheNullWindowReportsIt) {
    InputState in;
    NullWindow window(720, 1280);
    bool focus = true;
    window.onFocusChanged = [&](bool f) { focus = f; };
    // The first pump also hands the window's size to the input, which the width check below relies
    // on.
    window.PumpEvents(in);
    in.PointerDown(0, {5, 5});
    in.BeginFrame();
    EXPECT_EQ(in.ScreenWidth(), 720);
    window.SimulateFocus(false);
    window.PumpEvents(in);
    in.BeginFrame();
    EXPECT_FALSE(focus);
    EXPECT_EQ(in.FirstTouchPhase(), TouchPhase::Canceled);
    // A cancelled touch must not read as a release, or losing focus could act as a tap.
    EXPECT_FALSE(in.FirstTouchUp());
    // The handler is set after the resize and is still called, because the window holds the change
    // until the next pump.
    window.SimulateResize(1080, 1920);
    int resized = 0;
    window.onResized = [&](int w, int h) { resized = w * h; };
    window.PumpEvents(in);
    EXPECT_EQ(resized, 1080 * 1920);
    EXPECT_EQ(in.ScreenHeight(), 1920);
}

// Keys held together and the direction they should give, with y pointing up.
struct SteerCase {
    std::vector<Key> keys;
    Vector2 expected;
};

TEST(InputState, KeysSteerAUnitVector) {
    // 1 / sqrt(2): two keys at right angles give (1, 1) scaled to length 1, so a diagonal is no
    // faster than a straight line. Opposite keys cancel to zero.
    const float d = 0.70710677f;
    for (const SteerCase& c : {SteerCase{{Key::W}, {0, 1}}, SteerCase{{Key::Down}, {0, -1}},
                               SteerCase{{Key::A, Key::W}, {-d, d}}, SteerCase{{Key::Right, Key::S}, {d, -d}},
                               SteerCase{{Key::A, Key::D}, {0, 0}}, SteerCase{{}, {0, 0}}}) {
        InputState in;
        for (Key k : c.keys)
            in.KeyDown(k);
        in.BeginFrame();
        EXPECT_NEAR(in.Steering().x, c.expected.x, 1e-5);
        EXPECT_NEAR(in.Steering().y, c.expected.y, 1e-5);
    }
}

TEST(InputState, GamepadStickHasADeadZoneAndScriptOverridesAll) {
    InputState in;
    in.SetGamepadConnected(true);
    // This stick has a length of about 0.14, below the dead zone of 0.2.
    in.SetGamepadStick({0.1f, 0.1f});
    in.KeyDown(Key::D);
    in.BeginFrame();
    EXPECT_EQ(in.Steering(), (Vector2{1, 0})); // inside the dead zone the keys steer
    in.SetGamepadStick({0, 0.6f});
    in.BeginFrame();
    EXPECT_NEAR(in.Steering().y, 0.5f, 1e-5); // (0.6 - 0.2) / 0.8
    // The vector has length 5 and is brought to length 1, so x becomes 3 / 5. It wins over the
    // stick, which is still pushed.
    in.SetScriptedSteering(Vector2{3, 4});
    in.BeginFrame();
    EXPECT_NEAR(in.Steering().x, 0.6f, 1e-5);
    // With the script cleared and the gamepad gone, the stick value set earlier must no longer
    // count, and the D key held since the start steers again.
    in.SetScriptedSteering(std::nullopt);
    in.SetGamepadConnected(false);
    in.BeginFrame();
    EXPECT_EQ(in.Steering(), (Vector2{1, 0}));
}

TEST(InputState, BackAndPrimaryComeFromKeysAndGamepad) {
    InputState in;
    in.KeyDown(Key::Escape);
    // The repeat must not bring a second press, so BackPressed is false again one frame later
    // although the key is still held.
    in.KeyDown(Key::Escape); // key repeat
    in.BeginFrame();
    EXPECT_TRUE(in.BackPressed());
    EXPECT_TRUE(in.GetKey(Key::Escape));
    in.BeginFrame();
    EXPECT_FALSE(in.BackPressed());
    in.KeyUp(Key::Escape);
    in.BeginFrame();
    EXPECT_TRUE(in.BackReleased());
    in.GamepadButtonDown(GamepadButton::B);
    in.GamepadButtonDown(GamepadButton::A);
    in.BeginFrame();
    EXPECT_TRUE(in.BackPressed());
    EXPECT_TRUE(in.PrimaryPressed());
    in.GamepadButtonUp(GamepadButton::B);
    in.BeginFrame();
    // B gives the same back press and release as Escape, so callers need not ask which device it
    // came from.
    EXPECT_TRUE(in.BackReleased());
    // A press and release between frames shows as down, then up.
    in.KeyDown(Key::F1);
    in.KeyUp(Key::F1);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::F1));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(Key::F1));
    EXPECT_FALSE(in.GetKey(Key::F1));
}

TEST(InputState, TheLastDeviceIsTheOneThatLastPressedTouchedOrPushed) {
    struct Case {
        const char* what;
        std::function<void(InputState&)> feed;
        InputDevice expected;
    };
    // Each case feeds a fresh state. Where the order of devices matters, the feed begins a frame
    // of its own between the events.
    const std::vector<Case> cases{
        {"nothing yet", [](InputState&) {}, InputDevice::Keyboard},
        {"a finger",
         [](InputState& in) {
             in.PointerDown(0, {10, 10});
         },
         InputDevice::Touch},
        {"the mouse",
         [](InputState& in) {
             in.PointerDown(kMousePointerId, {10, 10});
         },
         InputDevice::Mouse},
        {"a key after the mouse",
         [](InputState& in) {
             in.PointerDown(kMousePointerId, {10, 10});
             in.BeginFrame();
             in.KeyDown(Key::W);
         },
         InputDevice::Keyboard},
        {"a gamepad button", [](InputState& in) { in.GamepadButtonDown(GamepadButton::A); },
         InputDevice::Gamepad},
        {"the stick pushed",
         [](InputState& in) {
             // The push counts although the gamepad was never reported as connected in this case.
             in.SetGamepadStick({0, 0.9f});
         },
         InputDevice::Gamepad},
        {"the stick resting in its dead zone after a touch",
         [](InputState& in) {
             in.PointerDown(0, {10, 10});
             in.BeginFrame();
             // Sticks seldom rest at exactly zero, so a value this small must not take over from
             // the finger.
             in.SetGamepadStick({0.05f, 0});
         },
         InputDevice::Touch},
        {"a key released after a touch is no press",
         [](InputState& in) {
             in.KeyDown(Key::W);
             in.BeginFrame();
             in.PointerDown(0, {10, 10});
             in.BeginFrame();
             // Only the key going down claims the device. Its late release must not switch the
             // prompts back to the keyboard.
             in.KeyUp(Key::W);
         },
         InputDevice::Touch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState in;
        c.feed(in);
        // Takes in the last events of the feed, which would otherwise still be waiting when the
        // device is read.
        in.BeginFrame();
        EXPECT_EQ(in.LastDevice(), c.expected);
    }
}

} // namespace
