#pragma once
// The player's place on the local leaderboard. There is no server and no other player: the player
// starts at the definition's `maxRank` and climbs after each run by a number of places that grows
// with the run's kills and shrinks near the top; the score is the sum of the kills of all runs. The
// rank and score live in the save; the result of the last run waits here until the leaderboard
// screen has played its climb.
#include "engine/core/Event.h"

#include <cstdint>
#include <optional>

namespace Wavecity {

struct LeaderBoardDef;
class SavedDataController;

struct GameResult {
    int32_t prevRank = 0;
    int32_t newRank = 0;
    int32_t prevScore = 0;
    int32_t newScore = 0;
    bool operator==(const GameResult&) const = default;
};

class LeaderboardController {
public:
    // Both outlive the controller (the application controller owns all three).
    LeaderboardController(SavedDataController& saved, const LeaderBoardDef& def);

    // The saved rank; a player never placed yet is at `maxRank` (kept in memory until the next save).
    int32_t GetCurrentRank();
    int32_t GetCurrentScore() const;
    // The places a run of `score` kills gains from the current rank.
    int32_t GetRankDelta(int32_t score);
    // The end of a run with `score` kills: the new rank (never above 1) and score, saved.
    void OnFinishedGame(int32_t score);

    std::optional<GameResult> LastGameResult;
    // Each run's result, as it is saved.
    Engine::Event<const GameResult&> onFinishedGame;
    void ClearLastResult() { LastGameResult.reset(); }

private:
    SavedDataController& saved;
    const LeaderBoardDef& def;
};

} // namespace Wavecity
