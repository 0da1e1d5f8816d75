#pragma once
// The rows the leaderboard screen shows around the player for one result: from five places below
// the old rank up to nine places above the new one, never above rank 1. The player's row is "YOU"
// with the new score; the others get invented names (none twice) and scores a little above or below
// the player's, drawn from the screen's generator in a fixed order: name, score offset, colour.
#include "meta/leaderboard/LeaderboardController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Toolkit {
class Random;
}

namespace Wavecity {

struct LeaderboardRow {
    int32_t rank = 0;
    std::string name;
    int64_t score = 0;
    bool player = false;
    // Which of the others' icon colours (0 for the player).
    int32_t colorIdx = 0;
};

struct LeaderboardTable {
    // From the lowest rank shown (index 0, at the bottom) up to the best.
    std::vector<LeaderboardRow> rows;
    // The player's row, and the index its climb ends on (-1: the table has none).
    int32_t playerStartIdx = -1;
    int32_t playerTargetIdx = -1;
};

// `names` are the ones to draw from (each used at most once); when they run out, the rest of the
// rows are named `fallbackName`. `colorCount` is the number of icon colours of the others (0: none).
LeaderboardTable BuildLeaderboardTable(const GameResult& result, std::vector<std::string> names,
                                       Toolkit::Random& random, int32_t colorCount,
                                       const std::string& fallbackName);

} // namespace Wavecity
