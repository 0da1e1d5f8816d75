/*
 * Checks the scalar helpers against tables of inputs and expected results, with most weight on the
 * edges. The integer conversions must saturate at the type's limits and turn NaN into 0.
 * Interpolation, wrapping and angle helpers are checked for clamping, negative input and empty
 * ranges. The SmoothDamp tests carry a velocity from call to call and look at convergence, the
 * speed limit and extreme time steps.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

using namespace Engine;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// One input and what each of the four conversions must make of it.
struct Int32Case {
    double input;
    int32_t trunc, floor, ceil, round;
};

TEST(MathfConversions, ToInt32) {
    // A plain cast is undefined once the value leaves the int32 range, so the rows walk across
    // both limits: 2147483648 is one past the maximum and must give the maximum.
    const Int32Case cases[] = {
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {2.7, 2, 2, 3, 3},
        {-2.7, -2, -3, -2, -3},
        {2.5, 2, 2, 3, 3}, // halves away from zero
        {-2.5, -2, -3, -2, -3},
        {0.49999997, 0, 0, 1, 0},
        {-0.3, 0, -1, 0, 0},
        {2147483647.0, kMax32, kMax32, kMax32, kMax32},
        {2147483647.9, kMax32, kMax32, kMax32, kMax32},
        {2147483648.0, kMax32, kMax32, kMax32, kMax32},
        {-2147483648.0, kMin32, kMin32, kMin32, kMin32},
        {-2147483648.9, kMin32, kMin32, kMin32, kMin32},
        {-2147483649.0, kMin32, kMin32, kMin32, kMin32},
        {1e30, kMax32, kMax32, kMax32, kMax32},
        {-1e30, kMin32, kMin32, kMin32, kMin32},
        {kInf, kMax32, kMax32, kMax32, kMax32},
        {-kInf, kMin32, kMin32, kMin32, kMin32},
        {kNaN, 0, 0, 0, 0},
    };
    for (const Int32Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c.input);
        EXPECT_EQ(Mathf::TruncToInt(c.input), c.trunc);
        EXPECT_EQ(Mathf::FloorToInt(c.input), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.input), c.ceil);
        EXPECT_EQ(Mathf::RoundToInt(c.input), c.round);
    }
}

TEST(MathfConversions, FloatArgumentsTruncateLikeTheGame) {
    // A float just below 2^31 still fits; the next float up is 2^31 and saturates.
    EXPECT_EQ(Mathf::TruncToInt(2147483520.0f), 2147483520);
    // Floats just below 2^31 are 128 apart, so nextafter gives 2147483520; doubled, it is far past
    // the limit.
    EXPECT_EQ(Mathf::TruncToInt(std::nextafter(2147483648.0f, 0.0f) * 2.0f), kMax32);
    // A cell seed: noise * 2^31 * 0.5 in single precision.
    float seed = 0.73f * 2147483648.0f * 0.5f;
    // The product is about 7.8e8, well inside int32, so the plain cast is defined and can serve as
    // the expected value.
    EXPECT_EQ(Mathf::TruncToInt(seed), static_cast<int32_t>(seed));
    EXPECT_EQ(Mathf::TruncToInt(-7.9f), -7);
}

// `roundEven` sends halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
struct Int64Case {
    double input;
    int64_t trunc, roundEven;
};

TEST(MathfConversions, ToInt64) {
    const Int64Case cases[] = {
        {0.5, 0, 0},
        {1.5, 1, 2},
        {2.5, 2, 2},
        {3.5, 3, 4},
        {-0.5, 0, 0},
        {-1.5, -1, -2},
        {-2.5, -2, -2},
        {2.5000001, 2, 3},
        {2.4999999, 2, 2},
        {-7.9, -7, -8},
        {4503599627370495.5, 4503599627370495, 4503599627370496},          // 2^52 - 0.5: odd floor, rounds up
        {4503599627370494.5, 4503599627370494, 4503599627370494},          // even floor stays
        {9007199254740993.0, 9007199254740992, 9007199254740992},          // above 2^53 doubles are integral
        {9223372036854775807.0, kMax64, kMax64},                           // that literal is 2^63
        {9223372036854774784.0, 9223372036854774784, 9223372036854774784}, // largest double below 2^63
        {-9223372036854775808.0, kMin64, kMin64},
        {-1e19, kMin64, kMin64},
        {1e300, kMax64, kMax64},
        {kInf, kMax64, kMax64},
        {-kInf, kMin64, kMin64},
        {kNaN, 0, 0},
    };
    for (const Int64Case& c : cases) {
        // Twenty digits keep large neighbours such as 2^52 - 0.5 and 2^52 - 1.5 apart in the
        // trace.
        SCOPED_TRACE(testing::Message() << std::setprecision(20) << "input " << c.input);
        EXPECT_EQ(Mathf::TruncToInt64(c.input), c.trunc);
        EXPECT_EQ(Mathf::RoundToEvenInt64(c.input), c.roundEven);
    }
    // Unlike RoundToEvenInt64, which gives -2 here, this one rounds halves away from zero.
    EXPECT_EQ(Mathf::RoundToInt64(-2.5), -3);
    EXPECT_EQ(Mathf::RoundToInt64(1e300), kMax64);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    // Lerp limits t to 1 and stops at 4; the unclamped form goes on to 2 + 2 * 2 = 6.
    EXPECT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // A range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f); // no range: no division by zero
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, -1), 0.0f);
    // t^2 * (3 - 2t) at 0.25 is 0.15625, times the range of 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
}

struct WaveCase {
    float t, length, repeat, pingPong;
};

TEST(Mathf, RepeatAndPingPong) {
    // Repeat wraps negative input upwards, so -0.5 with length 2 gives 1.5. PingPong turns back at
    // the length, so 2.5 gives 1.5. A length of zero gives 0 for both.
    const WaveCase cases[] = {
        {0, 2, 0, 0},           {0.5f, 2, 0.5f, 0.5f}, {2.5f, 2, 0.5f, 1.5f},  {3, 2, 1, 1},
        {-0.5f, 2, 1.5f, 0.5f}, {4, 2, 0, 0},          {-4.5f, 2, 1.5f, 0.5f}, {7, 0, 0, 0},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " length " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

struct AngleCase {
    float current, target, delta;
};

TEST(Mathf, DeltaAngleTakesTheShortWay) {
    // Whole turns drop out and the rest is brought within half a turn: 350 - 10 = 340 becomes -20.
    // An exact half turn comes out as +180.
    const AngleCase cases[] = {
        {0, 90, 90},   {90, 0, -90},   {10, 350, -20}, {350, 10, 20}, {0, 180, 180},
        {0, 540, 180}, {-720, 45, 45}, {0, -190, 170}, {30, 30, 0},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // The difference is 20, so halfway is 350 + 10 = 360; the result is not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
}

TEST(Mathf, MoveTowardsNeverPassesTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    // A full step would reach 12, so the result is the target itself.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // When the step covers the rest, the target comes back as it was given, 10 and not 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5.0f);
}

// The tolerance grows with the values: a gap of 0.5 passes at a million, while 1e-6 next to zero
// does not.
TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfSmoothDamp, ZeroSmoothTimeSnapsWithZeroVelocity) {
    // The velocity is passed by reference and updated. After a snap it must be cleared, or the
    // next call would start with the old speed of 4.
    float velocity = 4;
    EXPECT_EQ(Mathf::SmoothDamp(0, 5, velocity, 0, Mathf::Infinity, 0.016f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);

    Vector3 v3{1, 2, 3};
    Vector3 out = Mathf::SmoothDamp({0, 0, 0}, {5, 0, 0}, v3, 0, Mathf::Infinity, 0.016f);
    EXPECT_EQ(out, Vector3(5, 0, 0));
    EXPECT_EQ(v3, Vector3::Zero());
}

TEST(MathfSmoothDamp, ZeroDeltaTimeChangesNothing) {
    // Also at rest on the target, where a naive velocity update divides zero by zero.
    for (float current : {0.0f, 5.0f}) {
        float velocity = 2;
        // A paused frame must return the position as it is and keep the velocity, so that motion
        // resumes unchanged.
        float out = Mathf::SmoothDamp(current, 5, velocity, 0.3f, Mathf::Infinity, 0);
        EXPECT_EQ(out, current);
        EXPECT_EQ(velocity, 2.0f);
    }
    Vector3 v3{1, 0, 0};
    Vector3 out = Mathf::SmoothDamp({5, 0, 0}, {5, 0, 0}, v3, 0.3f, Mathf::Infinity, 0);
    EXPECT_EQ(out, Vector3(5, 0, 0));
    EXPECT_EQ(v3, Vector3(1, 0, 0));
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
    // Each smoothed value needs its own velocity variable, kept between calls.
    float x = 0, velocity = 0, previous = 0;
    Vector3 p{0, 0, 0}, pv{0, 0, 0};
    const Vector3 target{0, 0, 10};
    // 300 steps of 1/60 s make 5 s, ten times the smooth time, which is enough to settle on the
    // target.
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.5f, Mathf::Infinity, 1.0f / 60);
        p = Mathf::SmoothDamp(p, target, pv, 0.5f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous); // monotonic: critically damped
        ASSERT_LE(p.z, 10.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // Half a second in, a smooth time of 0.5 s covers most of the way.
    float y = 0, vy = 0;
    // Thirty steps of 1/60 s make up the half second.
    for (int i = 0; i < 30; ++i)
        y = Mathf::SmoothDamp(y, 10, vy, 0.5f, Mathf::Infinity, 1.0f / 60);
    EXPECT_GT(y, 5.0f);
    EXPECT_LT(y, 8.0f);

    // With a speed limit of 1 unit/s, a 1 s step moves about 1 unit (never much more).
    float z = 0, vz = 0;
    z = Mathf::SmoothDamp(z, 100, vz, 0.2f, 1.0f, 1.0f);
    EXPECT_GT(z, 0.0f);
    EXPECT_LE(z, 1.0f);
    Vector3 q{0, 0, 0}, qv{0, 0, 0};
    // The limit applies to the length of the movement, so the magnitude is checked.
    q = Mathf::SmoothDamp(q, {100, 0, 0}, qv, 0.2f, 1.0f, 1.0f);
    EXPECT_GT(q.x, 0.0f);
    EXPECT_LE(q.Magnitude(), 1.0f);
}

TEST(MathfSmoothDamp, LongStepStaysFiniteAndShortOfTheTarget) {
    // A hitch of ten seconds against a smooth time of a tenth: the step must not blow up.
    float velocity = 0;
    float out = Mathf::SmoothDamp(0, -3, velocity, 0.1f, Mathf::Infinity, 10.0f);
    EXPECT_NEAR(out, -3.0f, 1e-3f);
    // The target is negative, so an overshoot would show as a value below -3.
    EXPECT_GE(out, -3.0f);
    EXPECT_NEAR(velocity, 0.0f, 0.1f);
}

} // namespace
