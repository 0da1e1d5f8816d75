#include "engine/sdl/SdlHaptics.h"

#include "engine/sdl/SdlWindow.h"

#include <algorithm>

namespace Engine {

bool SdlHaptics::HasVibrator() const {
    return window.HasRumble();
}

void SdlHaptics::Pulse(int64_t milliseconds, int amplitude) {
    if (milliseconds <= 0) return;
    // The default strength is half the motors' range; 1..255 maps onto it linearly.
    uint16_t strength =
        amplitude == kDefaultAmplitude ? 0x8000 : uint16_t(std::clamp(amplitude, 0, 255) * 257);
    window.Rumble(strength, strength, uint32_t(std::min<int64_t>(milliseconds, 10000)));
}

void SdlHaptics::Cancel() {
    window.Rumble(0, 0, 0);
}

} // namespace Engine
