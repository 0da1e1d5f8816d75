#pragma once
// The draws the game makes from a caller's Random. The number of generator calls of each operation is
// fixed (noted on each), so that a seeded owner repeats its results exactly.
#include "toolkit/random/Random.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace Toolkit {

template <typename C>
concept SizedCollection = requires(const C& c) {
    { c.size() } -> std::convertible_to<size_t>;
};

// Drawing from an empty list is a programming error: there is no index to give.
[[noreturn]] void ThrowEmptyListDraw(int32_t listCount);

// The element count of a list as the 32-bit count the draws work with.
template <SizedCollection C>
int32_t DrawableCount(const C& collection) {
    const size_t size = collection.size();
    if (size > size_t(Random::NextBound)) throw std::length_error("list too long to draw from");
    return int32_t(size);
}

struct RandomExtensions {
    // Between the two bounds, both included, bounds in either order. No call when they are equal,
    // otherwise one Next().
    static int32_t MinMax(Random& random, int32_t n1, int32_t n2);
    // From min towards max, in double precision narrowed to float. One NextDouble().
    static float MinMax(Random& random, float min, float max);
    // NextDouble() >= 0.5. One NextDouble().
    static bool Bool(Random& random);

    // MinMax(random, 0, listCount - 1): no call for a count of 1, otherwise one Next(). Drawing from an
    // empty list is a programming error: throws std::out_of_range without a call.
    static int32_t ListIndex(Random& random, int32_t listCount);
    template <SizedCollection C>
    static int32_t ListIndex(Random& random, const C& collection) {
        return ListIndex(random, DrawableCount(collection));
    }
    // list[ListIndex(random, list)].
    template <typename List>
    static decltype(auto) ListElem(Random& random, List& list) {
        return list[size_t(ListIndex(random, list))];
    }
    // Draws an index as ListIndex, removes that element and returns it.
    template <typename List>
    static auto TakeListElem(Random& random, List& list) {
        if (std::empty(list)) ThrowEmptyListDraw(0);
        const int32_t index = ListIndex(random, list);
        auto it = std::next(list.begin(), index);
        auto taken = std::move(*it);
        list.erase(it);
        return taken;
    }

    // Fisher-Yates from the back: Count - 1 calls of Next(n) with n = Count, Count - 1, ..., 2 (none for
    // fewer than two elements). Returns the same list.
    template <typename List>
    static List& Shuffle(Random& rng, List& list) {
        int32_t n = DrawableCount(list);
        while (n > 1) {
            const int32_t k = rng.Next(n);
            --n;
            using std::swap;
            swap(list[size_t(k)], list[size_t(n)]);
        }
        return list;
    }

    // The generator's complete state; no call.
    static RandomState Save(const Random& random);
    // A generator continuing exactly where the saved one stood. Throws std::invalid_argument on a block
    // that does not hold a generator state.
    static Random Restore(const RandomState& state);
};

} // namespace Toolkit
