/*
 * Checks the ranking around a finished run: how many places it gains, what is saved, which rows
 * the table shows, and how scores and names are prepared for display. The controller tests share a
 * fixture that first puts a rank and score into the saved data and then builds a
 * LeaderboardController over it. The table tests need no save: they hand BuildLeaderboardTable a
 * ready GameResult, generated names and a seeded random source. What depends on the random source
 * is checked by bounds, uniqueness and repeatability, not by exact values.
 */
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "meta/SavedDataController.h"
#include "meta/leaderboard/LeaderBoardDef.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "meta/leaderboard/LeaderboardTable.h"
#include "meta/leaderboard/NamesDef.h"
#include "meta/leaderboard/UnitNumberTool.h"
#include "support/TempDir.h"
#include "toolkit/random/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace Wavecity;

namespace {

// A save folder of its own and the tuning the edge cases are worked out for.
class Leaderboard : public testing::Test {
protected:
    // The folder override comes before the component is added, so that nothing the component reads
    // or writes can land outside the temporary folder.
    void SetUp() override {
        Engine::DataFolder::SetOverride(dir.Path());
        saved = scene.CreateObject("SavedData")->AddComponent<SavedDataController>();
        def.maxRank = 1000;
        def.minSlowRank = 100;
        def.minGainRank = 1;
        def.maxGainRank = 50;
        def.maxGainScore = 100;
    }
    // Runs before the fixture's members are destroyed, so the override is gone by the time the
    // temporary folder is.
    void TearDown() override { Engine::DataFolder::SetOverride({}); }
    // Changes the saved data in memory only. Tests call it before they build a controller, so that
    // the controller starts from this place.
    void PlaceAt(int32_t rank, int32_t score = 0) { saved->GetSavedData().leaderBoard = {rank, score}; }

