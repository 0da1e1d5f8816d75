/*
 * Checks clock settings before storing them: a bad step, frame limit or step count is logged and
 * the old value kept, while a bad time scale becomes 0.
 */
#include "engine/scene/Time.h"

#include "engine/core/Log.h"

#include <cmath>

namespace Engine {

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; isfinite stops infinity.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Fixed step of {} s refused; it stays {} s", seconds, fixedDeltaTime);
        return;
    }
    fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Warning("Time scale {} read as 0", scale);
        scale = 0;
    }
    timeScale = scale;
}

void Time::SetMaxDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Longest frame of {} s refused; it stays {} s", seconds, maxDeltaTime);
        return;
    }
    maxDeltaTime = seconds;
}

void Time::SetMaxFixedStepsPerFrame(int steps) {
    if (steps < 1) {
        Log::Error("At most {} physics steps per frame refused; it stays {}", steps, maxFixedStepsPerFrame);
        return;
    }
    maxFixedStepsPerFrame = steps;
}

} // namespace Engine
