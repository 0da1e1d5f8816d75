// The one-finger joystick: screen points to directions and deflections, the leash, and the input
// controller's four calls as touches, keys and blockers come and go.
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/IInputsListener.h"
#include "gamecore/InputController.h"
#include "gamecore/JoystickMapping.h"
#include "player/VirtualJoystick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Vector2;
using Wavecity::JoystickSettings;
using Wavecity::ReadJoystick;

TEST(JoystickMappingTest, MapsFingerDistanceToDeflection) {
    // Dead zone 0.02 and full deflection 0.1 of a 1000-pixel-high screen: 20 and 100 pixels.
    const JoystickSettings settings{0.1f, 0.02f, 10.0f};
    struct Case {
        Vector2 finger;
        float ratio;
        Vector2 dir;
    };
    const Vector2 ref{500, 500};
    // The deflection grows from 0 at 20 pixels to 1 at 100. At 60 pixels it is (60 - 20) / 80 =
    // 0.5, and {530, 540} is 50 pixels away, giving 30 / 80 = 0.375 along (0.6, 0.8). A finger in
    // the dead zone already has a direction; only a finger exactly on the reference has none.
    const std::vector<Case> cases = {
        {{500, 500}, 0, {0, 0}},
        {{520, 500}, 0, {1, 0}},
        {{500, 440}, 0.5f, {0, -1}},
        {{440, 500}, 0.5f, {-1, 0}},
        {{500, 600}, 1, {0, 1}},
        {{500, 900}, 1, {0, 1}},
        {{530, 540}, 0.375f, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        const Wavecity::JoystickReading r = ReadJoystick(settings, c.finger, ref, 1000, true);
        EXPECT_NEAR(r.ratio, c.ratio, 1e-6f);
        EXPECT_NEAR(r.dir.x, c.dir.x, 1e-6f);
        EXPECT_NEAR(r.dir.y, c.dir.y, 1e-6f);
        EXPECT_EQ(r.refMouse, ref); // well inside the leash
    }
}

// Distances count as shares of the screen height: 60 of 1000 and 120 of 2000 pixels are both 0.06,
// halfway between 0.02 and 0.1.
TEST(JoystickMappingTest, TheSameFeelOnAnyScreenHeight) {
    const JoystickSettings settings{0.1f, 0.02f, 0.15f};
    EXPECT_NEAR(ReadJoystick(settings, {0, 60}, {0, 0}, 1000, false).ratio, 0.5f, 1e-6f);
    EXPECT_NEAR(ReadJoystick(settings, {0, 120}, {0, 0}, 2000, false).ratio, 0.5f, 1e-6f);
}

TEST(JoystickMappingTest, TheLeashPullsTheReferenceOnlyWhenFollowing) {
    const JoystickSettings settings{0.1f, 0.02f, 0.15f};
    const Wavecity::JoystickReading pulled = ReadJoystick(settings, {900, 500}, {500, 500}, 1000, true);
    // The finger is 400 pixels away and the leash is 150 long, so the reference lands at 900 -
    // 150.
    EXPECT_NEAR(pulled.refMouse.x, 750, 1e-3f); // 150 pixels behind the finger
    EXPECT_NEAR(pulled.refMouse.y, 500, 1e-3f);
    EXPECT_FLOAT_EQ(pulled.ratio, 1); // this frame still reads the distance before the pull
    const Wavecity::JoystickReading fixed = ReadJoystick(settings, {900, 500}, {500, 500}, 1000, false);
    EXPECT_EQ(fixed.refMouse, Vector2(500, 500));
}

TEST(JoystickMappingTest, AFullDeflectionAtTheDeadZoneIsAllOrNothing) {
    // Equal distances leave no span to scale over: no division by zero, no NaN.
    const JoystickSettings settings{0.05f, 0.05f, 0.15f};
    struct Case {
        float distance, ratio;
    };
    // Both limits are 50 pixels. Exactly 50 still counts as the dead zone, and 51 is already full
    // deflection.
    for (const Case c : {Case{0, 0}, Case{49, 0}, Case{50, 0}, Case{51, 1}, Case{300, 1}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(ReadJoystick(settings, {c.distance, 0}, {0, 0}, 1000, false).ratio, c.ratio);
    }
    // Full deflection lies at 20 pixels, inside the dead zone of 50. The dead zone wins: 30 pixels
    // give 0, and only beyond 50 does the ratio jump to 1.
    const JoystickSettings inverted{0.02f, 0.05f, 0.15f};
    EXPECT_EQ(ReadJoystick(inverted, {30, 0}, {0, 0}, 1000, false).ratio, 0);
    EXPECT_EQ(ReadJoystick(inverted, {60, 0}, {0, 0}, 1000, false).ratio, 1);
}

// ---------------------------------------------------------------------------------------------------
struct Recorder : Wavecity::IInputsListener {
    std::vector<std::string> calls;
    Engine::Vector3 lastDir;
    // Outside the range of real ratios, so a test expecting 0 fails if no move was ever reported.
    float lastRatio = -1;
    void InputDown() override { calls.push_back("down"); }
    void InputMove(const Engine::Vector3& moveDir, float ratio) override {
        calls.push_back("move");
        lastDir = moveDir;
        lastRatio = ratio;
    }
    void InputUp() override { calls.push_back("up"); }
    void InputCancel() override { calls.push_back("cancel"); }
    std::string Last() const { return calls.empty() ? "" : calls.back(); }
};

class InputControllerTest : public ::testing::Test {
protected:
    InputControllerTest() {
        // The height of 1000 turns the ratios below into a full deflection at 100 pixels, a dead
        // zone of 20 and a leash of 150.
        input.SetScreenSize(500, 1000);
        Engine::SceneObject* obj = scene.CreateObject("Input");
        controller = obj->AddComponent<Wavecity::InputController>();
        controller->maxScreenRatio = 0.1f;
        controller->deadZoneRatio = 0.02f;
        controller->outsideDeadZoneRatio = 0.15f;
        controller->SetInput(&input);
        controller->listenerOverride = &listener;
    }
    // Runs one frame. BeginFrame goes first so that the touches and keys a test has queued are
    // this frame's input when the controller ticks.
    void Frame() {
        input.BeginFrame();
        scene.Tick(1.0f / 60);
    }

    Engine::Scene scene;
    Engine::InputState input;
    Wavecity::InputController* controller;
    Recorder listener;
};

TEST_F(InputControllerTest, ADragReportsDownMovesAndUp) {
    input.PointerDown(0, {100, 100});
    Frame();
    // The frame of the touch reports only the down; moves start with the next frame, even for a
    // finger that holds still.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"down"});
    EXPECT_TRUE(controller->downValid);
    input.PointerMove(0, {100, 160});
    Frame();
    EXPECT_EQ(listener.Last(), "move");
    EXPECT_NEAR(listener.lastRatio, 0.5f, 1e-6f);
    // The finger is 60 pixels from where it went down: (60 - 20) / 80 = 0.5.
    EXPECT_NEAR(listener.lastDir.y, 0.5f, 1e-6f); // direction x ratio
    EXPECT_EQ(listener.lastDir.z, 0);
    EXPECT_NEAR(controller->lastMove.y, 0.5f, 1e-6f);
    Frame(); // held still: the same deflection again
    EXPECT_EQ(listener.Last(), "move");
    input.PointerUp(0, {100, 160});
    Frame();
    EXPECT_EQ(listener.Last(), "up");
    EXPECT_FALSE(controller->downValid);
    Frame(); // nothing happens: cancel every frame
    EXPECT_EQ(listener.Last(), "cancel");
}

TEST_F(InputControllerTest, OnlyTheFirstFingerSteers) {
    input.PointerDown(0, {100, 100});
    Frame();
    input.PointerDown(1, {400, 900});
    Frame();
    EXPECT_NEAR(listener.lastRatio, 0, 1e-6f);
    // This point is more than 100 pixels from the first finger's start, so it would read as full
    // deflection if the second finger steered.
    input.PointerMove(1, {10, 10});
    Frame();
    EXPECT_NEAR(listener.lastRatio, 0, 1e-6f);
}

TEST_F(InputControllerTest, TheLeashAppliesOnlyWithTheJoystickHidden) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        controller->joystickEnabled = [shown] { return shown; };
        input.PointerDown(0, {100, 100});
        Frame();
        input.PointerMove(0, {100, 500});
        Frame();
        // The finger is 400 pixels from its start. The leash moves the reference to 500 - 150 =
        // 350; with the joystick shown it stays at 100.
        EXPECT_NEAR(controller->refMouse.y, shown ? 100 : 350, 1e-3f);
        // Coming back 200 pixels: with the leash the direction has turned (it turns after 150
        // pixels of travel); without it the finger is still far above the reference.
        input.PointerMove(0, {100, 300});
        // The finger is now at 300: 50 pixels on the near side of the pulled reference, but still
        // 200 beyond the fixed one, hence the opposite signs.
        Frame();
        if (shown)
            EXPECT_GT(listener.lastDir.y, 0);
        else
            EXPECT_LT(listener.lastDir.y, 0);
        // Ends this drag, so that the second pass starts with a fresh touch and a new reference.
        input.PointerUp(0, {100, 300});
        Frame();
    }
}

