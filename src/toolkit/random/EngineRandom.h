#pragma once
// Draws from the one process-wide, unseeded source, for cosmetic and throw-away choices only (an
// animation's spin, a decor's wobble). Nothing that must repeat from a seed may use it. Main thread only.
#include "toolkit/random/RandomExtensions.h"

#include <cstdint>
#include <iterator>
#include <utility>

namespace Toolkit {

struct EngineRandom {
    // Integer with both ends included. Bounds in the wrong order are taken the other way round.
    static int32_t MinMax(int32_t minInclusive, int32_t maxInclusive);
    // Float between the two bounds, both ends included, in either order.
    static float MinMax(float min, float max);
    // True when a unit value in [0, 1] is at least 0.5.
    static bool Bool();
    // Integer in [0, listCount). An empty list throws std::out_of_range.
    static int32_t ListIndex(int32_t listCount);
    template <SizedCollection C>
    static int32_t ListIndex(const C& collection) {
        return ListIndex(DrawableCount(collection));
    }
    template <typename List>
    static decltype(auto) ListElem(List& list) {
        return list[size_t(ListIndex(list))];
    }
    template <typename List>
    static auto TakeListElem(List& list) {
        if (std::empty(list)) ThrowEmptyListDraw(0);
        auto it = std::next(list.begin(), ListIndex(list));
        auto taken = std::move(*it);
        list.erase(it);
        return taken;
    }

    // Restarts the shared source from `seed` (reproducible runs; see Random::MakeUnseededReproducible).
    static void Reseed(int32_t seed);

private:
    // A float in [0, 1], both ends reachable.
    static float Unit();
    // The shared source, seeded from the operating system and the clock on first use.
    static Random& Source();
};

} // namespace Toolkit
