#include "toolkit/random/RandomPoolUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Toolkit::Random;
using Toolkit::RandomPoolElement;
using Toolkit::RandomPoolUtils;

// Record kinds are plain subclasses, as the game declares them.
struct CountPoolElem : RandomPoolElement<int32_t> {
    using RandomPoolElement::RandomPoolElement;
};
struct NamePoolElem : RandomPoolElement<std::string> {
    using RandomPoolElement::RandomPoolElement;
};
struct Prop {
    int id = 0;
};
struct PropPoolElem : RandomPoolElement<const Prop*> {
    using RandomPoolElement::RandomPoolElement;
};

std::vector<CountPoolElem> PoolOfWeights(const std::vector<int32_t>& weights) {
    std::vector<CountPoolElem> pool;
    for (size_t i = 0; i < weights.size(); ++i)
        pool.emplace_back(int32_t(i), weights[i]);
    return pool;
}

TEST(RandomPoolUtils, NewEntriesWeighOne) {
    EXPECT_EQ(CountPoolElem{}.weight, 1);
    EXPECT_EQ(CountPoolElem{}.element, 0);
}

TEST(RandomPoolUtils, MaxValueIsThePlainSumOfWeights) {
    EXPECT_EQ(RandomPoolUtils::getPoolMaxValue(PoolOfWeights({})), 0);
    EXPECT_EQ(RandomPoolUtils::getPoolMaxValue(PoolOfWeights({0, 3, 0, 4})), 7);
    EXPECT_EQ(RandomPoolUtils::getPoolMaxValue(PoolOfWeights({INT_MAX, INT_MAX})), 2 * int64_t(INT_MAX));
}

// The draw takes r = Next(0, total + 1) and walks the entries, skipping weights below 1, until the
// running sum reaches r. Each case lists, for every possible r, the entry it must give (-1: none).
// The draws run over many seeds; r is read from a reference generator, and every r must come up.
TEST(RandomPoolUtils, EachOutcomeOfTheDrawPicksTheEntryTheWalkReaches) {
    struct Case {
        std::vector<int32_t> weights;
        std::map<int32_t, int> entryForR;
    };
    const Case cases[] = {
        {{1, 1}, {{0, 0}, {1, 0}, {2, 1}}},
        {{0, 3}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {{2, 0, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 2}}},
        {{1, 2, 3}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}}},
        {{5}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {{0, 0}, {{0, -1}}},
        {{}, {{0, -1}}},
    };
    for (const Case& c : cases) {
        const std::vector<CountPoolElem> pool = PoolOfWeights(c.weights);
        const int32_t total = int32_t(RandomPoolUtils::getPoolMaxValue(pool));
        std::set<int32_t> seen;
        for (int32_t seed = 0; seed < 400; ++seed) {
            Random random(seed), reference(seed);
            const int32_t r = reference.Next(0, total + 1);
            const int expected = c.entryForR.at(r);
            seen.insert(r);

            const CountPoolElem* raw = RandomPoolUtils::DrawRawElementFromPool(random, pool);
            ASSERT_TRUE(random == reference) << "one Next(0, total + 1) per draw";
            if (expected < 0) {
                ASSERT_EQ(raw, nullptr);
            } else {
                ASSERT_EQ(raw, &pool[size_t(expected)]) << "r = " << r;
            }

            Random again(seed);
            ASSERT_EQ(RandomPoolUtils::DrawElementFromPool(again, pool), expected < 0 ? 0 : expected);
            ASSERT_TRUE(again == reference);
        }
        EXPECT_EQ(seen.size(), c.entryForR.size()) << "not every outcome came up";
    }
}

// With positive weights w1..wn summing to W, the first entry wins with chance (w1 + 1)/(W + 1) and
// each later one with wi/(W + 1).
TEST(RandomPoolUtils, FirstEntryGetsTheExtraOutcome) {
    const std::vector<CountPoolElem> pool = PoolOfWeights({1, 1});
    Random random(41);
    int first = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i)
        first += RandomPoolUtils::DrawElementFromPool(random, pool) == 0;
    EXPECT_NEAR(first, draws * 2 / 3, 400);
}

TEST(RandomPoolUtils, EmptyDrawsYieldTheElementTypesDefault) {
    Random random(43);
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, std::vector<NamePoolElem>{}), "");
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, std::vector<NamePoolElem>{{"a", 0}}), "");
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, std::vector<PropPoolElem>{}), nullptr);
    EXPECT_TRUE(random == [] {
        Random r(43);
        for (int i = 0; i < 3; ++i)
            r.Next(0, 1);
        return r;
    }());

    const Prop prop{7};
    const std::vector<PropPoolElem> props{{&prop, 0}, {&prop, 2}};
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, props), &prop);
}

// Weights summing to the 32-bit limit leave no room for total + 1 outcomes; the draw refuses the pool
// instead of wrapping into a negative bound.
TEST(RandomPoolUtils, WeightsTooLargeForADrawAreRefused) {
    Random random(47);
    EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(random, PoolOfWeights({INT_MAX, 1})),
                 std::overflow_error);
    EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(random, PoolOfWeights({INT_MAX})), std::overflow_error);
    EXPECT_TRUE(random == Random(47));
    // One below the limit still draws.
    const std::vector<CountPoolElem> pool = PoolOfWeights({INT_MAX - 2, 1});
    const int32_t drawn = RandomPoolUtils::DrawElementFromPool(random, pool);
    EXPECT_TRUE(drawn == 0 || drawn == 1);
}

} // namespace
