// The vibration rate limit: within the minimum delay only a stronger vibration goes through, and it
// becomes the new reference.
#include "engine/audio/IHaptics.h"
#include "engine/core/Log.h"
#include "toolkit/audio/VibrationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AudioTest {
namespace {

using Toolkit::VibrationManager;
using Toolkit::VibrationType;

// One call in a sequence: when it is made, how strong it is, and whether it must reach the device.
struct Step {
    double time;
    VibrationType type;
    // Says whether this very step adds a pulse, not how many there have been.
    bool expectPulse;
};

struct VibrationCase {
    const char* name;
    std::vector<Step> steps;
};

// VibrationManager keeps its state in statics, so every test begins and ends with a reset;
// otherwise the last vibration of one test would hold back the first of the next.
class VibrationTest : public ::testing::TestWithParam<VibrationCase> {
protected:
    void SetUp() override {
        VibrationManager::Reset();
        VibrationManager::Enabled = true;
        VibrationManager::SetHaptics(&haptics);
        // The clock reads the fixture's own field, so it must not outlive the fixture; the reset
        // in TearDown comes before that.
        VibrationManager::SetTimeSource([this] { return now; });
    }
    void TearDown() override { VibrationManager::Reset(); }

    Engine::NullHaptics haptics;
    double now = 0;
};

TEST_P(VibrationTest, FollowsTheRateLimit) {
    int expected = 0;
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& s = GetParam().steps[i];
        now = s.time;
        VibrationManager::Vibrate(s.type);
        if (s.expectPulse) ++expected;
        // Compares the running total after each step, so a pulse too many or too few is reported
        // at the step that caused it.
        EXPECT_EQ(haptics.PulseCount(), expected) << "step " << i;
    }
}

constexpr auto S = VibrationType::SMALL;
constexpr auto M = VibrationType::MEDIUM;
constexpr auto B = VibrationType::BIG;

INSTANTIATE_TEST_SUITE_P(
    Cases, VibrationTest,
    ::testing::Values(VibrationCase{"SmallTwiceTooSoon", {{1.0, S, true}, {1.1, S, false}}},
                      VibrationCase{"SmallAfterTheDelay", {{1.0, S, true}, {1.25, S, true}}},
                      VibrationCase{"BigAfterSmallBecomesTheReference",
                                    {{1.0, S, true}, {1.1, B, true}, {1.25, M, false}, {1.31, M, true}}},
                      VibrationCase{"MediumAfterBigTooSoon", {{1.0, B, true}, {1.1, M, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VibrationTest, EachStrengthSendsItsLengthAndAmplitude) {
    struct Expect {
        VibrationType type;
        int64_t ms;
        int amplitude;
    };
    for (const Expect& e :
         {Expect{S, 25, 64}, Expect{M, 100, 128}, Expect{B, 300, Engine::kDefaultAmplitude}}) {
        // A full second between calls keeps the rate limit out of the way.
        now += 1;
        VibrationManager::Vibrate(e.type);
        EXPECT_EQ(haptics.LastPulse().milliseconds, e.ms);
        EXPECT_EQ(haptics.LastPulse().amplitude, e.amplitude);
    }
}

TEST_F(VibrationTest, SwitchedOffNothingVibratesAndTheDecisionIsLogged) {
    Engine::LogCapture log;
    VibrationManager::Enabled = false;
    VibrationManager::Vibrate(B);
    EXPECT_EQ(haptics.PulseCount(), 0);
    EXPECT_TRUE(log.Contains("Vibration disabled"));
    VibrationManager::Enabled = true;
    // Far enough from the earlier call for the first small pulse to pass; the second follows after
    // 0.1 seconds and is refused, since equal strength is not enough to break the delay.
    now = 5;
    VibrationManager::Vibrate(S);
    now = 5.1;
    VibrationManager::Vibrate(S);
    EXPECT_TRUE(log.Contains("Vibrate SMALL"));
    EXPECT_TRUE(log.Contains("Vibration ignored (lower or equal type SMALL / SMALL and delay not done"));
}

} // namespace
} // namespace AudioTest
