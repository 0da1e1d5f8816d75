// A run started again (the application controller's restart, or its quit and a new run) starts clean: the
// last run's enemies, pickups and sections are gone, and what is alive at a run's start does not grow from
// one run to the next.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "enemies/AI.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "meta/AppController.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RunRestartTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    App::Options Autoplay(int64_t level) const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 5);
        o.autoplay = true;
        o.level = level;
        o.levelGiven = true;
        o.seconds = 3600;
        return o;
    }

    static void PlayFor(App::GameSession& session, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i)
            ASSERT_TRUE(session.Step());
    }

    static size_t ActiveObjects(const Engine::Scene& scene) {
        size_t n = 0;
        scene.ForEachObject([&n](Engine::SceneObject& o) { n += o.ActiveInHierarchy() ? 1 : 0; });
        return n;
    }

    static int32_t ActiveEnemies(const Engine::Scene& scene) {
        int32_t n = 0;
        scene.ForEachObject([&n](Engine::SceneObject& o) {
            if (o.ActiveInHierarchy() && o.GetComponent<Wavecity::AI>()) ++n;
        });
        return n;
    }

    TestSupport::TempDir saves;
};

TEST_F(RunRestartTest, EachNewRunStartsWithoutTheLastOnesObjects) {
    App::GameSession session(Autoplay(1));
    ASSERT_TRUE(session.Open());
    session.SetQuitWhenRunEnds(false);
    Wavecity::CoreController& core = *session.Hud().core.Get();
    Wavecity::AppController& app = *session.App();
    TestSupport::StepUntilPlaying(session);

    std::vector<size_t> activeAtStart, objectsAtStart;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Half a minute in, the bot fights inside a horde; the player starts again from there.
        PlayFor(session, 30);
        for (int i = 0; i < 30 * 60 && ActiveEnemies(session.GetScene()) < 5; ++i)
            ASSERT_TRUE(session.Step());
        ASSERT_GE(ActiveEnemies(session.GetScene()), 5) << "a horde to leave behind";
        // Each run is built from one level seed, so each starts with the same sections.
        app.nextRunLevel = 1;
        app.nextRunSeed = 5;
        if (run % 2 == 0) {
            app.Restart();
        } else {
            app.Quit(); // back to the menu, then on to the next run
            app.Go();
        }
        ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
        // Only the enemies the new run's sections placed are alive, all of them counted by the run.
        EXPECT_EQ(ActiveEnemies(session.GetScene()), core.AiToKillLevel);
        EXPECT_EQ(core.Score, 0);
        ASSERT_TRUE(session.Step());
        activeAtStart.push_back(ActiveObjects(session.GetScene()));
        objectsAtStart.push_back(session.GetScene().ObjectCount());
    }
    // Cosmetic draws and the sections' pickup spots vary from run to run; a leak adds a horde's worth
    // each time.
    const std::string seen = "active objects at each start " + testing::PrintToString(activeAtStart) +
                             ", all objects " + testing::PrintToString(objectsAtStart);
    for (size_t i = 1; i < activeAtStart.size(); ++i)
        EXPECT_LE(activeAtStart[i], activeAtStart[0] + activeAtStart[0] / 5) << seen;
    // The pools keep what they made for the next run, which needs no more than the last one did.
    for (size_t i = 2; i < objectsAtStart.size(); ++i)
        EXPECT_LE(objectsAtStart[i], objectsAtStart[1] + objectsAtStart[1] / 10) << seen;

    // The new run is played, not lost at once to what the last one left.
    PlayFor(session, 10);
    EXPECT_NE(core.CurrentState(), &core.GS_GAME_OVER);
}

} // namespace
