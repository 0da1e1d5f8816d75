/*
 * Each frame, Update turns touch or steering state into at most one call on the current listener:
 * down, move, up or cancel. Its branches are tried in order, blockers and missing input first,
 * then a finger, then keys or stick, and whatever none of them takes ends in a cancel. downValid
 * and steeringDrag carry the drag from frame to frame and tell a finger's drag from one made by
 * steering. Blockers register through static calls, which have no effect without an instance.
 */
#include "gamecore/InputController.h"

#include "engine/input/InputState.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/IInputsListener.h"
#include "gamecore/RunState.h"

#include <algorithm>

namespace Wavecity {

void InputController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("core", core);
    v.Field("maxScreenRatio", maxScreenRatio);
    v.Field("deadZoneRatio", deadZoneRatio);
    v.Field("outsideDeadZoneRatio", outsideDeadZoneRatio);
    // Overwritten at each accepted touch-down, so a loaded value lasts only until the first one.
    v.Field("followFinger", followFinger);
}

void InputController::AddBlocker(const Engine::ObjectHandle& blocker) {
    InputController* self = Instance();
    if (!self) return;
    // Registered once however often it is added, so a single RemoveBlocker lifts it.
    if (std::find(self->blockers.begin(), self->blockers.end(), blocker) == self->blockers.end())
        self->blockers.push_back(blocker);
}

void InputController::RemoveBlocker(const Engine::ObjectHandle& blocker) {
    InputController* self = Instance();
    if (!self) return;
    std::erase(self->blockers, blocker);
}

size_t InputController::BlockerCount() {
    InputController* self = Instance();
    return self ? self->blockers.size() : 0;
}

IInputsListener* InputController::CurrentListener() const {
    // The override wins even while a run is set.
    if (listenerOverride) return listenerOverride;
    if (const RunState* run = core.Get()) return run->GetCurrentInputsListener();
    return nullptr;
}

void InputController::CancelInput() {
    // A finger still held after this is ignored until it goes down again.
    downValid = false;
    steeringDrag = false;
    if (IInputsListener* listener = CurrentListener()) listener->InputCancel();
}

bool InputController::IsInputBlocked(Engine::Vector2 pos) const {
    if (!blockingCanvas) return false;
    blockingCanvas->HitTest(pos, hitScratch);
    for (Engine::Widget* w : hitScratch)
        if (w->inputBlocker || dynamic_cast<Engine::ButtonWidget*>(w)) return true;
    return false;
}

void InputController::Update() {
    if (!blockers.empty()) {
        // Blockers whose object went without removing itself would block forever.
        std::erase_if(blockers, [](const Engine::ObjectHandle& h) { return !h; });
        // Cancels even when the purge just emptied the list; input resumes on the next frame at
        // the earliest.
        CancelInput();
        return;
    }
    if (!input) {
        CancelInput();
        return;
    }
    const Engine::Vector2 pos = input->FirstTouchPosition();
    if (input->FirstTouchDown() && !IsInputBlocked(pos)) {
        downValid = true;
        steeringDrag = false;
        refMouse = pos;
        lastMove = {};
        if (IInputsListener* listener = CurrentListener()) listener->InputDown();
        followFinger = !(joystickEnabled && joystickEnabled());
        return;
    }
    if (downValid && !steeringDrag && input->FirstTouchHeld()) {
        // At height 1000 with the default ratios, a finger 60 pixels away reads (60 - 20) / (100 -
        // 20) = 0.5; storing the returned reference carries the leash pull into the next frame.
        JoystickReading r = ReadJoystick(Settings(), pos, refMouse, input->ScreenHeight(), followFinger);
        refMouse = r.refMouse;
        lastMove = r.dir * r.ratio;
        if (IInputsListener* listener = CurrentListener())
            listener->InputMove({r.dir.x * r.ratio, r.dir.y * r.ratio, 0}, r.ratio);
        return;
    }
    if (downValid && !steeringDrag && input->FirstTouchUp()) {
        downValid = false;
        if (IInputsListener* listener = CurrentListener()) listener->InputUp();
        return;
    }
    // Keys and the gamepad's stick steer like a finger held at the same deflection, as long as no
    // finger is down.
    const Engine::Vector2 steering = input->Steering();
    const float length = steering.Magnitude();
    if (!input->HasFirstTouch() && (!downValid || steeringDrag)) {
        if (length > 0) {
            if (!downValid) {
                downValid = true;
                steeringDrag = true;
                refMouse = {input->ScreenWidth() * 0.5f, input->ScreenHeight() * 0.25f};
                lastMove = {};
                if (IInputsListener* listener = CurrentListener()) listener->InputDown();
                return;
            }
            // Steering (1, 1) has length 1.41 and is capped to 1, so diagonals are no stronger
            // than straight.
            const float ratio = std::min(length, 1.0f);
            const Engine::Vector2 dir = steering / length;
            lastMove = dir * ratio;
            if (IInputsListener* listener = CurrentListener())
                listener->InputMove({dir.x * ratio, dir.y * ratio, 0}, ratio);
            return;
        }
        if (steeringDrag) {
            downValid = false;
            steeringDrag = false;
            if (IInputsListener* listener = CurrentListener()) listener->InputUp();
            return;
        }
    }
    // Also reached on idle frames, so the listener gets InputCancel repeatedly, not once per drag.
    CancelInput();
}

} // namespace Wavecity
