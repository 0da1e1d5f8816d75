/*
 * Builds inclusive ranges, coin flips and list indices on the caller's Random, so a draw moves
 * only that generator.
 */
#include "toolkit/random/RandomExtensions.h"

#include <fmt/format.h>

#include <algorithm>

namespace Toolkit {

int32_t RandomExtensions::MinMax(Random& random, int32_t n1, int32_t n2) {
    // Equal bounds return without a draw, so picking from a one-element list leaves the sequence
    // where it was.
    if (n1 == n2) return n1;
    const int64_t lo = std::min(n1, n2);
    const int64_t hi = std::max(n1, n2);
    // 64-bit so that the widest range (the whole int32 span) neither overflows nor divides by zero.
    const int64_t span = hi - lo + 1;
    const int64_t v = random.Next();
    // Bounds 5 and 2 give lo 2 and span 4; a draw of 7 then yields 2 + 3 = 5.
    return int32_t(lo + v % span);
}

float RandomExtensions::MinMax(Random& random, float min, float max) {
    // In double, the difference of two huge floats of opposite sign cannot overflow.
    const double dmin = min;
    const double dmax = max;
    return float((dmax - dmin) * random.NextDouble() + dmin);
}

bool RandomExtensions::Bool(Random& random) {
    return random.NextDouble() >= 0.5;
}

void ThrowEmptyListDraw(int32_t listCount) {
    throw std::out_of_range(fmt::format("ListIndex: cannot draw from a list of {} elements", listCount));
}

int32_t RandomExtensions::ListIndex(Random& random, int32_t listCount) {
    if (listCount < 1) ThrowEmptyListDraw(listCount);
    return MinMax(random, 0, listCount - 1);
}

RandomState RandomExtensions::Save(const Random& random) {
    return random.SaveState();
}

Random RandomExtensions::Restore(const RandomState& state) {
    return Random::FromState(state);
}

} // namespace Toolkit
