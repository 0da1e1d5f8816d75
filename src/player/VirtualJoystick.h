#pragma once
// The optional on-screen stick, drawn from the input controller's state: the knob follows the
// deflection, the direction indicator turns toward it, and the base can sit under the reference point.
// Works on interface widgets (engine/ui), in canvas units.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class Canvas;
class Widget;
} // namespace Engine

namespace Wavecity {

class InputController;

class VirtualJoystick : public Engine::Component {
    WAVECITY_COMPONENT(VirtualJoystick)
public:
    Engine::ComponentHandle<InputController> inputController;
    // Knob radius in canvas units.
    float tipRadius = 40;
    // Size the base from the controller's full-deflection distance.
    bool realSize = true;
    // Move the base under the reference point.
    bool matchFingerPos = true;
    // Return the base to its start when no drag runs.
    bool comeBackOnRelease = true;
    // Computed knob travel radius, canvas units.
    float radius = 0;
    Engine::Vector3 initPos;

    // The widgets it moves (not owned): the base, its knob and its direction indicator (children of
    // the base), on `canvas`.
    void Bind(Engine::Canvas* canvas, Engine::Widget* joystick, Engine::Widget* tip, Engine::Widget* fx);
    // Signed angle in degrees from the screen's right axis to `v` (counter-clockwise positive, 0 for
    // a zero vector).
    static float IndicatorAngle(Engine::Vector2 v);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void UpdateSize();
    Engine::Canvas* canvas = nullptr;
    Engine::Widget* joystick = nullptr;
    Engine::Widget* tip = nullptr;
    Engine::Widget* fx = nullptr;
    bool started = false;
};

} // namespace Wavecity
