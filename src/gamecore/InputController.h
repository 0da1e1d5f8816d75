#pragma once
// Turns the first touch (the mouse acting as one; keys and gamepad through the input model's
// steering) into the four calls of IInputsListener for whoever the run declares as listener: the
// point where the finger goes down is the reference, the vector from it to the finger gives direction
// and strength. Menus suppress steering by registering as blockers.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/JoystickMapping.h"
#include "toolkit/features/UniqueInstance.h"

#include <functional>
#include <vector>

namespace Engine {
class Canvas;
class InputState;
class Widget;
} // namespace Engine

namespace Wavecity {

class RunState;
class IInputsListener;

class InputController : public Toolkit::UniqueInstance<InputController> {
    WAVECITY_COMPONENT(InputController)
public:
    // The run, asked at every event for the current listener.
    Engine::ComponentHandle<RunState> core;
    // Fractions of the screen height: full deflection, dead zone, leash.
    float maxScreenRatio = 0.1f;
    float deadZoneRatio = 0.02f;
    float outsideDeadZoneRatio = 0.15f;
    // Whether the leash applies; set at each touch-down from the joystick setting.
    bool followFinger = true;

    // A drag is in progress.
    bool downValid = false;
    // Last reported deflection (direction x ratio).
    Engine::Vector2 lastMove;
    // Reference point in screen pixels.
    Engine::Vector2 refMouse;

    // ---- where input comes from (not owned; set by whoever builds the scene)
    void SetInput(const Engine::InputState* input) { this->input = input; }
    const Engine::InputState* Input() const { return input; }
    // The interface whose buttons and input-blocking elements stop a drag from starting.
    void SetBlockingCanvas(Engine::Canvas* canvas) { blockingCanvas = canvas; }
    // The joystick setting (shown stick: the reference never moves). Read at each touch-down; false
    // when unset.
    std::function<bool()> joystickEnabled;
    // Who listens when no run controller is set (tests, the shop preview's absence of input).
    IInputsListener* listenerOverride = nullptr;

    // ---- blockers: while any is registered, input is suppressed
    static void AddBlocker(const Engine::ObjectHandle& blocker);
    static void RemoveBlocker(const Engine::ObjectHandle& blocker);
    static size_t BlockerCount();
    const std::vector<Engine::ObjectHandle>& Blockers() const { return blockers; }

    // downValid = false, then the listener (if any) gets InputCancel.
    void CancelInput();
    // Application paused or resumed, focus lost or gained.
    void OnApplicationPause(bool) { CancelInput(); }
    void OnApplicationFocus(bool) { CancelInput(); }

    // Whether a touch at `pos` lands on a button or an input-blocking element of the blocking canvas.
    bool IsInputBlocked(Engine::Vector2 pos) const;
    IInputsListener* CurrentListener() const;
    JoystickSettings Settings() const { return {maxScreenRatio, deadZoneRatio, outsideDeadZoneRatio}; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    const Engine::InputState* input = nullptr;
    Engine::Canvas* blockingCanvas = nullptr;
    std::vector<Engine::ObjectHandle> blockers;
    mutable std::vector<Engine::Widget*> hitScratch;
    // The keyboard or gamepad is steering (no finger): a drag of its own.
    bool steeringDrag = false;
};

} // namespace Wavecity
