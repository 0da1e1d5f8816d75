#pragma once
// Weighted draws from pools of RandomPoolElement records. A draw makes exactly one Next(min, max) call
// whatever the pool holds, so that a seeded owner's later draws never depend on a pool's content.
#include "toolkit/random/Random.h"
#include "toolkit/random/RandomPoolElement.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <fmt/format.h>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Toolkit {

// A list of pool records (std::vector<CountPoolElem>, a span, ...).
template <typename Pool>
concept WeightedPool = requires(const Pool& pool) {
    { std::begin(pool)->weight } -> std::convertible_to<int32_t>;
    std::begin(pool)->element;
};

struct RandomPoolUtils {
    template <WeightedPool Pool>
    using ElementOf = std::remove_cvref_t<decltype(std::begin(std::declval<const Pool&>())->element)>;

    // The plain sum of every entry's weight, in 64 bits so that large authored weights cannot wrap.
    // No call.
    template <WeightedPool Pool>
    static int64_t getPoolMaxValue(const Pool& pool) {
        int64_t total = 0;
        for (const auto& entry : pool)
            total += entry.weight;
        return total;
    }

    // The element of the drawn entry, or the element type's default (null, 0) when none is drawn.
    // Exactly one Next(0, total + 1).
    template <WeightedPool Pool>
    static ElementOf<Pool> DrawElementFromPool(Random& random, const Pool& pool) {
        const auto* entry = DrawRawElementFromPool(random, pool);
        return entry ? entry->element : ElementOf<Pool>{};
    }

    // The drawn entry itself (pointing into the pool), or null. Exactly one Next(0, total + 1).
    template <WeightedPool Pool>
    static auto DrawRawElementFromPool(Random& random, Pool& pool) -> decltype(&*std::begin(pool)) {
        const int64_t total = getPoolMaxValue(pool);
        // total + 1 outcomes must fit the 32-bit draw: authored weights summing past that are a data
        // fault, reported instead of wrapping into a negative bound.
        if (total >= int64_t(std::numeric_limits<int32_t>::max()))
            throw std::overflow_error(
                fmt::format("pool weights sum to {}, more than a draw can cover ({} at most)", total,
                            std::numeric_limits<int32_t>::max() - 1));
        // [0, total]: a draw of 0 falls to the first entry with a positive weight.
        const int32_t r = random.Next(0, int32_t(total + 1));
        int64_t sum = 0;
        for (auto it = std::begin(pool); it != std::end(pool); ++it) {
            if (it->weight < 1) continue;
            sum += it->weight;
            if (sum >= r) return &*it;
        }
        return nullptr;
    }
};

} // namespace Toolkit
