// The load test drives the real game scene: a crowd kept at its size by the spawner's own path, a
// character that neither dies nor lacks a weapon, a run that starts again when it is won, and figures
// taken only from the frames after the warm-up.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "app/StressRun.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/scene/Scene.h"
#include "gamecore/BodyCharacterController.h"
#include "health/Damageable.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class StressRunTest : public ::testing::Test {
protected:
    // The level is process-wide, so TearDown has to put Info back for the tests that follow.
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    App::Options Headless(double seconds, int32_t seed = 3) const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), seed);
        o.level = 1;
        o.seconds = seconds;
        return o;
    }

    static Wavecity::CoreController& Core(App::GameSession& session) { return *session.Hud().core.Get(); }
    static Wavecity::Player* Character(App::GameSession& session) {
        return Core(session).CurrentPlayer.Get();
    }
    static bool GameOver(App::GameSession& session) {
        return Core(session).CurrentState() == &Core(session).GS_GAME_OVER;
    }

    // A fixture is built for each test, so saves do not carry over, and the folder outlives the
    // session local to the test body.
    TestSupport::TempDir saves;
};

TEST_F(StressRunTest, KeepsTheCrowdAtItsSizeAroundAnArmedCharacter) {
    constexpr int32_t kCrowd = 120;
    App::GameSession session(Headless(6));
    ASSERT_TRUE(session.Open());
    App::StressRun load(session, kCrowd, 3);
    int32_t mostAlive = 0;
    // Sampled after every step, warm-up included, so the upper bound is checked over the whole run
    // and not only its measured part.
    while (load.Step())
        mostAlive = std::max(mostAlive, load.Alive());

    const App::StressReport r = load.Report();
    EXPECT_LE(mostAlive, kCrowd) << "the crowd is topped up to its size, never beyond";
    // The average must reach 0.9 * 120 = 108, leaving room for enemies killed but not yet
    // replaced.
    EXPECT_GE(r.meanAlive, 0.9 * kCrowd);
    EXPECT_GT(r.weaponsAuthored, 1);
    EXPECT_EQ(r.weapons, r.weaponsAuthored) << "every weapon item at its last level";
    // The crowd came through the spawner: every enemy is one to kill, and the weapons kill them.
    EXPECT_GE(Core(session).AiToKillLevel, kCrowd);
    EXPECT_GT(Core(session).AiKilledLevel, 0);
    EXPECT_FALSE(GameOver(session));
}

TEST_F(StressRunTest, APinnedCharacterHoldsALargeCrowdOnOpenGround) {
    constexpr int32_t kCrowd = 1500;
    App::GameSession session(Headless(10));
    ASSERT_TRUE(session.Open());
    // Long enough for the crowd to walk from its ring to the character.
    App::StressRun load(session, kCrowd, 5);
    ASSERT_TRUE(load.StepThroughWarmup());
    Wavecity::Player* player = Character(session);
    ASSERT_NE(player, nullptr);
    Engine::Body* body = player->bodyCharacterController.Get()->body.Get();
    ASSERT_NE(body, nullptr);
    const Engine::Vector3 start = player->GetTransform().Position();
    float farthest = 0;
    while (load.Step()) {
        // A shove far stronger than any enemy's, every frame.
        body->AddImpulse({40, 0, 25});
        farthest = std::max(farthest, Engine::Vector3::Distance(player->GetTransform().Position(), start));
    }

    const App::StressReport r = load.Report();
    EXPECT_LT(farthest, 1e-3f) << "the character was shoved";
    EXPECT_GE(r.meanAlive, 0.98 * kCrowd) << "a section's edge or the despawn distance thinned the crowd";
    EXPECT_EQ(r.enemiesAsked, kCrowd);
    EXPECT_LE(r.enemies, kCrowd);
    EXPECT_GE(r.enemies, int32_t(0.98 * kCrowd));
    EXPECT_GT(Core(session).AiKilledLevel, 0) << "the crowd never reached the weapons";
}

TEST(StressLayoutTest, AnyCrowdFitsInsideItsRingAndIsToppedUpFasterThanItIsKilled) {
    constexpr float kSpawnDistMax = 22, kDestroyDist = 60;
    for (int32_t crowd : {0, 40, 300, 1000, 3000, 10000, 30000}) {
        SCOPED_TRACE(crowd);
        const App::StressLayout l = App::StressLayout::For(crowd, kSpawnDistMax, kDestroyDist);
        // The crowd packed around the character (about 1.6 square units an enemy) stays inside the
        // ring, so new enemies do not appear in its midst.
        EXPECT_GT(3.14159f * l.spawnRadius * l.spawnRadius, 1.6f * float(crowd));
        EXPECT_GE(l.spawnRadius, kSpawnDistMax);
        EXPECT_GT(l.despawnDistance, l.spawnRadius) << "an enemy would despawn where it appears";
        EXPECT_GE(l.despawnDistance, kDestroyDist);
        // The whole crowd comes in within two seconds of frames.
        EXPECT_GE(l.spawnsPerFrame * 120, crowd);
    }
    EXPECT_EQ(App::StressLayout::For(40, kSpawnDistMax, kDestroyDist).spawnRadius, kSpawnDistMax)
        << "a small crowd appears at the game's own distance";
}

