#pragma once
// One model of the player's input, fed by whatever the machine has: touches, the mouse acting as a
// touch, the keyboard and a gamepad. Drivers (the SDL window, a test, the autoplay bot) push events;
// BeginFrame, once per frame before the game reads anything, turns them into this frame's state.
//
// Screen positions are pixels with the origin at the bottom-left and y up. Touches keep the order
// in which their fingers went down, so touch 0 is the oldest finger. Each touch changes phase at
// most once a frame: a tap that goes down and up between two frames is seen as Began, then Ended on
// the next frame, never lost.
#include "engine/math/Vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint16_t {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Delete,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Minus,
    Equals,
    Comma,
    Period,
    Count
};

enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// The mouse's pointer id; fingers use their own non-negative ids.
constexpr int kMousePointerId = -1;

// What the player last used: instructions on screen name its controls.
enum class InputDevice : uint8_t { Keyboard, Mouse, Touch, Gamepad };

class InputState {
public:
    InputState();

    // --- Feeding (drivers, tests, bots). Events wait for the next BeginFrame.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void PointerCancel(int pointerId);
    // Cancels every touch (focus lost, application paused).
    void CancelAllPointers();
    void KeyDown(Key key);
    void KeyUp(Key key);
    void GamepadButtonDown(GamepadButton button);
    void GamepadButtonUp(GamepadButton button);
    // Left stick, each axis -1..1 with y up. Takes effect at once.
    void SetGamepadStick(Vector2 stick);
    void SetGamepadConnected(bool connected);
    void SetScreenSize(int width, int height);
    // A steering direction that overrides keyboard and gamepad (the bot, a test); nothing ends it.
    void SetScriptedSteering(std::optional<Vector2> steering);

    // --- The frame step.
    void BeginFrame();

    // --- Reading (the game).
    int TouchCount() const { return int(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(size_t(index)); }
    // The first touch (index 0): its position, or zero without one.
    Vector2 FirstTouchPosition() const;
    bool HasFirstTouch() const { return !touches.empty(); }
    TouchPhase FirstTouchPhase() const; // Canceled without a touch
    bool FirstTouchDown() const { return HasFirstTouch() && touches[0].phase == TouchPhase::Began; }
    bool FirstTouchHeld() const;
    bool FirstTouchUp() const { return HasFirstTouch() && touches[0].phase == TouchPhase::Ended; }

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    // Steering from the keys (WASD, arrows), the gamepad's stick or the script: x right, y up,
    // length at most 1.
    Vector2 Steering() const { return steering; }
    // Escape or the gamepad's B.
    bool BackPressed() const { return backPressed; }
    bool BackReleased() const { return backReleased; }
    // Enter, Space or the gamepad's A.
    bool PrimaryPressed() const { return primaryPressed; }

    bool GetKey(Key key) const { return keys[Index(key)].held; }
    bool GetKeyDown(Key key) const { return keys[Index(key)].down; }
    bool GetKeyUp(Key key) const { return keys[Index(key)].up; }
    bool GetButton(GamepadButton b) const { return buttons[size_t(b)].held; }
    bool GetButtonDown(GamepadButton b) const { return buttons[size_t(b)].down; }
    bool GetButtonUp(GamepadButton b) const { return buttons[size_t(b)].up; }
    bool GamepadConnected() const { return gamepadConnected; }
    Vector2 GamepadStick() const { return stick; }
    // The device of the last press, touch or stick push; the keyboard before any.
    InputDevice LastDevice() const { return lastDevice; }

    // Radial dead zone of the gamepad's stick.
    float stickDeadZone = 0.2f;

private:
    enum class EventKind : uint8_t { Down, Move, Up, Cancel, KeyDown, KeyUp, ButtonDown, ButtonUp };
    struct Event {
        EventKind kind;
        int id; // pointer id, key or button
        Vector2 position;
    };
    struct Switch {
        bool held = false, down = false, up = false;
    };
    static size_t Index(Key k) { return size_t(k) < size_t(Key::Count) ? size_t(k) : 0; }
    Touch* FindTouch(int id);
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e, std::vector<int>& changedThisFrame);
    void UpdateSteering();

    std::vector<Event> pending;
    std::vector<Event> deferred;
    std::vector<int> changed;
    std::vector<Touch> touches;
    std::vector<Vector2> framePositions; // each touch's position at the previous BeginFrame
    std::array<Switch, size_t(Key::Count)> keys{};
    std::array<Switch, size_t(GamepadButton::Count)> buttons{};
    Vector2 stick;
    bool gamepadConnected = false;
    InputDevice lastDevice = InputDevice::Keyboard;
    std::optional<Vector2> scripted;
    Vector2 steering;
    bool backPressed = false, backReleased = false, primaryPressed = false;
    int screenWidth = 540, screenHeight = 960;
};

} // namespace Engine
