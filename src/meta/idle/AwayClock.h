#pragma once
// A clock that runs with another one, set forward by the time the player spent away: a campaign of
// runs played in one session (the bot's, or a tester's) leaves the game between its runs for a
// chosen while without waiting for it.
#include "engine/platform/Clock.h"

#include <cstdint>

namespace Wavecity {

class AwayClock final : public Engine::IClock {
public:
    explicit AwayClock(Engine::IClock& base) : base(base) {}
    int64_t UtcNowTicks() override { return base.UtcNowTicks() + offsetTicks; }
    double RealtimeSeconds() override { return base.RealtimeSeconds(); }
    // The wall clock moves forward by `seconds` more; the real-time counter is untouched.
    void Advance(double seconds) { offsetTicks += Engine::SecondsToTicks(seconds); }
    int64_t OffsetTicks() const { return offsetTicks; }

private:
    Engine::IClock& base;
    int64_t offsetTicks = 0;
};

} // namespace Wavecity
