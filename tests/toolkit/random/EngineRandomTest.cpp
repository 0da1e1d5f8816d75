/*
 * Draws repeatedly from the static EngineRandom functions, which take no generator from the
 * caller, and checks bounds and coverage. No test sets a seed, so exact values cannot be expected;
 * the checks rest on hard limits and on counts with wide margins. The list test also covers
 * removal and the refusal of empty input.
 */
#include "toolkit/random/EngineRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

using Toolkit::EngineRandom;

TEST(EngineRandom, IntegerRangeIncludesBothEnds) {
    struct Case {
        // lo and hi are the bounds in order, written out because a may be greater than b.
        int32_t a, b, lo, hi;
    };
    const Case cases[] = {{1, 3, 1, 3},
                          {3, 1, 1, 3},
                          {5, 5, 5, 5},
                          {-2, 0, -2, 0},
                          {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX},
                          {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 500; ++i) {
            const int32_t v = EngineRandom::MinMax(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // The asserts above keep out anything outside the range, so a matching count means each
        // value came up: 1..3 needs 3 - 1 + 1 = 3 distinct values.
        EXPECT_EQ(int64_t(seen.size()), int64_t(c.hi) - c.lo + 1) << c.a << ".." << c.b;
    }
    // The whole 32-bit range: both halves come up, nothing overflows.
    int negatives = 0;
    // About 250 of 500 draws should be negative, with a standard deviation near 11, so the limits
    // of 150 and 350 leave ample room for chance.
    for (int i = 0; i < 500; ++i)
        negatives += EngineRandom::MinMax(INT_MIN, INT_MAX) < 0;
    EXPECT_GT(negatives, 150);
    EXPECT_LT(negatives, 350);
}

TEST(EngineRandom, FloatRangeStaysBetweenTheBounds) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.f, 1.f}, {1.f, 0.f}, {0.1f, 0.7f}, {-5.f, -4.9f}, {2.f, 2.f}};
    for (const Case& c : cases)
        for (int i = 0; i < 2000; ++i) {
            const float v = EngineRandom::MinMax(c.a, c.b);
            ASSERT_GE(v, std::min(c.a, c.b));
            // The upper bound itself is allowed, which also lets the equal pair 2, 2 pass.
            ASSERT_LE(v, std::max(c.a, c.b));
        }
}

TEST(EngineRandom, BoolGivesBothAnswers) {
    int trues = 0;
    for (int i = 0; i < 1000; ++i)
        trues += EngineRandom::Bool();
    EXPECT_GT(trues, 400);
    EXPECT_LT(trues, 600);
}

TEST(EngineRandom, ListDraws) {
    std::vector<int> list{1, 2, 3};
    std::set<int32_t> indices;
    for (int i = 0; i < 300; ++i) {
        const int32_t index = EngineRandom::ListIndex(list);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        indices.insert(index);
        const int elem = EngineRandom::ListElem(list);
        ASSERT_TRUE(elem >= 1 && elem <= 3);
    }
    EXPECT_EQ(indices.size(), 3u);
    EXPECT_EQ(EngineRandom::ListIndex(1), 0);

    const int taken = EngineRandom::TakeListElem(list);
    EXPECT_EQ(list.size(), 2u);
    // This works because the values are distinct; with a duplicate in the list, the count could
    // stay above zero after a correct removal.
    EXPECT_EQ(std::count(list.begin(), list.end(), taken), 0);

    std::vector<int> empty;
    EXPECT_THROW(EngineRandom::ListIndex(0), std::out_of_range);
    EXPECT_THROW(EngineRandom::ListElem(empty), std::out_of_range);
    EXPECT_THROW(EngineRandom::TakeListElem(empty), std::out_of_range);
}

} // namespace
