/*
 * Checks the RandomExtensions operations, which draw from a generator the caller passes in, for
 * exact results and for how far they advance it. Most tests start two generators from one seed,
 * hand one to the operation and step the other by hand using the expected formula. Results must
 * then match draw by draw, so a change of formula fails even if its values are spread just as
 * evenly. Where generators are compared with ==, an extra or missing call shows up too.
 */
#include "toolkit/random/RandomExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

using Toolkit::Random;
using Toolkit::RandomExtensions;

// Lists built out of the optimizer's sight: with their sizes folded in, it warns about paths that the
// draws' bounds never take.
[[gnu::noinline]] std::vector<int> ListOf(std::initializer_list<int> values) {
    return values;
}

// Takes the generator by value, so the caller's own is not advanced. It steps with plain Next()
// only, so the table below relies on bounded and floating-point draws moving the state by one step
// as well.
Random Advanced(Random random, int steps) {
    for (int i = 0; i < steps; ++i)
        random.Next();
    return random;
}

// The number of generator calls is part of each operation's contract: a seeded owner that makes one
// call too many or too few shifts every later draw. Each case runs the operation on one generator and
// checks that it stands exactly where a reference advanced by the stated number of calls stands.
TEST(RandomExtensions, OperationsMakeTheStatedNumberOfCalls) {
    struct Case {
        const char* name;
        int calls;
        std::function<void(Random&)> op;
    };
    // The zero-call cases are those with nothing to choose: equal integer bounds, a single
    // element, a shuffle of fewer than two. Equal float bounds are the exception and still cost
    // one call. A shuffle of n elements costs n - 1, so ten elements cost nine.
    const Case cases[] = {
        {"MinMax(5, 5)", 0, [](Random& r) { RandomExtensions::MinMax(r, 5, 5); }},
        {"MinMax(3, 7)", 1, [](Random& r) { RandomExtensions::MinMax(r, 3, 7); }},
        {"MinMax(7, 3)", 1, [](Random& r) { RandomExtensions::MinMax(r, 7, 3); }},
        {"MinMax(2.5f, 2.5f)", 1, [](Random& r) { RandomExtensions::MinMax(r, 2.5f, 2.5f); }},
        {"MinMax(0f, 1f)", 1, [](Random& r) { RandomExtensions::MinMax(r, 0.f, 1.f); }},
        {"Bool", 1, [](Random& r) { RandomExtensions::Bool(r); }},
        {"ListIndex(1)", 0, [](Random& r) { RandomExtensions::ListIndex(r, 1); }},
        {"ListIndex(2)", 1, [](Random& r) { RandomExtensions::ListIndex(r, 2); }},
        {"ListIndex(list of 3)", 1,
         [](Random& r) {
             RandomExtensions::ListIndex(r, std::vector<int>{1, 2, 3});
         }},
        {"ListElem(one element)", 0,
         [](Random& r) {
             std::vector<int> v = ListOf({4});
             RandomExtensions::ListElem(r, v);
         }},
        {"ListElem(two elements)", 1,
         [](Random& r) {
             std::vector<int> v = ListOf({4, 5});
             RandomExtensions::ListElem(r, v);
         }},
        {"TakeListElem(one element)", 0,
         [](Random& r) {
             std::vector<int> v = ListOf({4});
             RandomExtensions::TakeListElem(r, v);
         }},
        {"TakeListElem(three elements)", 1,
         [](Random& r) {
             std::vector<int> v = ListOf({4, 5, 6});
             RandomExtensions::TakeListElem(r, v);
         }},
        {"Shuffle(empty)", 0,
         [](Random& r) {
             std::vector<int> v;
             RandomExtensions::Shuffle(r, v);
         }},
        {"Shuffle(one element)", 0,
         [](Random& r) {
             std::vector<int> v = ListOf({1});
             RandomExtensions::Shuffle(r, v);
         }},
        {"Shuffle(three elements)", 2,
         [](Random& r) {
             std::vector<int> v = ListOf({1, 2, 3});
             RandomExtensions::Shuffle(r, v);
         }},
        {"Shuffle(ten elements)", 9,
         [](Random& r) {
             std::vector<int> v(10);
             RandomExtensions::Shuffle(r, v);
         }},
        {"Save", 0, [](Random& r) { RandomExtensions::Save(r); }},
    };
    for (const Case& c : cases) {
        // Each case gets its own generator, so a wrong count in one does not carry over into the
        // next.
        Random random(606);
        c.op(random);
        EXPECT_TRUE(random == Advanced(Random(606), c.calls))
            << c.name << " should make " << c.calls << " calls";
    }
}

