/*
 * Pins down the random generator's observable contract: exact output for known states and seeds,
 * half-open ranges, even distribution, one sequence step per draw, argument errors, and saving and
 * restoring. Most tests run two generators side by side and compare them with ==, so a stray or
 * missing step shows up even when the drawn values look plausible. Seeds are fixed except in the
 * unseeded test, which makes failures repeatable. StateOf builds state blocks by hand for the
 * tests that need engine words no seed is known to give.
 */
#include "toolkit/random/Random.h"
#include "toolkit/random/RandomExtensions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <vector>

namespace {

using Toolkit::Random;
using Toolkit::RandomExtensions;
using Toolkit::RandomState;

// A state block holding the four given engine words.
RandomState StateOf(std::initializer_list<uint64_t> words) {
    RandomState state;
    // Four tag bytes come first, then eight bytes per word, so four words make a block of 36
    // bytes.
    state.State = {'R', 'N', 'G', '1'};
    // Lowest byte first: 11520 is 0x2D00 and is stored as 00 2D followed by six zeros. Shifting,
    // rather than copying memory, gives the same block on hosts of either byte order.
    for (uint64_t w : words)
        for (int b = 0; b < 8; ++b)
            state.State.push_back(uint8_t(w >> (8 * b)));
    return state;
}

// The engine is the published xoshiro256**: from the state {1, 2, 3, 4} its first outputs are 11520, 0,
// 1509978240 and 1215971899390074240. NextDouble() exposes the top 53 bits of each output exactly.
TEST(Random, EngineMatchesTheReferenceOutputs) {
    Random random = Random::FromState(StateOf({1, 2, 3, 4}));
    const uint64_t expected[] = {11520ull, 0ull, 1509978240ull, 1215971899390074240ull};
    // Scaling by 2^53 turns the fraction back into a whole number without rounding, so it can be
    // compared with the output less its low 11 bits. For 11520 both sides are 5.
    for (uint64_t output : expected)
        EXPECT_EQ(uint64_t(random.NextDouble() * 0x1.0p53), output >> 11);
}

// Regression anchor: the sequence of seed 12345, computed once. Saved runs, replays and tests of other
// parts depend on seeds meaning the same thing forever.
TEST(Random, FixedSeedGivesTheRecordedSequence) {
    // All the draws below share one sequence, so their order and number matter: adding or removing
    // one shifts each value recorded after it.
    Random random(12345);
    for (int32_t v : {1597315866, 279270658, 2068745070, 103809606, 1192246102, 22930958})
        EXPECT_EQ(random.Next(), v);
    EXPECT_DOUBLE_EQ(random.NextDouble(), 0.15977730227725195);
    EXPECT_DOUBLE_EQ(random.NextDouble(), 0.29580448840794504);
    EXPECT_DOUBLE_EQ(random.NextDouble(), 0.38596574267734496);
    for (int32_t v : {91, 78, 53, 83})
        EXPECT_EQ(random.Next(100), v);
    for (int32_t v : {44, -37, 36, -5})
        EXPECT_EQ(random.Next(-50, 50), v);

    Random zero(0), minusOne(-1);
    for (int32_t v : {1291202458, 1605832635, 221233742, 894618232})
        EXPECT_EQ(zero.Next(), v);
    for (int32_t v : {1202360426, 1648054283, 1089411295, 1605551806})
        EXPECT_EQ(minusOne.Next(), v);
}

TEST(Random, EqualSeedsAndCallsGiveEqualResults) {
    Random a(77), b(77), other(78);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        // The kind of draw rotates with i. Case 1 first runs at i = 1 and case 2 at i = 2, so the
        // bounds are valid and never empty.
        switch (i % 4) {
        case 0:
            EXPECT_EQ(a.Next(), b.Next());
            break;
        case 1:
            EXPECT_EQ(a.Next(i), b.Next(i));
            break;
        case 2:
            EXPECT_EQ(a.Next(-i, i), b.Next(-i, i));
            break;
        default:
            EXPECT_EQ(a.NextDouble(), b.NextDouble());
            break;
        }
        // The |= operator has no short circuit, so a draws here in each round, even once differs
        // is true. The extra b.Next() below matches that step; without it the next comparison of a
        // and b would be out of line.
        differs |= a.Next() != other.Next();
        b.Next();
    }
    EXPECT_TRUE(differs) << "seeds 77 and 78 gave the same sequence";
}

TEST(Random, UnseededGeneratorsDiffer) {
    Random a, b;
    EXPECT_FALSE(a == b);
}

// Every draw takes exactly one step of the sequence, whatever its arguments, so that the call counts of
// the operations built on them are exact.
TEST(Random, EveryDrawAdvancesTheSequenceByOneStep) {
    struct Case {
        const char* name;
        std::function<void(Random&)> draw;
    };
    // Next(0), Next(1), Next(5, 5) and Next(0, 1) have a single possible result, yet must still
    // consume a step. The widest ranges would expose an implementation that redraws to remove
    // bias.
    const Case cases[] = {
        {"Next()", [](Random& r) { r.Next(); }},
        {"Next(0)", [](Random& r) { r.Next(0); }},
        {"Next(1)", [](Random& r) { r.Next(1); }},
        {"Next(INT_MAX)", [](Random& r) { r.Next(INT_MAX); }},
        {"Next(5, 5)", [](Random& r) { r.Next(5, 5); }},
        {"Next(0, 1)", [](Random& r) { r.Next(0, 1); }},
        {"Next(INT_MIN, INT_MAX)", [](Random& r) { r.Next(INT_MIN, INT_MAX); }},
        {"NextDouble()", [](Random& r) { r.NextDouble(); }},
    };
    for (const Case& c : cases) {
        Random random(2024), reference(2024);
        c.draw(random);
        reference.Next();
        EXPECT_TRUE(random == reference) << c.name;
    }
}

