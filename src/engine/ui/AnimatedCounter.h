#pragma once
// A number that rolls to its new value: after a change it waits `delay` seconds, then counts from
// the value shown at the change to the new one over `incDuration` seconds. It runs on the clock it
// is given (Update with the unscaled frame delta, or AdvanceTo the unscaled time), so it keeps
// rolling while the game is paused. It is the value model of the menus' counters.
#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

class AnimatedCounter {
public:
    float delay = 0;
    float incDuration = 0.1f;
    // Shows a value; the decimal number when unset.
    std::function<std::string(int64_t)> format;
    // Receives the text each time the shown value changes (and on Init).
    std::function<void(const std::string&)> display;
    // A change of target: true going up, false going down (the "Increment"/"Decrement" animation).
    std::function<void(bool up)> onTargetChanged;

    // Shows `value` at once and makes it the target.
    void Init(int64_t value);
    // Starts rolling toward `value`; nothing when it already is the target.
    void SetTargetValue(int64_t value);
    void Update(float unscaledDeltaTime);
    // The same on a clock kept by the owner: moves this counter's clock to `time` (never back).
    void AdvanceTo(double time);

    int64_t CurrentValue() const { return current; }
    int64_t TargetValue() const { return target; }
    std::string CurrentText() const;
    float Clock() const { return now; }

private:
    void Show(int64_t value);
    int64_t current = 0, target = 0, startValue = 0;
    double now = 0, changeTime = 0;
};

} // namespace Engine