TEST(RandomExtensions, IntegerMinMaxMapsOneNextOntoTheInclusiveRange) {
    struct Case {
        int32_t n1, n2, lo, hi;
    };
    const Case cases[] = {{3, 7, 3, 7},
                          {7, 3, 3, 7},
                          {-4, 4, -4, 4},
                          {0, 1, 0, 1},
                          {-9, -10, -10, -9},
                          {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
                          {0, INT_MAX, 0, INT_MAX}};
    for (const Case& c : cases) {
        Random random(11), reference(11);
        for (int i = 0; i < 500; ++i) {
            const int32_t v = RandomExtensions::MinMax(random, c.n1, c.n2);
            // The span needs 64 bits: from INT_MIN to INT_MAX it is 4294967296, which no 32-bit
            // integer can hold.
            const int64_t span = int64_t(c.hi) - c.lo + 1;
            // For bounds 7 and 3, lo is 3 and the span is 5, so a Next() of 12 gives 3 + 12 % 5 =
            // 5. The reference must be stepped exactly once per round to stay level with the
            // tested generator.
            ASSERT_EQ(v, int64_t(c.lo) + reference.Next() % span) << c.n1 << ", " << c.n2;
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
        }
    }
    // Both ends of a small range come up.
    Random random(3);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 200; ++i) {
        const int32_t v = RandomExtensions::MinMax(random, 7, 3);
        sawLo |= v == 3;
        sawHi |= v == 7;
    }
    EXPECT_TRUE(sawLo && sawHi);
}

TEST(RandomExtensions, EqualBoundsReturnTheBoundWithoutDrawing) {
    Random random(8);
    for (int32_t bound : {5, 0, -3, INT_MIN, INT_MAX})
        EXPECT_EQ(RandomExtensions::MinMax(random, bound, bound), bound);
    // Five calls have been made by now, yet the generator still equals a new one with the same
    // seed.
    EXPECT_TRUE(random == Random(8));
}

TEST(RandomExtensions, FloatMinMaxRunsFromMinTowardsMax) {
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.f, 1.f}, {2.f, -3.f}, {-1.5f, -0.25f}, {4.f, 4.f}};
    for (const Case& c : cases) {
        Random random(21), reference(21);
        for (int i = 0; i < 200; ++i) {
            const float v = RandomExtensions::MinMax(random, c.min, c.max);
            const double d = reference.NextDouble();
            // The bounds are not put in order: with 2 and -3, a draw of 0.25 gives -5 * 0.25 + 2 =
            // 0.75, and a draw of 0 gives 2, the first argument. The comparison is exact, so the
            // arithmetic has to stay in double and be narrowed to float once, at the end.
            ASSERT_EQ(v, float((double(c.max) - double(c.min)) * d + double(c.min)));
            ASSERT_GE(v, std::min(c.min, c.max));
            ASSERT_LE(v, std::max(c.min, c.max));
        }
    }
}

TEST(RandomExtensions, BoolIsTrueFromHalfUp) {
    Random random(13), reference(13);
    int trues = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool b = RandomExtensions::Bool(random);
        // A draw of exactly 0.5 counts as true.
        ASSERT_EQ(b, reference.NextDouble() >= 0.5);
        trues += b;
    }
    EXPECT_GT(trues, 400);
    EXPECT_LT(trues, 600);
}

TEST(RandomExtensions, ListDrawsPickTheDrawnIndex) {
    std::vector<std::string> list{"a", "b", "c", "d"};
    Random random(17), reference(17);
    for (int i = 0; i < 50; ++i) {
        const std::string& picked = RandomExtensions::ListElem(random, list);
        // ListIndex on the reference consumes the same draw as ListElem did, so both generators
        // stay level through the loop.
        ASSERT_EQ(picked, list[size_t(RandomExtensions::ListIndex(reference, list))]);
    }
    // ListElem gives access to the element itself.
    std::vector<int> one{1};
    // With one element the pick is certain, so the write must land in one[0]; a returned copy
    // would leave it at 1.
    RandomExtensions::ListElem(random, one) = 9;
    EXPECT_EQ(one[0], 9);
}

