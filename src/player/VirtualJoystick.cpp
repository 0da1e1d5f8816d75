/*
 * Draws an on-screen stick from the state of the input controller, without feeding anything back
 * to it. Binding and start-up record the resting position and work out the travel radius, and each
 * late update then places the knob, the indicator and, if wanted, the base. Widgets may be bound
 * before or after the component starts.
 */
#include "player/VirtualJoystick.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"
#include "gamecore/InputController.h"

#include <cmath>

namespace Wavecity {

void VirtualJoystick::VisitFields(Engine::FieldVisitor& v) {
    v.Field("inputController", inputController);
    v.Field("tipRadius", tipRadius);
    v.Field("realSize", realSize);
    v.Field("matchFingerPos", matchFingerPos);
    v.Field("comeBackOnRelease", comeBackOnRelease);
}

void VirtualJoystick::Bind(Engine::Canvas* c, Engine::Widget* base, Engine::Widget* knob,
                           Engine::Widget* indicator) {
    canvas = c;
    joystick = base;
    tip = knob;
    fx = indicator;
    // Before the start there is nothing to do, since Start performs the same two steps; after it,
    // new widgets need their own rest position and size.
    if (started) {
        if (joystick) initPos = {joystick->anchoredPosition.x, joystick->anchoredPosition.y, 0};
        UpdateSize();
    }
}

float VirtualJoystick::IndicatorAngle(Engine::Vector2 v) {
    // The zero vector has no direction, so it is given a fixed angle; (0, 1) gives 90 and (0, -1)
    // gives -90.
    if (v.x == 0 && v.y == 0) return 0;
    return std::atan2(v.y, v.x) * 57.29578f;
}

void VirtualJoystick::Start() {
    started = true;
    if (joystick) initPos = {joystick->anchoredPosition.x, joystick->anchoredPosition.y, 0};
    UpdateSize();
}

void VirtualJoystick::UpdateSize() {
    if (!joystick) return;
    InputController* input = inputController.Get();
    if (realSize && canvas && input) {
        // With a ratio of 0.1, a canvas 1000 units high and a tip radius of 40, the radius is 100
        // and the base becomes 240 units wide.
        radius = input->maxScreenRatio * canvas->Size().y;
        const float side = 2 * radius + tipRadius;
        joystick->sizeDelta = {side, side};
    } else {
        radius = joystick->sizeDelta.y * 0.5f;
    }
}

void VirtualJoystick::LateUpdate() {
    InputController* input = inputController.Get();
    if (!input || !joystick) return;
    if (tip) {
        if (input->downValid) {
            tip->anchoredPosition = input->lastMove * radius;
            if (fx) {
                fx->SetActive(true);
                fx->rotation = IndicatorAngle(input->lastMove);
            }
        } else {
            tip->anchoredPosition = {};
            if (fx) fx->SetActive(false);
        }
    }
    // Matching the finger needs the canvas to convert from screen pixels.
    if (!matchFingerPos || !canvas) return;
    if (input->downValid) {
        const Engine::Vector2 size = canvas->Size();
        const float w = float(canvas->ScreenWidth()), h = float(canvas->ScreenHeight());
        // A screen size of 0 yields 0 instead of a division by zero.
        const Engine::Vector2 viewport{w > 0 ? input->refMouse.x / w : 0, h > 0 ? input->refMouse.y / h : 0};
        // Shifts the origin from the corner to the middle of the canvas: a finger at three
        // quarters of an 800 unit width lands at 600 - 400 = 200.
        joystick->anchoredPosition = {viewport.x * size.x - size.x * 0.5f,
                                      viewport.y * size.y - size.y * 0.5f};
    } else if (comeBackOnRelease) {
        joystick->anchoredPosition = {initPos.x, initPos.y};
    }
}

} // namespace Wavecity
