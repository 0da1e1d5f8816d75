#pragma once
// Short vibrations in three strengths, with a rate limit: within MinDelay seconds of the last one, a
// vibration of equal or lower strength is dropped and a stronger one goes through. The player's
// setting switches them (Enabled). The pulse goes to the platform's haptics driver.
#include "engine/audio/IHaptics.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <functional>

namespace Toolkit {

enum class VibrationType { SMALL = 0, MEDIUM = 1, BIG = 2 };
WAVECITY_ENUM_NAMES(VibrationType, SMALL, MEDIUM, BIG)

class VibrationManager {
public:
    static inline bool Enabled = true;
    static inline float MinDelay = 0.2f;
    static inline int64_t AndroidSmallLen = 25;
    static inline int AndroidSmallAmplitude = 64;
    static inline int64_t AndroidMediumLen = 100;
    static inline int AndroidMediumAmplitude = 128;
    static inline int64_t AndroidBigLen = 300;
    static inline int AndroidBigAmplitude = Engine::kDefaultAmplitude;
    static inline bool LogEnabled = true;
    static inline float lastVibrationFrameTime = -1;
    static inline VibrationType lastVibrationType = VibrationType::SMALL;

    static void Vibrate(VibrationType type);

    // The driver pulses go to (not owned; null drops them) and the clock the rate limit reads
    // (seconds; the platform's real-time clock unless set).
    static void SetHaptics(Engine::IHaptics* haptics);
    static void SetTimeSource(std::function<double()> now);
    // Back to a first vibration: no last time, no driver kept.
    static void Reset();

    static const char* TypeName(VibrationType type);
};

} // namespace Toolkit
