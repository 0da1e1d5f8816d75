/*
 * Turns the kills of a finished run into a better rank and a higher total score in the save.
 * OnFinishedGame works out both from the values before the run, then stores, saves and announces
 * them. A saved rank of -1 means not placed yet and is replaced by the starting rank on the first
 * read, which the constructor already does.
 */
#include "meta/leaderboard/LeaderboardController.h"

#include "meta/SavedDataController.h"
#include "meta/leaderboard/LeaderBoardDef.h"

#include <algorithm>
#include <limits>

namespace Wavecity {

LeaderboardController::LeaderboardController(SavedDataController& s, const LeaderBoardDef& d)
    : saved(s), def(d) {
    GetCurrentRank();
}

int32_t LeaderboardController::GetCurrentRank() {
    LeaderBoardData& data = saved.GetSavedData().leaderBoard;
    if (data.currentRank == -1) data.currentRank = def.maxRank;
    return data.currentRank;
}

int32_t LeaderboardController::GetCurrentScore() const {
    return saved.GetSavedData().leaderBoard.currentScore;
}

// The rank sets the largest possible gain, then the kills choose a place between minGainRank and
// it. With the default tuning, rank 550 gives a ratio of 450 / 900 = 0.5 and a cap of 25 (from
// 25.5); 50 kills then gain 1 + 0.5 x 24 = 13 places.
int32_t LeaderboardController::GetRankDelta(int32_t score) {
    const int32_t rank = GetCurrentRank();
    if (rank < def.minSlowRank) return def.minGainRank;
    // In 32-bit floats, truncated towards zero, as the gains were tuned.
    float rankRatio = 0;
    // Equal bounds would divide by zero; the ratio then stays 0 and the cap is minGainRank.
    if (def.maxRank != def.minSlowRank)
        rankRatio =
            std::clamp(float(rank - def.minSlowRank) / float(def.maxRank - def.minSlowRank), 0.0f, 1.0f);
    const int32_t gainCap =
        int32_t(float(def.minGainRank) + rankRatio * float(def.maxGainRank - def.minGainRank));
    const float scoreRatio = std::clamp(float(score) / def.maxGainScore, 0.0f, 1.0f);
    return int32_t(float(def.minGainRank) + scoreRatio * float(gainCap - def.minGainRank));
}

void LeaderboardController::OnFinishedGame(int32_t score) {
    GameResult result;
    result.prevRank = GetCurrentRank();
    // A gain that would reach 0 or beyond stops at the top.
    result.newRank = std::max(1, result.prevRank - GetRankDelta(score));
    result.prevScore = GetCurrentScore();
    // The total of all kills saturates rather than wrapping around.
    const int64_t total = int64_t(std::max(score, 0)) + result.prevScore;
    result.newScore = int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    // Set before the event, so that listeners can already read it here.
    LastGameResult = result;
    LeaderBoardData& data = saved.GetSavedData().leaderBoard;
    data.currentRank = result.newRank;
    data.currentScore = result.newScore;
    saved.SaveData();
    onFinishedGame.Raise(result);
}

} // namespace Wavecity