TEST_F(InputControllerTest, ABlockerCancelsTheDragWhichDoesNotResumeUntilTheNextTouch) {
    Engine::SceneObject* menu = scene.CreateObject("Menu");
    input.PointerDown(0, {100, 100});
    Frame();
    // Blockers are added through static functions and not through one controller, so a test that
    // left one behind could block the tests after it.
    Wavecity::InputController::AddBlocker(menu->Handle());
    Wavecity::InputController::AddBlocker(menu->Handle()); // a set: once
    EXPECT_EQ(Wavecity::InputController::BlockerCount(), 1u);
    input.PointerMove(0, {100, 200});
    Frame();
    EXPECT_EQ(listener.Last(), "cancel");
    EXPECT_FALSE(controller->downValid);
    Wavecity::InputController::RemoveBlocker(menu->Handle());
    Frame();
    EXPECT_EQ(listener.Last(), "cancel"); // the finger is still down but no drag runs
    // The lift and the new touch arrive within one frame, yet neither is lost: they are handled in
    // turn over the two frames below.
    input.PointerUp(0, {100, 200});
    input.PointerDown(0, {50, 50});
    Frame(); // the lift (the new finger waits a frame)
    Frame();
    EXPECT_EQ(listener.Last(), "down");
}

TEST_F(InputControllerTest, ABlockerDestroyedWithoutRemovingItselfStopsBlocking) {
    Engine::SceneObject* menu = scene.CreateObject("Menu");
    Wavecity::InputController::AddBlocker(menu->Handle());
    scene.Destroy(menu);
    // The destroyed menu's handle is still in the set during this frame, so one more is needed to
    // clear it.
    Frame(); // the menu goes at the end of this frame
    Frame(); // the dead entry goes; the frame still cancels
    EXPECT_EQ(Wavecity::InputController::BlockerCount(), 0u);
    input.PointerDown(0, {100, 100});
    Frame();
    EXPECT_EQ(listener.Last(), "down");
}

