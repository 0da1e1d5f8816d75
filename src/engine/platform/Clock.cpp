/*
 * Supplies wall-clock time in ticks, elapsed seconds, and conversions between ticks, Unix seconds
 * and calendar dates. SystemClock takes the first from system_clock and the second from
 * steady_clock, so changing the date does not disturb elapsed time. Unix and calendar conversions
 * go through the tick count of the Unix epoch.
 */
#include "engine/platform/Clock.h"

#include "engine/math/Mathf.h"

#include <fmt/format.h>

#include <chrono>

namespace Engine {

namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = UnixEpochTicks / TicksPerDay;

IClock* installed = nullptr;

} // namespace

SystemClock::SystemClock() : startNanoseconds(SteadyNanoseconds()) {}

int64_t SystemClock::UtcNowTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    auto sinceUnix = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return UnixEpochTicks + sinceUnix.count();
}

double SystemClock::RealtimeSeconds() {
    return double(SteadyNanoseconds() - startNanoseconds) * 1e-9;
}

void ManualClock::Advance(double seconds) {
    utcTicks += SecondsToTicks(seconds);
    realtime += seconds;
}

int64_t UnixSecondsToTicks(int64_t unixSeconds) {
    return UnixEpochTicks + unixSeconds * TicksPerSecond;
}

int64_t TicksToUnixSeconds(int64_t ticks) {
    int64_t rel = ticks - UnixEpochTicks;
    int64_t s = rel / TicksPerSecond;
    // Integer division truncates towards zero, so a fraction before 1970 needs one second less:
    // rel = -1 gives s = 0 with remainder -1, and the result is -1.
    return (rel % TicksPerSecond < 0) ? s - 1 : s;
}

int64_t SecondsToTicks(double seconds) {
    return Mathf::RoundToInt64(seconds * double(TicksPerSecond));
}

double TicksToSeconds(int64_t ticks) {
    return double(ticks) / double(TicksPerSecond);
}

int64_t TicksFromUtc(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    // year_month_day normalises an out-of-range month only through arithmetic, so do it by hand.
    int64_t m0 = int64_t(month) - 1;
    // Rounds down for months below 1: month 0 gives m0 = -1 and (-1 - 11) / 12 = -1, so the year
    // drops by one and m0 becomes 11, December.
    int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    m0 -= (y - year) * 12;
    sys_days first = std::chrono::year(int(y)) / std::chrono::month(unsigned(m0 + 1)) / 1;
    // Days are simply added, so day 0 is the last day of the previous month.
    int64_t days = first.time_since_epoch().count() + (day - 1) + kUnixEpochDays;
    return days * TicksPerDay + (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * TicksPerSecond;
}

std::string FormatTicksIso8601(int64_t ticks) {
    if (ticks < 0 || ticks > MaxTicks) return fmt::format("invalid ticks {}", ticks);
    using namespace std::chrono;
    // The range check above rules out negative ticks, so plain / and % split them correctly.
    int64_t days = ticks / TicksPerDay;
    int64_t rest = ticks % TicksPerDay;
    year_month_day date{sys_days{std::chrono::days{days - kUnixEpochDays}}};
    int64_t secondsOfDay = rest / TicksPerSecond;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60,
                       rest % TicksPerSecond);
}

namespace Platform {

IClock& Clock() {
    // Built on the first call, even if another clock is installed then, and its RealtimeSeconds
    // count from that moment.
    static SystemClock system;
    return installed ? *installed : system;
}

IClock* SetClock(IClock* clock) {
    IClock* previous = installed;
    installed = clock;
    return previous;
}

} // namespace Platform

} // namespace Engine
