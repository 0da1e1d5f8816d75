// The screens between runs in the game's own scene: the end of a run lands on the leaderboard, whose
// table climbs from the old rank to the new one and is the same when reopened at once; the bar's
// way back re-enters the menu state; and a campaign of the bot climbs run after run.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "gamecore/InputController.h"
#include "meta/AppController.h"
#include "meta/SavedData.h"
#include "meta/leaderboard/LeaderboardController.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/menu/CampaignAutoplay.h"
#include "ui/screens/UIGameOver.h"
#include "ui/screens/UILeaderboard.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Wavecity;

// Each test writes a save into its own temporary folder and opens a headless session on it, so
// results can be checked both in the live scene and in the file on disk.
class BetweenRuns : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // A returning player at `rank` with `score` kills in all.
    std::unique_ptr<App::GameSession> Open(int32_t rank, int32_t score, bool autoplay = false,
                                           int32_t runs = 1) {
        SavedData d;
        // The first test counts on this save opening at the menu, where a new player would be sent
        // straight into a run.
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 1);
        d.worldRewardsData.maxWorldIdx = 1; // the first world's rewards were granted
        d.leaderBoard = {rank, score};
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.autoplay = autoplay;
        // Without autoplay the run count keeps the option's default, and the runs argument has no
        // effect.
        if (autoplay) o.runs = runs;
        auto session = std::make_unique<App::GameSession>(o);
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and
        // this one returns the session.
        EXPECT_TRUE(session->Open());
        return session;
    }
    template <typename T>
    static T& Find(App::GameSession& s) {
        // The scene must hold a component of this type, as the result is dereferenced without a
        // check.
        return *s.GetScene().FindComponent<T>(true);
    }
    static void Steps(App::GameSession& s, int n) {
        for (int i = 0; i < n; ++i)
            s.Step();
    }
    // As a fixture member the folder outlives the sessions, which are local to the test bodies.
    TestSupport::TempDir saves;
};

TEST_F(BetweenRuns, ALostRunClimbsTheLeaderboardAndTheTableShowsTheClimbOnce) {
    auto session = Open(1000, 40);
    App::GameSession& s = *session;
    s.SetQuitWhenRunEnds(false); // the test goes on between runs
    s.Step();
    UIMainMenu& menu = Find<UIMainMenu>(s);
    ASSERT_TRUE(menu.IsShowing());
    menu.StartGame();
    CoreController& core = *s.Hud().core.Get();
    ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
    // The kills are set directly instead of being played. Added to the 40 saved above, they make
    // the new score of 140 expected below.
    core.AiKilledLevel = 100;
    core.GameOver();
    LeaderboardController& board = *s.App()->GetLeaderboardController();
    ASSERT_TRUE(board.LastGameResult) << "a game over is saved at once";
    // A copy is needed: the board drops its result once the climb has been shown, and the later
    // checks still use these ranks.
    const GameResult result = *board.LastGameResult;
    EXPECT_EQ(result.prevRank, 1000);
    EXPECT_LT(result.newRank, 1000);
    EXPECT_EQ(result.newScore, 140);
    EXPECT_EQ(TestSupport::SaveOnDisk(saves.Path()).leaderBoard.currentRank, result.newRank);

    Find<UIGameOver>(s).BackToMenu();
    ASSERT_TRUE(menu.IsShowing());
    UIMainNavBar& bar = Find<UIMainNavBar>(s);
    bar.Button("leaderboard")->Click();
    UILeaderboard& screen = Find<UILeaderboard>(s);
    ASSERT_TRUE(screen.IsShowing());
    EXPECT_FALSE(menu.IsShowing());
    EXPECT_FALSE(screen.ClimbDone());
    // These rows are taken before any step, so they show the table as it stood before the climb
    // and serve as the reference for every row below.
    const std::vector<UILeaderboard::ShownRow> before = screen.ShownRows();
    ASSERT_TRUE(s.Step());
    // The bound of 600 steps turns a climb that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 600 && !screen.ClimbDone(); ++i)
        s.Step();
    ASSERT_TRUE(screen.ClimbDone());
    EXPECT_FALSE(board.LastGameResult) << "the climb is played once";
    const std::vector<UILeaderboard::ShownRow> after = screen.ShownRows();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        // There are three cases. The player's row must hold the new rank at its target place. Rows
        // between the two ranks move down by one: in a climb from 1000 to 900, rank 950 becomes
        // 951 and its row shifts by one yDelta. Rows outside that range, such as 899, stay as they
        // were.
        if (after[i].player) {
            EXPECT_EQ(after[i].rank, result.newRank);
            EXPECT_EQ(after[i].name, "YOU");
            EXPECT_FLOAT_EQ(after[i].y, screen.yDelta * float(screen.table.playerTargetIdx));
        } else if (before[i].rank >= result.newRank && before[i].rank <= result.prevRank) {
            EXPECT_EQ(after[i].rank, before[i].rank + 1) << "passed by the player: one place down";
            EXPECT_FLOAT_EQ(after[i].y, before[i].y - screen.yDelta);
        } else {
            EXPECT_EQ(after[i].rank, before[i].rank);
            EXPECT_FLOAT_EQ(after[i].y, before[i].y);
        }
    }

    // Back through the bar: the menu state again, then the table again at once, standing still.
    bar.Button("main")->Click();
    EXPECT_TRUE(menu.IsShowing());
    EXPECT_FALSE(screen.IsShowing());
    bar.Button("leaderboard")->Click();
    EXPECT_TRUE(screen.ClimbDone()) << "no new run, no climb";
    const std::vector<UILeaderboard::ShownRow> again = screen.ShownRows();
    ASSERT_FALSE(again.empty());
    // The table starts with the worst rank, five places behind the player: a new rank of 900 puts
    // 905 in the first row.
    EXPECT_EQ(again.front().rank, result.newRank + 5);
    bool sameNames = true;
    // Names are compared only as far as both tables reach, and ranks are left out because the
    // climb has changed them.
    for (size_t i = 0; i < again.size() && i < after.size(); ++i)
        sameNames &= again[i].name == after[i].name;
    EXPECT_TRUE(sameNames) << "the same seed within ten seconds (the climb's rows differ only in rank)";
}

TEST_F(BetweenRuns, TheBotsCampaignVisitsTheLeaderboardAndClimbsRunAfterRun) {
    // Rank -1 and a zero score describe a player not yet on the board, so the first run is
    // measured against the starting rank of 5000.
    auto session = Open(-1, 0, true, 4);
    App::GameSession& s = *session;
    s.Run();
    const nlohmann::json c = s.CampaignJson();
    ASSERT_EQ(c["runsPlayed"], 4);
    const nlohmann::json& runs = c["leaderboardRuns"];
    ASSERT_GE(runs.size(), 4u);
    int32_t last = 5000; // the tuning's starting rank
    // Each rank must be strictly lower than the one before it, and the last one is then compared
    // with the rank the campaign reports.
    for (const auto& run : runs) {
        EXPECT_GE(run["kills"].get<int32_t>(), 0);
        EXPECT_LT(run["rank"].get<int32_t>(), last) << "each end of a run climbs: " << run.dump();
        last = run["rank"].get<int32_t>();
    }
    EXPECT_EQ(c["leaderboardRank"], last);
    // Four runs leave three gaps between them, hence at least three visits.
    EXPECT_GE(Find<CampaignAutoplay>(s).leaderboardVisits, 3)
        << "a look at the climb after each run but the last";
    EXPECT_EQ(InputController::BlockerCount(), 0u)
        << "the campaign ends once the bot has closed the last run's end screens: none is left blocking";
}

} // namespace