TEST_F(InputControllerTest, ATouchDownOnAButtonNeverStartsADrag) {
    Engine::Canvas canvas;
    // The same size as the screen, so canvas units equal pixels and the button's centre is at
    // {250, 500} and the panel's at {50, 900}.
    canvas.referenceResolution = {500, 1000};
    canvas.SetScreenSize(500, 1000);
    auto& button = canvas.Root().Add<Engine::ButtonWidget>("Pause");
    button.Place({0.5f, 0.5f}, {100, 100});
    auto& blocker = canvas.Root().Add<Engine::ImageWidget>("Panel");
    blocker.Place({0.1f, 0.9f}, {80, 80});
    // A plain image lets touches through to the joystick unless this is set; the button blocks
    // without it.
    blocker.inputBlocker = true;
    controller->SetBlockingCanvas(&canvas);
    for (Vector2 p : {Vector2{250, 500}, Vector2{50, 900}}) {
        listener.calls.clear();
        input.PointerDown(0, p);
        Frame();
        input.PointerMove(0, {p.x, p.y - 300}); // sliding off the element
        Frame();
        // The second cancel is the point: the finger has left the element, but a touch that began
        // on it stays refused until it is lifted.
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"cancel", "cancel"}));
        input.PointerUp(0, {p.x, p.y - 300});
        Frame();
    }
    listener.calls.clear();
    // Clear of both elements, which shows that the refused touches left nothing blocked.
    input.PointerDown(0, {400, 100});
    Frame();
    EXPECT_EQ(listener.Last(), "down");
}

TEST_F(InputControllerTest, KeysAndTheGamepadSteerLikeAHeldFinger) {
    input.KeyDown(Engine::Key::D);
    Frame();
    EXPECT_EQ(listener.Last(), "down");
    Frame();
    EXPECT_EQ(listener.Last(), "move");
    EXPECT_NEAR(listener.lastDir.x, 1, 1e-6f);
    EXPECT_NEAR(listener.lastRatio, 1, 1e-6f);
    input.KeyUp(Engine::Key::D);
    Frame();
    EXPECT_EQ(listener.Last(), "up");
    Frame();
    EXPECT_EQ(listener.Last(), "cancel");

    input.SetGamepadConnected(true);
    input.SetGamepadStick({0, -0.5f});
    // The stick, like a key, needs one frame for the down and a second for the first move.
    Frame();
    Frame();
    EXPECT_EQ(listener.Last(), "move");
    EXPECT_LT(listener.lastDir.y, 0);
    // A finger takes over from the stick.
    input.PointerDown(0, {100, 100});
    Frame();
    EXPECT_EQ(listener.Last(), "down");
}

TEST_F(InputControllerTest, PauseAndFocusCancel) {
    input.PointerDown(0, {100, 100});
    Frame();
    // The cancel comes from the call itself; no frame runs before it is checked.
    controller->OnApplicationFocus(false);
    EXPECT_EQ(listener.Last(), "cancel");
    EXPECT_FALSE(controller->downValid);
}

TEST(VirtualJoystickTest, TheIndicatorAngleIsCounterClockwiseFromTheRight) {
    struct Case {
        Vector2 v;
        float angle;
    };
    // Angles run from -180 to 180 degrees, so straight down is -90 and not 270. A zero vector has
    // no direction and gives 0.
    for (const Case c : {Case{{0, 0}, 0}, Case{{1, 0}, 0}, Case{{0, 1}, 90}, Case{{-1, 0}, 180},
                         Case{{0, -1}, -90}, Case{{1, 1}, 45}}) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
        EXPECT_NEAR(Wavecity::VirtualJoystick::IndicatorAngle(c.v), c.angle, 1e-4f);
    }
}

} // namespace
