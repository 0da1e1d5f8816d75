/*
 * Builds the rows from the lowest rank shown up to the best, marking where the player's climb
 * starts and ends. A result from rank 1000 to 975 gives ranks 1005 to 966: 40 rows, with the start
 * at index 5 and the target at 30.
 */
#include "meta/leaderboard/LeaderboardTable.h"

#include "toolkit/random/RandomExtensions.h"

#include <algorithm>

namespace Wavecity {

namespace {
constexpr int32_t kRanksBelow = 5;
constexpr int32_t kRanksAbove = 9;
constexpr int32_t kPointsPerRank = 10;
} // namespace

LeaderboardTable BuildLeaderboardTable(const GameResult& result, std::vector<std::string> names,
                                       Toolkit::Random& random, int32_t colorCount,
                                       const std::string& fallbackName) {
    using Toolkit::RandomExtensions;
    LeaderboardTable table;
    const int32_t first = result.prevRank + kRanksBelow;
    // Rank 1 is the top: nothing is shown above it.
    const int32_t last = std::max(1, result.newRank - kRanksAbove);
    for (int32_t rank = first, idx = 0; rank >= last; --rank, ++idx) {
        LeaderboardRow row;
        row.rank = rank;
        if (rank == result.prevRank) {
            row.name = "YOU";
            row.score = result.newScore;
            row.player = true;
            table.playerStartIdx = idx;
        } else {
            // Taking a name removes it from this function's own copy of the list, so no entry is
            // used twice.
            row.name = names.empty() ? fallbackName : RandomExtensions::TakeListElem(random, names);
            const int32_t offset = RandomExtensions::MinMax(random, 1, 8);
            // The row at the new rank counts as one place below, since the player takes its place:
            // it scores 10 less plus the offset, and the next rank up 10 more. Offsets of at most
            // 8 keep neighbours in order until scores are cut at 0.
            const int64_t ranksAway =
                rank >= result.newRank ? rank - result.newRank + 1 : rank - result.newRank;
            row.score = std::max<int64_t>(0, int64_t(result.newScore) + offset - kPointsPerRank * ranksAway);
            row.colorIdx = colorCount > 0 ? RandomExtensions::ListIndex(random, colorCount) : 0;
        }
        if (rank == result.newRank) table.playerTargetIdx = idx;
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace Wavecity
