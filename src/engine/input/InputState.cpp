/*
 * Queues input events and turns them into one consistent state per frame. The event methods append
 * to `pending`; BeginFrame ages touches and switches, replays the queue through Apply and keeps
 * what Apply refuses for the next frame, in order. It then derives movement, the back and primary
 * flags and the steering. The stick, screen size, connection and script bypass the queue.
 * `touches` and `framePositions` run in parallel and must grow and shrink together.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Pointer ids, keys and buttons are separate spaces of ids.
int Category(uint8_t kind) {
    // Relies on the order of EventKind: 0 to 3 are pointer events, 4 and 5 keys, the rest buttons.
    // Finger 1 and the key with value 1 therefore never block each other.
    return kind <= 3 ? 0 : (kind <= 5 ? 1 : 2);
}
} // namespace

InputState::InputState() {
    pending.reserve(64);
    deferred.reserve(16);
    changed.reserve(8);
    touches.reserve(10);
    framePositions.reserve(10);
}

void InputState::PointerDown(int id, Vector2 p) {
    pending.push_back({EventKind::Down, id, p});
}
void InputState::PointerMove(int id, Vector2 p) {
    pending.push_back({EventKind::Move, id, p});
}
void InputState::PointerUp(int id, Vector2 p) {
    pending.push_back({EventKind::Up, id, p});
}
void InputState::PointerCancel(int id) {
    pending.push_back({EventKind::Cancel, id, {}});
}
void InputState::CancelAllPointers() {
    for (const Touch& t : touches)
        PointerCancel(t.fingerId);
    // Fingers that went down since the last frame are cancelled too.
    for (size_t i = 0, n = pending.size(); i < n; ++i)
        if (pending[i].kind == EventKind::Down) pending.push_back({EventKind::Cancel, pending[i].id, {}});
}
void InputState::KeyDown(Key k) {
    pending.push_back({EventKind::KeyDown, int(k), {}});
}
void InputState::KeyUp(Key k) {
    pending.push_back({EventKind::KeyUp, int(k), {}});
}
void InputState::GamepadButtonDown(GamepadButton b) {
    pending.push_back({EventKind::ButtonDown, int(b), {}});
}
void InputState::GamepadButtonUp(GamepadButton b) {
    pending.push_back({EventKind::ButtonUp, int(b), {}});
}
void InputState::SetGamepadStick(Vector2 s) {
    stick = s;
    // Only a push past the dead zone counts as use, so slight drift of a resting stick does not
    // switch the on-screen prompts.
    if (s.Magnitude() > stickDeadZone) lastDevice = InputDevice::Gamepad;
}
void InputState::SetGamepadConnected(bool c) {
    gamepadConnected = c;
    // A stick held over at the moment of disconnection would otherwise keep reporting its last
    // value.
    if (!c) stick = {};
}
void InputState::SetScreenSize(int w, int h) {
    // A size of 0 or less is stored as 1, so readers can divide by it.
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
}
void InputState::SetScriptedSteering(std::optional<Vector2> s) {
    scripted = s;
}

// Ended and cancelled touches stay listed for one frame but are passed over here, so a reused id
// cannot revive them. The returned pointer is valid only until `touches` grows or shrinks.
Touch* InputState::FindTouch(int id) {
    for (Touch& t : touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

Vector2 InputState::FirstTouchPosition() const {
    return touches.empty() ? Vector2{} : touches[0].position;
}

TouchPhase InputState::FirstTouchPhase() const {
    return touches.empty() ? TouchPhase::Canceled : touches[0].phase;
}

// The Began frame does not count as held; FirstTouchDown covers it.
bool InputState::FirstTouchHeld() const {
    return HasFirstTouch() &&
           (touches[0].phase == TouchPhase::Moved || touches[0].phase == TouchPhase::Stationary);
}

// True means the event is used up, which includes being dropped as meaningless. `changedIds`
// collects the pointers that began or ended this frame and is what holds a touch to one such
// change.
bool InputState::Apply(const Event& e, std::vector<int>& changedIds) {
    auto changedThisFrame = [&](int id) {
        return std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    switch (e.kind) {
    case EventKind::Down: {
        if (FindTouch(e.id) || changedThisFrame(e.id)) return false; // the previous touch ends first
        touches.push_back({e.id, e.position, {}, TouchPhase::Began});
        lastDevice = e.id == kMousePointerId ? InputDevice::Mouse : InputDevice::Touch;
        // Starting from the touch's own position makes its first delta zero, unless a Move
        // replayed in the same frame shifts it.
        framePositions.push_back(e.position);
        changedIds.push_back(e.id);
        return true;
    }
    case EventKind::Move: {
        Touch* t = FindTouch(e.id);
        if (!t) return !changedThisFrame(e.id); // a move after this frame's end waits; a stray move drops
        t->position = e.position;
        return true;
    }
    case EventKind::Up:
    case EventKind::Cancel: {
        Touch* t = FindTouch(e.id);
        if (!t) return !changedThisFrame(e.id);
        if (t->phase == TouchPhase::Began && changedThisFrame(e.id)) return false; // seen down first
        // A cancel carries no position, so the touch keeps its last one.
        if (e.kind == EventKind::Up) t->position = e.position;
        t->phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        changedIds.push_back(e.id);
        return true;
    }
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
        Switch& s = keys[Index(Key(e.id))];
        bool down = e.kind == EventKind::KeyDown;
        if (down == s.held) return true;  // key repeat, or a release without a press
        if (s.down || s.up) return false; // one change a frame, like touches
        s.held = down;
        (down ? s.down : s.up) = true;
        if (down) lastDevice = InputDevice::Keyboard;
        return true;
    }
    case EventKind::ButtonDown:
    case EventKind::ButtonUp: {
        // Key ids pass through Index, which folds bad values into slot 0; buttons have no such
        // fold, so an id outside the array is dropped here.
        if (e.id < 0 || e.id >= int(GamepadButton::Count)) return true;
        Switch& s = buttons[size_t(e.id)];
        bool down = e.kind == EventKind::ButtonDown;
        if (down == s.held) return true;
        if (s.down || s.up) return false;
        s.held = down;
        (down ? s.down : s.up) = true;
        if (down) lastDevice = InputDevice::Gamepad;
        return true;
    }
    }
    return true;
}

void InputState::BeginFrame() {
    // Touches that ended last frame go; the rest settle before this frame's events.
    for (size_t i = 0; i < touches.size();) {
        if (touches[i].phase == TouchPhase::Ended || touches[i].phase == TouchPhase::Canceled) {
            // Both vectors lose the same index, and `i` stays put because the next touch has moved
            // into it. Erasing in place, rather than swapping with the last, keeps touch 0 the
            // oldest.
            touches.erase(touches.begin() + long(i));
            framePositions.erase(framePositions.begin() + long(i));
        } else {
            // Provisional: the movement pass below raises it to Moved if the position changed.
            touches[i].phase = TouchPhase::Stationary;
            ++i;
        }
    }
    // The edge flags last one frame while `held` carries over. They must be cleared before the
    // replay, or Apply would refuse a release deferred from the last frame.
    for (auto& s : keys)
        s.down = s.up = false;
    for (auto& s : buttons)
        s.down = s.up = false;

    changed.clear();
    deferred.clear();
    // Down, Up, Down of one finger in a single batch spreads over three frames: the first Down
    // applies and the rest wait, then the Up applies, then the second Down, giving Began, Ended,
    // Began.
    for (const Event& e : pending) {
        // Once one event of a pointer waits, its later events wait behind it, in order.
        bool blocked = false;
        for (const Event& d : deferred)
            if (d.id == e.id && Category(uint8_t(d.kind)) == Category(uint8_t(e.kind))) blocked = true;
        if (blocked || !Apply(e, changed)) deferred.push_back(e);
    }
    // Hands the waiting events to the next frame; both buffers keep their capacity.
    pending.swap(deferred);

    for (size_t i = 0; i < touches.size(); ++i) {
        Touch& t = touches[i];
        t.deltaPosition = t.position - framePositions[i];
        framePositions[i] = t.position;
        // Only Stationary is replaced, so Began, Ended and Canceled survive a non-zero delta.
        if (t.phase == TouchPhase::Stationary && t.deltaPosition.SqrMagnitude() > 0)
            t.phase = TouchPhase::Moved;
    }

    backPressed = keys[Index(Key::Escape)].down || buttons[size_t(GamepadButton::B)].down;
    backReleased = keys[Index(Key::Escape)].up || buttons[size_t(GamepadButton::B)].up;
    primaryPressed = keys[Index(Key::Enter)].down || keys[Index(Key::Space)].down ||
                     buttons[size_t(GamepadButton::A)].down;
    UpdateSteering();
}

// The first source that applies wins, without blending: the script, then the stick, then keys and
// D-pad together.
void InputState::UpdateSteering() {
    if (scripted) {
        steering = Vector2::ClampMagnitude(*scripted, 1);
        return;
    }
    float mag = stick.Magnitude();
    if (gamepadConnected && mag > stickDeadZone) {
        // Rescale so that the stick's travel past the dead zone spans 0..1.
        float scaled = std::min(1.0f, (mag - stickDeadZone) / (1 - stickDeadZone));
        // With a dead zone of 0.2, a stick length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5;
        // multiplying by 0.5 / 0.6 sets that length and keeps the direction.
        steering = stick * (scaled / mag);
        return;
    }
    Vector2 k;
    if (GetKey(Key::W) || GetKey(Key::Up) || GetButton(GamepadButton::DPadUp)) k.y += 1;
    if (GetKey(Key::S) || GetKey(Key::Down) || GetButton(GamepadButton::DPadDown)) k.y -= 1;
    if (GetKey(Key::D) || GetKey(Key::Right) || GetButton(GamepadButton::DPadRight)) k.x += 1;
    if (GetKey(Key::A) || GetKey(Key::Left) || GetButton(GamepadButton::DPadLeft)) k.x -= 1;
    // Opposite keys cancel. W with D gives (1, 1), shortened to about (0.71, 0.71), so a diagonal
    // is no stronger than a single direction.
    steering = k.Normalized();
}

} // namespace Engine
