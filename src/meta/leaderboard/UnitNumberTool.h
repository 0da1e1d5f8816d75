#pragma once
// Short forms of large scores for the leaderboard: 999, 1.23K, 12.3K, 123K, 1.23M, ... (three
// significant digits, the rest cut off, no trailing zeros). Worked in integers, so 10100 reads
// "10.1K" and never carries a float's rounding noise.
#include <cstdint>
#include <string>

namespace Wavecity {

struct UnitNumberTool {
    static std::string GetUnitScore(int64_t number);
};

} // namespace Wavecity
