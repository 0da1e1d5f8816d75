/*
 * Decides whether a requested vibration may go out, then sends its length and amplitude to the
 * haptics driver. All state is static and shared by every caller: the time and strength of the
 * last accepted vibration, the driver and the clock. Nothing here locks that state.
 */
#include "toolkit/audio/VibrationManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

#include <utility>

namespace Toolkit {

namespace {
Engine::IHaptics* haptics = nullptr;
std::function<double()> timeSource;

// Successive calls must read the same clock: after a change to one that reads lower, the elapsed
// time is negative and counts as within the delay.
double Now() {
    return timeSource ? timeSource() : Engine::Platform::Clock().RealtimeSeconds();
}
} // namespace

void VibrationManager::SetHaptics(Engine::IHaptics* h) {
    haptics = h;
}
void VibrationManager::SetTimeSource(std::function<double()> now) {
    timeSource = std::move(now);
}

// Also drops the driver and the clock, so call it before SetHaptics and SetTimeSource. Enabled,
// MinDelay and the pulse settings keep their values.
void VibrationManager::Reset() {
    // With a clock that starts at 0 or later, at least 1 second seems to have passed, more than
    // the default MinDelay, so the first vibration goes through.
    lastVibrationFrameTime = -1;
    lastVibrationType = VibrationType::SMALL;
    haptics = nullptr;
    timeSource = nullptr;
}

const char* VibrationManager::TypeName(VibrationType type) {
    switch (type) {
    case VibrationType::SMALL:
        return "SMALL";
    case VibrationType::MEDIUM:
        return "MEDIUM";
    case VibrationType::BIG:
        return "BIG";
    }
    return "UNKNOWN";
}

void VibrationManager::Vibrate(VibrationType type) {
    if (!Enabled) {
        if (LogEnabled) Engine::Log::Info("Vibration disabled");
        return;
    }
    const float now = float(Now());
    const float dt = now - lastVibrationFrameTime;
    if (dt < MinDelay) {
        // With a delay of 0.2, SMALL at 10.0 and MEDIUM at 10.1 both go out, but SMALL at 10.25 is
        // dropped, being 0.15 after the stronger one.
        if (int(lastVibrationType) >= int(type)) {
            if (LogEnabled)
                Engine::Log::Info("Vibration ignored (lower or equal type {} / {} and delay not done {}) ",
                                  TypeName(type), TypeName(lastVibrationType), dt);
            return;
        }
        if (LogEnabled)
            Engine::Log::Info("Vibration type {} is bigger than previous {}, called after only {}.",
                              TypeName(type), TypeName(lastVibrationType), dt);
    }
    // Recorded only for accepted vibrations, so a stream of dropped requests cannot push the next
    // pulse back. It is recorded even when there is no driver.
    lastVibrationFrameTime = now;
    lastVibrationType = type;

    int64_t milliseconds = 0;
    int amplitude = Engine::kDefaultAmplitude;
    switch (type) {
    case VibrationType::SMALL:
        milliseconds = AndroidSmallLen, amplitude = AndroidSmallAmplitude;
        break;
    case VibrationType::MEDIUM:
        milliseconds = AndroidMediumLen, amplitude = AndroidMediumAmplitude;
        break;
    case VibrationType::BIG:
        milliseconds = AndroidBigLen, amplitude = AndroidBigAmplitude;
        break;
    }
    if (haptics) haptics->Pulse(milliseconds, amplitude);
    if (LogEnabled) Engine::Log::Info("Vibrate {}", TypeName(type));
}

} // namespace Toolkit
