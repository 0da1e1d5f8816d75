#pragma once
// The arithmetic of the one-finger joystick, apart from the frame loop so that it can be checked point
// by point. Distances are screen pixels; the ratios are fractions of the screen height.
#include "engine/math/Vector.h"

namespace Wavecity {

struct JoystickSettings {
    // Distance of full deflection.
    float maxScreenRatio = 0.1f;
    // Distance below which the stick reads 0.
    float deadZoneRatio = 0.02f;
    // Leash: beyond it the reference point follows the finger (when following).
    float outsideDeadZoneRatio = 0.15f;
};

struct JoystickReading {
    // Unit direction from the reference to the finger; zero when they (nearly) coincide.
    Engine::Vector2 dir;
    // Deflection in [0, 1].
    float ratio = 0;
    // The reference point after the leash pulled it (or unchanged).
    Engine::Vector2 refMouse;
};

// One frame of a drag: the finger at `pos`, the reference at `refMouse`, a screen `screenHeight`
// pixels high. With `followFinger` the reference is pulled to the leash distance behind the finger;
// direction and distance of this frame are those before the pull. A full-deflection distance that
// does not exceed the dead zone reads as a switch: 0 inside the dead zone, 1 beyond it.
JoystickReading ReadJoystick(const JoystickSettings& settings, Engine::Vector2 pos, Engine::Vector2 refMouse,
                             int screenHeight, bool followFinger);

} // namespace Wavecity
