#pragma once
// Press-and-hold: once a press has lasted longer than `holdDuration`, `onHold` runs once and the
// press is forgotten (holding on does nothing more until the next press).
#include <functional>

namespace Engine {

class HoldPress {
public:
    float holdDuration = 1;
    std::function<void()> onHold;

    void Press() { pressTime = now; }
    void Release() { pressTime = -1; }
    void Update(float unscaledDeltaTime);
    // Seconds the current press has lasted; -1 when not held.
    float HoldTime() const { return pressTime < 0 ? -1.0f : float(now - pressTime); }
    bool IsHeld() const { return pressTime >= 0; }

private:
    double now = 0;
    double pressTime = -1;
};

} // namespace Engine