TEST(Random, DrawsStayInTheirRanges) {
    struct Case {
        int32_t min, max; // Next(min, max); min 0 also checks Next(max)
    };
    const Case cases[] = {{0, 1},
                          {0, 2},
                          {0, 7},
                          {-3, 4},
                          {-10, -3},
                          {7, 7},
                          {0, INT_MAX},
                          {INT_MIN, INT_MAX},
                          {INT_MIN, INT_MIN + 2},
                          {INT_MAX - 2, INT_MAX}};
    Random random(9);
    // The lower bound is included and the upper one excluded, except that equal bounds return that
    // bound. The cases at INT_MIN and INT_MAX catch overflow in computing the width.
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = random.Next(c.min, c.max);
            if (c.min == c.max) {
                ASSERT_EQ(v, c.min);
            } else {
                ASSERT_GE(v, c.min);
                ASSERT_LT(v, c.max);
            }
            seen.insert(v);
            if (c.min == 0) {
                const int32_t w = random.Next(c.max);
                ASSERT_GE(w, 0);
                ASSERT_LT(w, c.max);
            }
        }
        // Small ranges are covered end to end: an off-by-one at either bound shows here.
        if (int64_t(c.max) - c.min <= 8) {
            // {-3, 4} must yield 7 distinct values, while {7, 7} has width 0 but still yields one,
            // hence the max with 1. Subtracting in 64 bits keeps {INT_MIN, INT_MAX} from
            // overflowing.
            EXPECT_EQ(int64_t(seen.size()), std::max<int64_t>(1, int64_t(c.max) - c.min))
                << c.min << ".." << c.max;
        }
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(random.Next(0), 0);
    for (int i = 0; i < 10000; ++i) {
        const int32_t v = random.Next();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, INT_MAX);
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(Random, SmallRangesAreEvenlyShared) {
    Random random(31);
    int counts[3] = {};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i)
        ++counts[random.Next(3)];
    // Each count should be near 10000 and passes from 9600 to 10400. With the seed fixed, the
    // outcome does not vary between runs.
    for (int c : counts)
        EXPECT_NEAR(c, draws / 3, 400); // more than 5 standard deviations
}

TEST(Random, MisuseThrowsWithoutDrawing) {
    // The reference never draws, so equality at the end proves that arguments are checked before
    // the engine steps. A caller that catches the exception keeps its place in the sequence.
    Random random(5), reference(5);
    EXPECT_THROW(random.Next(-1), std::invalid_argument);
    EXPECT_THROW(random.Next(5, 4), std::invalid_argument);
    EXPECT_THROW(random.Next(INT_MAX, INT_MIN), std::invalid_argument);
    EXPECT_TRUE(random == reference);
}

TEST(Random, RestoredGeneratorContinuesTheSavedSequence) {
    Random random(4242);
    // Moves the generator away from its freshly seeded state, so that a restore which merely
    // reseeded would fail.
    for (int i = 0; i < 17; ++i)
        random.Next(i + 1);
    const RandomState saved = RandomExtensions::Save(random);
    EXPECT_EQ(saved, RandomExtensions::Save(random)) << "saving must not draw";

    std::vector<double> expected;
    // Alternates integers and fractions; an int32_t fits a double exactly, so one vector can hold
    // both without loss.
    for (int i = 0; i < 10; ++i)
        expected.push_back(i % 2 ? random.NextDouble() : double(random.Next()));

    Random restored = RandomExtensions::Restore(saved);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i % 2 ? restored.NextDouble() : double(restored.Next()), expected[size_t(i)]);
    // Equal outputs alone could hide a difference in state, so the engines are compared after the
    // ten draws as well.
    EXPECT_TRUE(restored == random);

    // A block survives a copy of its bytes (it is what a caller would store).
    RandomState copy{std::vector<uint8_t>(saved.State.begin(), saved.State.end())};
    EXPECT_TRUE(RandomExtensions::Restore(copy) == RandomExtensions::Restore(saved));
}

TEST(Random, RestoreRejectsBlocksThatHoldNoState) {
    RandomState good = RandomExtensions::Save(Random(1));
    // One byte short of the 36 that a tag and four words occupy; longBlock is one byte over. The
    // length must match exactly, not just suffice.
    RandomState shortBlock{std::vector<uint8_t>(good.State.begin(), good.State.begin() + 35)};
    RandomState longBlock = good;
    longBlock.State.insert(longBlock.State.end(), uint8_t(0));
    RandomState badTag = good;
    badTag.State[0] = 'X';

    // The last block has a valid tag and length, but xoshiro cannot leave the all-zero state and
    // would output zeros forever, so it has to be refused.
    const RandomState cases[] = {RandomState{}, shortBlock, longBlock, badTag, StateOf({0, 0, 0, 0})};
    for (const RandomState& c : cases)
        EXPECT_THROW(RandomExtensions::Restore(c), std::invalid_argument) << c.State.size() << " bytes";
}

} // namespace
