#pragma once
// Short vibrations: a pulse of a length and a strength. Drivers: NullHaptics (records what it was
// asked) and gamepad rumble in engine/sdl.
#include <cstdint>

namespace Engine {

// The device's default strength.
constexpr int kDefaultAmplitude = -1;

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual bool HasVibrator() const = 0;
    // `amplitude` 1..255, or kDefaultAmplitude.
    virtual void Pulse(int64_t milliseconds, int amplitude = kDefaultAmplitude) = 0;
    virtual void Cancel() = 0;
};

class NullHaptics final : public IHaptics {
public:
    struct Request {
        int64_t milliseconds = 0;
        int amplitude = 0;
    };
    bool HasVibrator() const override { return false; }
    void Pulse(int64_t milliseconds, int amplitude) override {
        ++pulses;
        last = {milliseconds, amplitude};
    }
    void Cancel() override { ++cancels; }

    int PulseCount() const { return pulses; }
    int CancelCount() const { return cancels; }
    Request LastPulse() const { return last; }

private:
    int pulses = 0, cancels = 0;
    Request last;
};

} // namespace Engine
