#include "toolkit/random/EngineRandom.h"

#include <algorithm>
#include <stdexcept>

namespace Toolkit {

Random& EngineRandom::Source() {
    static Random source;
    return source;
}

void EngineRandom::Reseed(int32_t seed) {
    Source() = Random(seed);
}

float EngineRandom::Unit() {
    // 24 bits, the precision of a float, spread over [0, 1] with both ends included.
    return float(double(Source().Step() >> 40) / double((1u << 24) - 1));
}

int32_t EngineRandom::MinMax(int32_t minInclusive, int32_t maxInclusive) {
    const int64_t lo = std::min(minInclusive, maxInclusive);
    const int64_t hi = std::max(minInclusive, maxInclusive);
    // hi + 1 in 64 bits: the top of the int32 range stays reachable without overflow.
    return int32_t(lo + int64_t(Source().Below(uint64_t(hi + 1 - lo))));
}

float EngineRandom::MinMax(float min, float max) {
    const float lo = std::min(min, max);
    const float hi = std::max(min, max);
    const double value = double(lo) + (double(hi) - double(lo)) * double(Unit());
    // Rounding to float may step just past a bound; the ends are part of the range, nothing beyond.
    return std::clamp(float(value), lo, hi);
}

bool EngineRandom::Bool() {
    return Unit() >= 0.5f;
}

int32_t EngineRandom::ListIndex(int32_t listCount) {
    if (listCount < 1) ThrowEmptyListDraw(listCount);
    return int32_t(Source().Below(uint64_t(listCount)));
}

} // namespace Toolkit