TEST_F(StressRunTest, MeasuresOnlyTheFramesAfterTheWarmup) {
    App::GameSession session(Headless(4));
    ASSERT_TRUE(session.Open());
    App::StressRun load(session, 40, 1.5);
    ASSERT_TRUE(load.StepThroughWarmup());
    EXPECT_EQ(load.Report().frames, 0u) << "nothing is measured during the warm-up";
    load.Run();

    const App::StressReport r = load.Report();
    EXPECT_EQ(r.enemiesAsked, 40);
    EXPECT_EQ(r.frames + r.pausedFrames, 150u) << "2.5 s of 1/60 s frames";
    EXPECT_GT(r.frames, 0u);
    EXPECT_GT(r.medianFrameMs, 0);
    EXPECT_LE(r.medianFrameMs, r.worstFrameMs);
    // The null renderer counted each measured frame's draws: the ground and the crowd at least.
    EXPECT_GT(r.medianBatches, 1);
    // Every mesh draw holds one batch or merges several, and particles and trails add one draw.
    EXPECT_GT(r.medianWorldDrawCalls, 0);
    EXPECT_LE(r.medianWorldDrawCalls, r.medianBatches + 1);
    EXPECT_GE(r.mostWorldDrawCalls, r.medianWorldDrawCalls);
    EXPECT_GT(r.rssStartMb, 0);
    EXPECT_GE(r.peakRssMb, std::max(r.rssStartMb, r.rssEndMb));
    ASSERT_FALSE(r.rssSamplesMb.empty());
    EXPECT_EQ(r.rssSamplesMb.front(), r.rssStartMb);
    EXPECT_EQ(r.rssSamplesMb.back(), r.rssEndMb);
}

TEST_F(StressRunTest, TheCharacterSurvivesLethalDamageEvenAfterItsProtectionWasSwitchedOff) {
    App::GameSession session(Headless(4));
    ASSERT_TRUE(session.Open());
    App::StressRun load(session, 40, 1);
    ASSERT_TRUE(load.StepThroughWarmup());
    Wavecity::Player* player = Character(session);
    ASSERT_NE(player, nullptr);
    Wavecity::DeathHandler* death = player->deathHandler.Get();
    Wavecity::Damageable* health = player->damageable.Get();
    ASSERT_TRUE(death && health);
    // What the end of an invincibility buff does to the character's protection.
    death->godMode = false;
    // This step lies between the switch and the hit, giving the load the chance to protect the
    // character again before the damage arrives.
    ASSERT_TRUE(load.Step());
    // Far beyond full health: 50 hit points would give 5100. The added 100 keeps the damage above
    // zero even for an InitHp of 0.
    health->TakeDamages(health->InitHp() * 100 + 100, nullptr, true);
    // Half a second of frames, so a game over that follows the hit with a delay would still show.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(load.Step());
    EXPECT_FALSE(GameOver(session));
}

TEST_F(StressRunTest, AWonRunStartsAgainWithAFreshlyArmedCharacter) {
    App::GameSession session(Headless(40));
    ASSERT_TRUE(session.Open());
    App::StressRun load(session, 40, 1);
    ASSERT_TRUE(load.StepThroughWarmup());
    const Wavecity::Player* first = Character(session);
    Core(session).Win();
    // Ends on the second run or when the session's 40 s are used up, which the assertion below
    // then reports.
    while (load.Runs() < 2 && load.Step()) {
    }
    ASSERT_EQ(load.Runs(), 2) << "the vehicle never took the character";
    // 180 frames are 3 s, time for the new run to start and its crowd to refill to at least 30 of
    // 40.
    for (int i = 0; i < 180; ++i)
        ASSERT_TRUE(load.Step());

    EXPECT_NE(Character(session), first);
    EXPECT_EQ(Core(session).CurrentState(), &Core(session).GS_STARTED);
    const App::StressReport r = load.Report();
    EXPECT_EQ(r.weapons, r.weaponsAuthored);
    EXPECT_GE(load.Alive(), 30);
}

TEST_F(StressRunTest, TwoSessionsSeededAlikeInOneProcessPlayAlike) {
    auto play = [&](int32_t seed) {
        App::GameSession session(Headless(2.5, seed));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which this lambda
        // cannot do.
        EXPECT_TRUE(session.Open());
        App::StressRun load(session, 60, 1);
        Engine::AppRunResult result = load.Run();
        return session.SummaryJson(result);
    };
    const nlohmann::json first = play(11);
    // The first session is gone by now, being local to the lambda. The same seed must give the
    // same hash although the process has already played once.
    const nlohmann::json second = play(11);
    EXPECT_EQ(second["stateHash"], first["stateHash"]);
    EXPECT_EQ(second["kills"], first["kills"]);
    EXPECT_NE(play(12)["stateHash"], first["stateHash"]) << "the seed does make a difference";
}

// The collision step shares a crowd's searches out between threads: a seeded load test plays the same
// with one thread as with four.
TEST_F(StressRunTest, OneCollisionThreadAndFourPlayAlike) {
    auto play = [&](int32_t threads) {
        App::Options o = Headless(6, 5);
        o.physicsThreads = threads;
        App::GameSession session(o);
        EXPECT_TRUE(session.Open());
        App::StressRun load(session, 1200, 1);
        Engine::AppRunResult result = load.Run();
        return session.SummaryJson(result);
    };
    const nlohmann::json one = play(1);
    const nlohmann::json four = play(4);
    EXPECT_EQ(four["stateHash"], one["stateHash"]);
    EXPECT_EQ(four["kills"], one["kills"]);
    EXPECT_GT(one["kills"].get<int64_t>(), 0) << "the run should have done something";
}

} // namespace
