/*
 * Checks curves built from keys of time, value, in-tangent and out-tangent, and the JSON forms
 * they are read from. Evaluate blends between the two keys around a time and holds the end values
 * outside them. The JSON tests go through FromJson, compare the result with curves built in code
 * or with sampled values, and expect a bad input to throw an error that starts from the field name
 * passed in.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using namespace Engine;
using nlohmann::json;

namespace {

struct EvalCase {
    float t, expected;
};

// Samples the curve at each time; the trace adds the time to a failure message, since all cases
// share one check.
void ExpectSamples(const AnimationCurve& curve, std::initializer_list<EvalCase> cases) {
    for (const EvalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsConstant) {
    ExpectSamples(AnimationCurve(), {{-1, 0}, {0, 0}, {5, 0}});
    // The key is at time 2 with value 7. Its slopes of 3 must not matter, as there is no second
    // key to blend with.
    ExpectSamples(AnimationCurve({{2, 7, 3, 3}}), {{-10, 7}, {2, 7}, {10, 7}});
}

TEST(AnimationCurve, LinearAtKeysBetweenAndOutside) {
    AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    // A time of 1.5 is a quarter of the way from 1 to 3, so the value is 10 + 0.25 * 10 = 12.5.
    ExpectSamples(line, {{1, 10}, {3, 20}, {2, 15}, {1.5f, 12.5f}, {0, 10}, {-100, 10}, {4, 20}, {1e9f, 20}});
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEnds) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // With flat ends the curve is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    ExpectSamples(ease, {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.25f, 0.15625f}, {0.75f, 0.84375f}});
    // Slope near the ends is close to zero.
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);
    ExpectSamples(AnimationCurve::Constant(0, 1, 1.5f), {{-1, 1.5f}, {0.3f, 1.5f}, {2, 1.5f}});
}

TEST(AnimationCurve, HermiteUsesOutAndInTangents) {
    // Value 0 at both ends; leaving with slope 4 and arriving with slope -4 makes a hump of 1 at 0.5.
    AnimationCurve hump({{0, 0, 0, 4}, {1, 0, -4, 0}});
    // At 0.25 the leaving slope adds 4 * 0.140625 and the arriving slope -4 * -0.046875, together
    // 0.75.
    ExpectSamples(hump, {{0, 0}, {0.5f, 1}, {1, 0}, {0.25f, 0.75f}});
    // The segment's length scales tangents: the same shape stretched over [0, 2] with slope 2.
    AnimationCurve stretched({{0, 0, 0, 2}, {2, 0, -2, 0}});
    EXPECT_NEAR(stretched.Evaluate(1), 1.0f, 1e-5f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve({{1, 1, 0, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(curve.Length(), 2u);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    // AddKey returns the index where the key landed: 0.5 falls between the keys at 0 and 1, and 2
    // goes to the end.
    EXPECT_EQ(curve.AddKey({0.5f, 3, 0, 0}), 1u);
    EXPECT_EQ(curve.AddKey({2, 3, 0, 0}), 3u);
    EXPECT_NEAR(curve.Evaluate(0.5f), 3.0f, 1e-6f);
}

TEST(AnimationCurve, KeysAtTheSameTimeMakeAStep) {
    // Two keys share time 1. Just before it the curve holds 0, and exactly at 1 the later key's
    // value counts.
    AnimationCurve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    ExpectSamples(step, {{0.999f, 0}, {1, 5}, {1.5f, 5}});
}

TEST(AnimationCurve, NaNTimeReadsTheFirstKey) {
    AnimationCurve line = AnimationCurve::Linear(0, 3, 1, 4);
    // NaN compares false with everything, so a key search needs a defined result for it: here the
    // first value, 3.
    EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
}

TEST(AnimationCurveJson, ShorthandNames) {
    EXPECT_EQ(AnimationCurve::FromJson("linear", "c"), AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(AnimationCurve::FromJson("easeInOut", "c"), AnimationCurve::EaseInOut(0, 0, 1, 1));
    EXPECT_EQ(AnimationCurve::FromJson("constant:1.5", "c"), AnimationCurve::Constant(0, 1, 1.5f));
    EXPECT_EQ(AnimationCurve::FromJson("constant:-2", "c").Evaluate(0.5f), -2.0f);
}

TEST(AnimationCurveJson, TwoNumberKeysFormAPolyline) {
    AnimationCurve poly = AnimationCurve::FromJson(json::parse("[[0, 0], [1, 2], [3, 0]]"), "c");
    // Straight pieces: from (1, 2) to (3, 0) the slope is -1, which gives 0.5 at 2.5.
    ExpectSamples(poly, {{0.5f, 1}, {1, 2}, {2, 1}, {2.5f, 0.5f}, {5, 0}});
    // Authored out of order: the tangents follow the neighbours in time, not in the file.
    AnimationCurve shuffled = AnimationCurve::FromJson(json::parse("[[3, 0], [0, 0], [1, 2]]"), "c");
    EXPECT_EQ(shuffled, poly);
}

TEST(AnimationCurveJson, FourNumberKeysKeepTheirTangentsAndRoundTrip) {
    json authored = json::parse("[[0, 0, 0, 4], [1, 0, -4, 0], [2, 1]]");
    AnimationCurve curve = AnimationCurve::FromJson(authored, "c");
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_EQ(curve.Keys()[1].inTangent, -4.0f);
    EXPECT_EQ(curve.Keys()[1].outTangent, 0.0f);
    // The last key is written with two numbers, so its tangent is the slope from its neighbour: (1
    // - 0) / (2 - 1) = 1. The keys with four numbers keep theirs.
    EXPECT_EQ(curve.Keys()[2].inTangent, 1.0f);
    EXPECT_EQ(AnimationCurve::FromJson(curve.ToJson(), "c"), curve);
    // An empty list is valid and gives a curve without keys.
    EXPECT_EQ(AnimationCurve::FromJson(json::array(), "c").Length(), 0u);
}

struct BadCurve {
    const char* text;
    const char* messagePart;
};

TEST(AnimationCurveJson, ErrorsNameTheFieldAndWhatWasExpected) {
    // The last row is valid JSON, but 1e300 does not fit in a float.
    const BadCurve cases[] = {
        {R"("bouncy")", "moveCurve: expected \"linear\", \"easeInOut\", \"constant:<number>\" or a list of "
                        "keys, got \"bouncy\""},
        {R"("constant:")", "moveCurve: expected"},
        {R"("constant:1.5x")", "got \"constant:1.5x\""},
        {R"(3)", "moveCurve: expected"},
        {R"({"keys": []})", "moveCurve: expected"},
        {R"([[0, 0], [1]])",
         "moveCurve[1]: expected [time, value] or [time, value, inTangent, outTangent] of numbers, got [1]"},
        {R"([[0, 0], [1, 2, 3]])", "moveCurve[1]: expected"},
        {R"([[0, "a"]])", "moveCurve[0]: expected"},
        {R"([0, 1])", "moveCurve[0]: expected"},
        {R"([[0, 1e300]])", "moveCurve[0]: expected"},
    };
    for (const BadCurve& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Returning normally is the failure here. ADD_FAILURE does not stop the loop, so the
            // other rows still run.
            AnimationCurve::FromJson(json::parse(c.text), "moveCurve");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

} // namespace
