#pragma once
// Time from the platform: UTC wall-clock time as ticks, and a monotonic real-time counter.
// Ticks are 100-nanosecond intervals since 0001-01-01T00:00:00Z (proleptic Gregorian calendar), the
// form in which the save file stores time stamps. Game code asks Platform::Clock(); tests install a
// ManualClock with Platform::SetClock.
#include <cstdint>
#include <string>

namespace Engine {

inline constexpr int64_t TicksPerMillisecond = 10'000;
inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerHour = TicksPerSecond * 3600;
inline constexpr int64_t TicksPerDay = TicksPerHour * 24;
// 1970-01-01T00:00:00Z.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31T23:59:59.9999999Z, the last representable moment.
inline constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

class IClock {
public:
    virtual ~IClock() = default;
    // Current UTC time in ticks.
    virtual int64_t UtcNowTicks() = 0;
    // Seconds on a clock that never jumps (unaffected by changes to the wall clock).
    virtual double RealtimeSeconds() = 0;
};

class SystemClock final : public IClock {
public:
    SystemClock();
    int64_t UtcNowTicks() override;
    double RealtimeSeconds() override; // since this clock was made
private:
    int64_t startNanoseconds;
};

// A clock that moves only when told to.
class ManualClock final : public IClock {
public:
    explicit ManualClock(int64_t utcTicks = UnixEpochTicks, double realtimeSeconds = 0)
        : utcTicks(utcTicks), realtime(realtimeSeconds) {}
    int64_t UtcNowTicks() override { return utcTicks; }
    double RealtimeSeconds() override { return realtime; }

    // Moves both clocks forward (or back, for negative seconds).
    void Advance(double seconds);
    // Sets the wall clock alone, as when the device's date is changed.
    void SetUtcTicks(int64_t ticks) { utcTicks = ticks; }
    void SetRealtimeSeconds(double seconds) { realtime = seconds; }

private:
    int64_t utcTicks;
    double realtime;
};

// Conversions. Seconds to ticks saturate at the int64 range; ticks to Unix seconds round down.
int64_t UnixSecondsToTicks(int64_t unixSeconds);
int64_t TicksToUnixSeconds(int64_t ticks);
int64_t SecondsToTicks(double seconds);
double TicksToSeconds(int64_t ticks);
// Ticks of a UTC calendar moment; fields out of their usual ranges carry over (month 13 is January
// of the next year).
int64_t TicksFromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// "2024-03-05T14:07:09.1234567Z" for logs; ticks outside [0, MaxTicks] print as "invalid ticks <n>".
std::string FormatTicksIso8601(int64_t ticks);

namespace Platform {
// The process's clock: the system clock unless one was installed.
IClock& Clock();
// Installs `clock` (not owned; it must outlive its use) and returns the one it replaces, or nullptr
// when that was the system clock. Passing nullptr restores the system clock.
IClock* SetClock(IClock* clock);
} // namespace Platform

} // namespace Engine
