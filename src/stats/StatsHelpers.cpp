/*
 * Finds stats by exact name and folds upgrade lists together, all through one first-match scan.
 */
#include "stats/StatsHelpers.h"

namespace Wavecity {

namespace {
// One body serves const and mutable lists: the constness of List carries over to the returned
// pointer.
template <typename List>
auto* FirstNamed(List& list, std::string_view type) {
    for (auto& entry : list)
        if (entry.type == type) return &entry;
    // Gives null the same type as &entry, since the returns of an auto function must agree.
    // list[0] is never evaluated here, so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}
} // namespace

const StatValue* StatsHelpers::GetStat(const std::vector<StatValue>& list, std::string_view type) {
    return FirstNamed(list, type);
}
const StatUpgrade* StatsHelpers::GetStat(const std::vector<StatUpgrade>& list, std::string_view type) {
    return FirstNamed(list, type);
}
StatValue* StatsHelpers::GetStat(std::vector<StatValue>& list, std::string_view type) {
    return FirstNamed(list, type);
}
StatUpgrade* StatsHelpers::GetStat(std::vector<StatUpgrade>& list, std::string_view type) {
    return FirstNamed(list, type);
}

void StatsHelpers::AddUpgradeList(std::vector<StatUpgrade>& result, StatUpgradeTarget targetType,
                                  const std::vector<StatUpgrade>& toAdd) {
    for (const StatUpgrade& upgrade : toAdd) {
        if (upgrade.target != targetType) continue;
        // Searching the growing result also merges repeats inside toAdd: addAbs 2 and then 3 for a
        // new name leave one entry of 5.
        if (StatUpgrade* existing = GetStat(result, upgrade.type))
            existing->Add(upgrade);
        else
            result.push_back(upgrade.Clone());
    }
}

} // namespace Wavecity
