/*
 * Checks the conversions between calendar dates, ticks, Unix seconds and ISO text, then the clocks
 * that supply the time. A tick is 100 nanoseconds, counted from the start of year 1. The
 * conversions are compared with fixed values; the system clock can only be checked against bounds.
 * The last test installs a manual clock for the whole process and has to remove it again.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace Engine;

namespace {

// One row serves two checks: the fields must give the ticks, and the ticks must give the text.
struct DateCase {
    int year, month, day, hour, minute, second;
    int64_t ticks;
    const char* iso;
};

// The leap day row is derived from 2000-01-01: 31 days of January and 28 of February are 59 whole
// days, plus 12 hours. The last row is the start of the final second, 9999999 ticks before the
// largest valid value.
const DateCase kDates[] = {
    {1, 1, 1, 0, 0, 0, 0, "0001-01-01T00:00:00.0000000Z"},
    {1970, 1, 1, 0, 0, 0, 621355968000000000, "1970-01-01T00:00:00.0000000Z"},
    {2000, 1, 1, 0, 0, 0, 630822816000000000, "2000-01-01T00:00:00.0000000Z"},
    {2000, 2, 29, 12, 0, 0, 630822816000000000 + (31 + 28) * TicksPerDay + 12 * TicksPerHour,
     "2000-02-29T12:00:00.0000000Z"},
    {1900, 3, 1, 0, 0, 0, 599317056000000000, "1900-03-01T00:00:00.0000000Z"}, // 1900 is not a leap year
    {2024, 3, 5, 14, 7, 9, 638452444290000000, "2024-03-05T14:07:09.0000000Z"},
    {9999, 12, 31, 23, 59, 59, MaxTicks - 9999999, "9999-12-31T23:59:59.0000000Z"},
};

TEST(Clock, TicksOfKnownDates) {
    for (const DateCase& d : kDates) {
        SCOPED_TRACE(d.iso);
        EXPECT_EQ(TicksFromUtc(d.year, d.month, d.day, d.hour, d.minute, d.second), d.ticks);
        EXPECT_EQ(FormatTicksIso8601(d.ticks), d.iso);
    }
    EXPECT_EQ(UnixEpochTicks, 621355968000000000);
    EXPECT_EQ(FormatTicksIso8601(MaxTicks), "9999-12-31T23:59:59.9999999Z");
    // The fraction has seven digits, one per decimal place of a tick, so 1234567 ticks print
    // unrounded.
    EXPECT_EQ(FormatTicksIso8601(UnixEpochTicks + 1234567), "1970-01-01T00:00:00.1234567Z");
}

TEST(Clock, OutOfRangeFieldsCarryOver) {
    EXPECT_EQ(TicksFromUtc(2023, 13, 1), TicksFromUtc(2024, 1, 1));
    EXPECT_EQ(TicksFromUtc(2024, 0, 1), TicksFromUtc(2023, 12, 1));
    // Month 0 is the December before, so month -11 lies twelve months before January 2024.
    EXPECT_EQ(TicksFromUtc(2024, -11, 1), TicksFromUtc(2023, 1, 1));
    EXPECT_EQ(TicksFromUtc(2024, 1, 32), TicksFromUtc(2024, 2, 1));
    EXPECT_EQ(TicksFromUtc(2024, 1, 1, 25), TicksFromUtc(2024, 1, 2, 1));
}

// Values on either side of the range 0 to MaxTicks give a text holding the raw number, which keeps
// them usable in a message.
TEST(Clock, InvalidTicksFormatWithoutCrashing) {
    EXPECT_EQ(FormatTicksIso8601(-1), "invalid ticks -1");
    EXPECT_EQ(FormatTicksIso8601(std::numeric_limits<int64_t>::max()), "invalid ticks 9223372036854775807");
}

TEST(Clock, UnixAndSecondConversions) {
    EXPECT_EQ(UnixSecondsToTicks(0), UnixEpochTicks);
    EXPECT_EQ(UnixSecondsToTicks(1709647629), TicksFromUtc(2024, 3, 5, 14, 7, 9));
    // One tick short of the next second still belongs to the current one.
    EXPECT_EQ(TicksToUnixSeconds(TicksFromUtc(2024, 3, 5, 14, 7, 9) + 9999999), 1709647629);
    // Plain integer division would round towards zero and give 0 here.
    EXPECT_EQ(TicksToUnixSeconds(UnixEpochTicks - 1), -1); // rounds down before 1970
    EXPECT_EQ(SecondsToTicks(1.5), 15000000);
    EXPECT_EQ(SecondsToTicks(-0.25), -2500000);
    // A result too large for 64 bits is held at the limit, since converting such a double directly
    // is undefined in C++.
    EXPECT_EQ(SecondsToTicks(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_DOUBLE_EQ(TicksToSeconds(36000000000), 3600.0);
}

TEST(Clock, SystemClockIsNearNowAndRealtimeDoesNotGoBack) {
    SystemClock clock;
    int64_t now = UnixSecondsToTicks(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // The reference is cut to whole seconds and read at a slightly different moment; five seconds
    // of tolerance absorb both.
    EXPECT_NEAR(double(clock.UtcNowTicks()), double(now), double(5 * TicksPerSecond));
    double a = clock.RealtimeSeconds(), b = clock.RealtimeSeconds();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
}

TEST(Clock, ManualClockAndTheProcessClock) {
    ManualClock manual(TicksFromUtc(2024, 1, 1), 10);
    // Advancing moves both times together: the date by 1 minute 30 seconds, real time from 10 to
    // 100.
    manual.Advance(90);
    EXPECT_EQ(manual.UtcNowTicks(), TicksFromUtc(2024, 1, 1, 0, 1, 30));
    EXPECT_DOUBLE_EQ(manual.RealtimeSeconds(), 100.0);
    manual.SetUtcTicks(TicksFromUtc(2023, 6, 1)); // the device clock moved back; real time does not
    EXPECT_DOUBLE_EQ(manual.RealtimeSeconds(), 100.0);

    IClock* previous = Platform::SetClock(&manual);
    // Null means that no clock was installed before, so this also fails if an earlier test left
    // one behind.
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(Platform::Clock().UtcNowTicks(), TicksFromUtc(2023, 6, 1));
    // The manual clock is a local variable and must be uninstalled before it goes out of scope.
    // The date check below can tell the two apart, as the manual clock stands in 2023.
    Platform::SetClock(nullptr);
    EXPECT_GT(Platform::Clock().UtcNowTicks(), TicksFromUtc(2024, 1, 1));
}

} // namespace
