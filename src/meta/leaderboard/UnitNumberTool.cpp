#include "meta/leaderboard/UnitNumberTool.h"

#include <array>
#include <string_view>

namespace Wavecity {

std::string UnitNumberTool::GetUnitScore(int64_t number) {
    if (number < 0) {
        // The magnitude as an unsigned value: the lowest int64 has no positive counterpart.
        const uint64_t magnitude = uint64_t(0) - uint64_t(number);
        if (magnitude > uint64_t(INT64_MAX)) return "-" + GetUnitScore(INT64_MAX);
        return "-" + GetUnitScore(int64_t(magnitude));
    }
    const std::string digits = std::to_string(number);
    const size_t n = digits.size();
    if (n < 4) return digits;
    static constexpr std::array<std::string_view, 5> kUnits{"", "K", "M", "B", "T"};
    size_t unit = (n - 1) / 3;
    if (unit >= kUnits.size()) {
        // Beyond trillions: whole trillions, every digit kept.
        unit = kUnits.size() - 1;
        return digits.substr(0, n - 3 * unit) + std::string(kUnits[unit]);
    }
    // The first three digits, the point after the ones that lead the unit, trailing zeros dropped.
    const std::string lead = digits.substr(0, 3);
    const size_t whole = n - 3 * unit;
    std::string decimals = lead.substr(whole);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    std::string out = lead.substr(0, whole);
    if (!decimals.empty()) out += "." + decimals;
    return out + std::string(kUnits[unit]);
}

} // namespace Wavecity
