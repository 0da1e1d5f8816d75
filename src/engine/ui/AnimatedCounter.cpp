/*
 * Moves a shown integer toward its target on a clock that only runs forward, passing text to
 * `display` as the value changes.
 */
#include "engine/ui/AnimatedCounter.h"

#include <algorithm>

namespace Engine {

std::string AnimatedCounter::CurrentText() const {
    return format ? format(current) : std::to_string(current);
}

void AnimatedCounter::Show(int64_t value) {
    bool changed = value != current;
    current = value;
    if (changed && display) display(CurrentText());
}

void AnimatedCounter::Init(int64_t value) {
    current = value;
    target = value;
    startValue = value;
    if (display) display(CurrentText());
}

void AnimatedCounter::SetTargetValue(int64_t value) {
    if (value == target) return;
    if (onTargetChanged) onTargetChanged(value > target);
    target = value;
    changeTime = now;
    // A change in mid-roll continues from the number now shown, without a jump.
    startValue = current;
}

void AnimatedCounter::Update(float dt) {
    AdvanceTo(now + dt);
}

void AnimatedCounter::AdvanceTo(double time) {
    now = std::max(now, time);
    if (current == target) return;
    double e = now - changeTime;
    // Ends exactly on the target, and also covers an incDuration of 0.
    if (e >= double(delay) + double(incDuration)) {
        Show(target);
    } else if (e > delay && incDuration > 0) {
        // With delay 1, duration 2 and 10 rolling to 20, e = 1.5 gives f = 0.25 and shows 12.
        double f = (e - delay) / incDuration;
        // Truncated toward zero, as every shown count is.
        Show(startValue + int64_t(double(target - startValue) * f));
    }
}

} // namespace Engine