TEST(RandomExtensions, TakeListElemRemovesWhatItReturns) {
    std::vector<int> list{10, 20, 30, 40, 50};
    Random random(19), reference(19);
    std::vector<int> taken;
    // The last round has a single element and draws nothing on either side, so the two generators
    // stay in step to the end.
    while (!list.empty()) {
        // The copy is taken before the removal because the reference index must be drawn for the
        // old size and looked up in the old order.
        std::vector<int> before = list;
        const int32_t index = RandomExtensions::ListIndex(reference, before);
        const int value = RandomExtensions::TakeListElem(random, list);
        ASSERT_EQ(value, before[size_t(index)]);
        // Removal must keep the order of the rest. Taking index 1 from 10, 20, 30, 40, 50 returns
        // 20 and leaves 10, 30, 40, 50; filling the gap with the last element would fail the next
        // check.
        before.erase(before.begin() + index);
        ASSERT_EQ(list, before);
        taken.push_back(value);
    }
    std::sort(taken.begin(), taken.end());
    // Sorting removes the random order of taking, so equality shows that each element was returned
    // once and none was lost.
    EXPECT_EQ(taken, (std::vector<int>{10, 20, 30, 40, 50}));

    // Also for lists without indexing by position.
    std::list<int> linked{1, 2, 3};
    RandomExtensions::TakeListElem(random, linked);
    EXPECT_EQ(linked.size(), 2u);
}

// An empty list has no index to give: rather than return -1 or 0 and read outside the list, every list
// draw refuses it, loudly and before touching the generator.
TEST(RandomExtensions, DrawsFromAnEmptyListThrowWithoutDrawing) {
    Random random(23);
    std::vector<int> empty;
    EXPECT_THROW(RandomExtensions::ListIndex(random, 0), std::out_of_range);
    // A negative count is refused in the same way as zero.
    EXPECT_THROW(RandomExtensions::ListIndex(random, -2), std::out_of_range);
    EXPECT_THROW(RandomExtensions::ListIndex(random, empty), std::out_of_range);
    EXPECT_THROW(RandomExtensions::ListElem(random, empty), std::out_of_range);
    EXPECT_THROW(RandomExtensions::TakeListElem(random, empty), std::out_of_range);
    EXPECT_TRUE(random == Random(23));
}

TEST(RandomExtensions, ShuffleSwapsFromTheBackWithNextOfTheCurrentCount) {
    for (int size : {2, 3, 6}) {
        std::vector<int> list(static_cast<size_t>(size));
        // Distinct values make the position of each element visible, so any wrong swap shows in
        // the final order.
        for (int i = 0; i < size; ++i)
            list[size_t(i)] = i;
        std::vector<int> expected = list;
        Random random(29), reference(29);
        // For three elements this swaps index 2 with Next(3), then index 1 with Next(2), and
        // stops. Next(n) can return n - 1, which swaps an element with itself and lets it stay in
        // place. Walking from the front would give another order for the same seed.
        for (int n = size; n > 1; --n)
            std::swap(expected[size_t(reference.Next(n))], expected[size_t(n - 1)]);

        std::vector<int>& result = RandomExtensions::Shuffle(random, list);
        // The shuffle works in place and returns the same list, which lets the next test pass the
        // call straight to insert.
        EXPECT_EQ(&result, &list);
        EXPECT_EQ(list, expected) << size << " elements";
        EXPECT_TRUE(random == reference);
    }
}

TEST(RandomExtensions, ShuffleReachesEveryOrder) {
    Random random(37);
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 300; ++i) {
        std::vector<int> list{1, 2, 3};
        orders.insert(RandomExtensions::Shuffle(random, list));
    }
    // Three elements have 3 * 2 * 1 = 6 orders, so 300 shuffles give each about 50 chances to
    // appear. The fixed seed makes the outcome the same on each run.
    EXPECT_EQ(orders.size(), 6u);
}

} // namespace
