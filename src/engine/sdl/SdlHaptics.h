#pragma once
// Haptic pulses as gamepad rumble, when the window's gamepad has motors.
#include "engine/audio/IHaptics.h"

namespace Engine {

class SdlWindow;

class SdlHaptics final : public IHaptics {
public:
    explicit SdlHaptics(SdlWindow& window) : window(window) {}
    bool HasVibrator() const override;
    void Pulse(int64_t milliseconds, int amplitude) override;
    void Cancel() override;

private:
    SdlWindow& window;
};

} // namespace Engine
