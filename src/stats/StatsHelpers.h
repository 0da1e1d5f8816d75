#pragma once
// Look-ups and merges over short lists of stats (linear scans: an item has a handful of stats).
#include "stats/StatUpgrade.h"
#include "stats/StatValue.h"

#include <string_view>
#include <vector>

namespace Wavecity {

struct StatsHelpers {
    // The first entry with that name, or null.
    static const StatValue* GetStat(const std::vector<StatValue>& list, std::string_view type);
    static const StatUpgrade* GetStat(const std::vector<StatUpgrade>& list, std::string_view type);
    static StatValue* GetStat(std::vector<StatValue>& list, std::string_view type);
    static StatUpgrade* GetStat(std::vector<StatUpgrade>& list, std::string_view type);

    // For each upgrade of `toAdd` in order whose target is `targetType`: merged into the entry of
    // `result` with the same name when there is one, appended as a copy otherwise. Never throws, since
    // it filters by target and matches by name.
    static void AddUpgradeList(std::vector<StatUpgrade>& result, StatUpgradeTarget targetType,
                               const std::vector<StatUpgrade>& toAdd);
};

} // namespace Wavecity