    // Members are destroyed in reverse order: the scene, with the component that saved points to,
    // goes before the folder it saves into.
    TestSupport::TempDir dir;
    Engine::Scene scene;
    SavedDataController* saved = nullptr;
    LeaderBoardDef def;
};

TEST_F(Leaderboard, ANewPlayerStartsAtTheLastRankWithNoScore) {
    LeaderboardController board(*saved, def);
    EXPECT_EQ(board.GetCurrentRank(), 1000);
    EXPECT_EQ(board.GetCurrentScore(), 0);
    EXPECT_FALSE(board.LastGameResult);
}

TEST_F(Leaderboard, PlacesGainedGrowWithKillsAndShrinkNearTheTop) {
    struct Case {
        int32_t rank, kills, gain;
    };
    // The gain scales with kills up to 100 and with the distance from rank 100 to rank 1000. Rank
    // 550 is halfway, so 100 kills give half of 50, which is 25. From rank 100 upwards, or with no
    // kills, the minimum gain of 1 is left.
    const Case cases[] = {
        {1000, 100, 50}, {1000, 50, 25}, {1000, 0, 1}, {1000, 500, 50}, // kills beyond the full gain
        {550, 100, 25},  {100, 100, 1},  {50, 100, 1}, {50, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << ", " << c.kills << " kills");
        PlaceAt(c.rank);
        LeaderboardController board(*saved, def);
        EXPECT_EQ(board.GetRankDelta(c.kills), c.gain);
    }
}

TEST_F(Leaderboard, ARunClimbsAddsItsKillsAndSavesButNeverPassesRankOne) {
    struct Case {
        int32_t rank, score, kills;
        GameResult result;
    };
    def.minGainRank = 5; // every run near the top gains 5 places
    const Case cases[] = {
        {1000, 0, 100, {1000, 950, 0, 100}},
        {3, 40, 7, {3, 1, 40, 47}}, // 3 - 5 would be -2
        {5, 0, 0, {5, 1, 0, 0}},    // 5 - 5 would be 0
        {1, 9, 1, {1, 1, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << ", " << c.kills << " kills");
        PlaceAt(c.rank, c.score);
        LeaderboardController board(*saved, def);
        board.OnFinishedGame(c.kills);
        ASSERT_TRUE(board.LastGameResult);
        EXPECT_EQ(*board.LastGameResult, c.result);
        // LoadData comes first, so the rank here and the score on the next line are both read back
        // from the save and not from what the run left in memory.
        EXPECT_EQ(saved->LoadData().leaderBoard.currentRank, c.result.newRank);
        EXPECT_EQ(saved->GetSavedData().leaderBoard.currentScore, c.result.newScore);
        board.ClearLastResult();
        EXPECT_FALSE(board.LastGameResult);
    }
}

std::vector<std::string> ManyNames(size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back("name" + std::to_string(i));
    return out;
}

// The player's row sits at its old rank, index 5, and the target index is the row of the new rank.
// From 1000 to 975 the rows run from 1005 down to 966: 40 rows, with rank 975 at index 1005 - 975
// = 30.
TEST(LeaderboardTable, RowsRunFromFiveBelowTheOldRankToNineAboveTheNewOneAndStopAtRankOne) {
    struct Case {
        GameResult result;
        int32_t firstRank, lastRank, playerStart, playerTarget;
    };
    const Case cases[] = {
        {{1000, 975, 0, 60}, 1005, 966, 5, 30},
        {{12, 4, 10, 20}, 17, 1, 5, 13}, // 4 - 9 would show ranks 0 to -5
        {{5, 1, 0, 3}, 10, 1, 5, 9},
        {{1, 1, 50, 51}, 6, 1, 5, 5}, // at the top, no climb
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.result.prevRank << " to " << c.result.newRank);
        Toolkit::Random random(3);
        // The longest case has 40 rows, 39 of them for others, so 40 names suffice. With fewer,
        // the fallback name would appear twice and fail the uniqueness check below.
        const LeaderboardTable t = BuildLeaderboardTable(c.result, ManyNames(40), random, 4, "?");
        ASSERT_FALSE(t.rows.empty());
        EXPECT_EQ(t.rows.front().rank, c.firstRank);
        EXPECT_EQ(t.rows.back().rank, c.lastRank);
        EXPECT_EQ(int32_t(t.rows.size()), c.firstRank - c.lastRank + 1);
        EXPECT_EQ(t.playerStartIdx, c.playerStart);
        EXPECT_EQ(t.playerTargetIdx, c.playerTarget);
        std::set<std::string> seen;
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const LeaderboardRow& row = t.rows[i];
            EXPECT_GE(row.rank, 1);
            // In the first case rank 1005 lies far below a new score of 60, and ten points a rank
            // would take it under zero.
            EXPECT_GE(row.score, 0);
            EXPECT_EQ(row.player, int32_t(i) == c.playerStart);
            if (row.player) {
                EXPECT_EQ(row.name, "YOU");
                // The row still stands at the old rank but already shows the score after the run.
                EXPECT_EQ(row.score, c.result.newScore);
            } else {
                EXPECT_TRUE(seen.insert(row.name).second) << row.name << " shown twice";
                EXPECT_GE(row.colorIdx, 0);
                EXPECT_LT(row.colorIdx, 4);
            }
        }
    }
}

TEST(LeaderboardTable, OthersScoreAboveThePlayerOnlyWhenRankedAboveItsNewRank) {
    Toolkit::Random random(11);
    const GameResult result{40, 30, 100, 500};
    const LeaderboardTable t = BuildLeaderboardTable(result, ManyNames(40), random, 1, "?");
    for (const LeaderboardRow& row : t.rows) {
        if (row.player) continue;
        SCOPED_TRACE(row.rank);
        // The new rank itself counts as one rank away, because another player's row holds it and
        // must score less than the player. With a new score of 500 at rank 30, rank 30 gets 491 to
        // 498 and rank 29 gets 511 to 518.
        const int64_t ranksAway =
            row.rank >= result.newRank ? row.rank - result.newRank + 1 : row.rank - result.newRank;
        const int64_t offset = row.score - (result.newScore - 10 * ranksAway);
        EXPECT_GE(offset, 1);
        EXPECT_LE(offset, 8);
        if (row.rank < result.newRank)
            EXPECT_GT(row.score, result.newScore);
        else
            EXPECT_LT(row.score, result.newScore);
    }
}

