#include "gamecore/JoystickMapping.h"

#include <algorithm>

namespace Wavecity {

JoystickReading ReadJoystick(const JoystickSettings& settings, Engine::Vector2 pos, Engine::Vector2 refMouse,
                             int screenHeight, bool followFinger) {
    JoystickReading out;
    const float h = float(screenHeight);
    const Engine::Vector2 delta = pos - refMouse;
    const float dist = delta.Magnitude();
    out.refMouse = refMouse;
    const float leash = settings.outsideDeadZoneRatio * h;
    if (dist > leash && followFinger) out.refMouse = pos - (delta / dist) * leash;
    out.dir = dist > 1e-5f ? delta / dist : Engine::Vector2{};
    const float deadZone = settings.deadZoneRatio * h;
    const float span = settings.maxScreenRatio * h - deadZone;
    // A full-deflection distance at (or inside) the dead zone leaves no span to scale over: the stick
    // is then all or nothing rather than a division by zero.
    float ratio = span > 0 ? (dist - deadZone) / span : (dist > deadZone ? 1.0f : 0.0f);
    out.ratio = std::clamp(ratio, 0.0f, 1.0f);
    return out;
}

} // namespace Wavecity