TEST(LeaderboardTable, TooFewNamesFallBackInsteadOfRepeatingOrReadingPastTheList) {
    for (size_t count : {size_t(0), size_t(1), size_t(3)}) {
        SCOPED_TRACE(count);
        Toolkit::Random random(5);
        // From rank 20 to 15 the rows run from 25 to 6: 20 rows, 19 of them for others. Three
        // names therefore leave 16 fallbacks. A colour count of 0 must still give index 0.
        const LeaderboardTable t = BuildLeaderboardTable({20, 15, 0, 10}, ManyNames(count), random, 0, "---");
        size_t named = 0, fallback = 0;
        for (const LeaderboardRow& row : t.rows) {
            if (row.player) continue;
            EXPECT_EQ(row.colorIdx, 0);
            (row.name == "---" ? fallback : named)++;
        }
        EXPECT_EQ(named, count);
        EXPECT_EQ(named + fallback, t.rows.size() - 1);
    }
}

TEST(LeaderboardTable, TheSameSeedGivesTheSameTableAndAnotherSeedAnother) {
    // Each call makes its own random source, so no state carries over from one build to the next.
    auto build = [](int32_t seed) {
        Toolkit::Random random(seed);
        return BuildLeaderboardTable({300, 280, 5, 25}, ManyNames(40), random, 3, "?");
    };
    auto names = [](const LeaderboardTable& t) {
        std::vector<std::string> out;
        for (const auto& row : t.rows)
            out.push_back(row.name + ":" + std::to_string(row.score));
        return out;
    };
    EXPECT_EQ(names(build(8)), names(build(8)));
    EXPECT_NE(names(build(8)), names(build(9)));
}

TEST(UnitScore, ShortFormsKeepThreeDigitsCutOffWithoutRoundingNoise) {
    // Trailing zeros are dropped, so -1500 gives -1.5K and not -1.50K. INT64_MIN has no positive
    // counterpart in 64 bits, so the sign cannot be removed by plain negation.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1K"},
        {1234, "1.23K"},
        {1999, "1.99K"}, // cut off, not rounded up
        {10100, "10.1K"},
        {12345, "12.3K"},
        {100000, "100K"},
        {123456, "123K"},
        {1234567, "1.23M"},
        {1000000, "1M"},
        {20500000000, "20.5B"},
        {999999999999999, "999T"},
        {1234567890123456, "1234T"}, // beyond the last unit
        {-1500, "-1.5K"},
        {INT64_MIN, "-9223372T"},
    };
    for (const auto& [number, text] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(UnitNumberTool::GetUnitScore(number), text);
    }
}

// Asking for the neutral names gives the whole list, not just the neutral entries.
TEST(LeaderboardNames, ASkinSexKeepsItsOwnAndTheNeutralNamesInListOrder) {
    NamesDef def;
    def.names = {
        {"Ann", NameSex::Female}, {"Bo", NameSex::Neutral}, {"Cy", NameSex::Male}, {"Di", NameSex::Female}};
    EXPECT_EQ(def.GetNames(NameSex::Female), (std::vector<std::string>{"Ann", "Bo", "Di"}));
    EXPECT_EQ(def.GetNames(NameSex::Male), (std::vector<std::string>{"Bo", "Cy"}));
    EXPECT_EQ(def.GetNames(NameSex::Neutral), (std::vector<std::string>{"Ann", "Bo", "Cy", "Di"}));
}

} // namespace
