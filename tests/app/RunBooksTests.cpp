// The run's books, kept in the game scene the executable plays: what counts as a kill, which purse
// each pickup fills, what the final boss and an endless stage pay, and the magnet and god mode that a
// stage's end switches on and the next play switches off again.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/Pickup.h"
#include "health/Damageable.h"
#include "meta/AppController.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "player/progress/PickupCatcher.h"
#include "run/CoreController.h"
#include "run/StagesController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "run/pickups/PickupsController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Wavecity::CoreController;

// Each test calls Start first, because every accessor goes through the session it creates. The
// tests then drive the run controller directly and read back its counters, mostly without stepping
// the scene, so the bookkeeping they check has to happen inside the call itself. Steps are taken
// only where enemies must appear or play must resume.
class RunBooksTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // A run of the first world started from the menu, with no one at the controls; `endless` plays
    // the generated map instead of the designed sections.
    App::GameSession& Start(bool endless = false) {
        // Written before the session is created, so the feature is already off when the run is
        // built; the IsLevelDesign check at the end of Start proves that the setting took effect.
        if (endless) saves.Write("remote.json", R"({"disableFeatures": ["Map_Level_Design"]})");
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 11);
        o.level = 1;
        o.levelGiven = true;
        o.seconds = 3600;
        session = std::make_unique<App::GameSession>(o);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // function has to return a reference.
        EXPECT_TRUE(session->Open());
        // Tests go on using the session after a run has ended, for instance with a game over
        // followed by a revive.
        session->SetQuitWhenRunEnds(false);
        session->Step();
        session->App()->Go();
        session->Step();
        EXPECT_EQ(Core().CurrentState(), &Core().GS_STARTED);
        EXPECT_EQ(Core().IsLevelDesign(), !endless);
        return *session;
    }

    CoreController& Core() const { return *session->Hud().core.Get(); }
    Wavecity::CoreCurrenciesController& Purse() const { return *Core().Currencies(); }
    Wavecity::Player& Character() const { return *Core().CurrentPlayer.Get(); }
    Wavecity::StagesController& Stages() const { return *Core().stagesController.Get(); }
    bool Magnet() const { return Character().pickupCatcher->isMagnetToPickups; }
    bool GodMode() const { return Character().deathHandler->godMode; }

    void Play(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i)
            session->Step();
    }
    // Steps until done() holds, at 60 steps a second: the default 30 seconds allow 1800 steps. The
    // condition is tested before each step, so one that already holds costs none, and again after
    // the loop, so one met on the last step still counts. It must be free of side effects, as it
    // is called repeatedly.
    template <typename F>
    bool PlayUntil(F done, double maxSeconds = 30) {
        for (int i = 0; i < int(maxSeconds * 60) && !done(); ++i)
            session->Step();
        return done();
    }
    // Kills counted toward the stage until it is complete, as the weapons' kills would be.
    void CompleteStage() {
        // The loop ends only when the kills raise CurrentStageCompleted, so a kill reported
        // without an enemy has to keep counting toward the stage.
        while (!Stages().CurrentStageCompleted)
            Core().OnKillAi(nullptr);
    }
    // A pickup of the game's template `id`, placed in the run and caught by the character.
    void Catch(std::string_view id, int32_t qty) {
        auto* pickups = Core().pickupController.Get();
        Wavecity::Pickup* p =
            pickups->SpawnPickup(session->Assets().TemplateOf(id), Core().DynamicContainer(),
                                 Character().GetTransform().Position(), 0);
        // A failure here leaves only Catch, not the test that called it.
        ASSERT_NE(p, nullptr) << id;
        // Set after spawning and before the catch, so that the purse books this amount.
        p->qty = qty;
        Core().OnCatchPickup(p);
    }

    // Declared before the session, so it is destroyed after it: the save folder outlasts the game
    // using it.
    TestSupport::TempDir saves;
    std::unique_ptr<App::GameSession> session;
};

TEST_F(RunBooksTest, AKillCountsAndAHardDestroyDoesNot) {
    Start();
    // Two enemies are needed: one to kill and one to clear away.
    ASSERT_TRUE(PlayUntil([&] { return Wavecity::AIManager::Instance()->Count() >= 2; }));
    // A copy, so that the second entry stays the same enemy whatever the first one's death does to
    // the manager's list.
    std::vector<Wavecity::AI*> alive = Wavecity::AIManager::Instance()->allAis;
    const int32_t kills = Core().AiKilledLevel;
    const int64_t score = Core().Score;

    Wavecity::Damageable* killed = alive[0]->GetDamageable();
    killed->TakeDamages(killed->CurrentHp(), nullptr, true);
    EXPECT_EQ(Core().AiKilledLevel, kills + 1);
    EXPECT_EQ(Core().Score, score + 1);

    alive[1]->GetDamageable()->ForceDestroy(true); // cleared away, not killed
    // Still measured from before the first kill: from 7, the kill gives 8 and the hard destroy
    // leaves 8.
    EXPECT_EQ(Core().AiKilledLevel, kills + 1);
    EXPECT_EQ(Core().Score, score + 1);
}

// The last two fields are the expected increases; a zero checks that the pickup leaves that purse
// alone.
struct PurseCase {
    const char* pickup;
    int32_t qty;
    int32_t coins;
    int32_t cityCoins;
};

TEST_F(RunBooksTest, EachPickupFillsItsOwnPurse) {
    Start();
    const PurseCase cases[] = {
        {"pickups/coin", 5, 5, 0},
        {"pickups/city_coin", 3, 0, 3},
        {"pickups/xp_gem", 4, 0, 0},
    };
    for (const PurseCase& c : cases) {
        SCOPED_TRACE(c.pickup);
        // The cases share one run and the purses keep adding up, so each case compares against its
        // own starting amounts.
        const int32_t coins = Purse().CurrenciesWon;
        const int32_t cityCoins = Purse().CityCurrenciesWon;
        Catch(c.pickup, c.qty);
        EXPECT_EQ(Purse().CurrenciesWon - coins, c.coins);
        EXPECT_EQ(Purse().CityCurrenciesWon - cityCoins, c.cityCoins);
    }
}

TEST_F(RunBooksTest, TheFinalBossPaysTheStagesKillsAndTheLevelsCityReward) {
    Start();
    Wavecity::AILevelSpawner& spawner = *Core().aiLevelSpawner.Get();
    spawner.SpawnBoss();
    Wavecity::AI* boss = nullptr;
    for (Wavecity::AI* ai : Wavecity::AIManager::Instance()->allAis)
        if (ai->finalBoss) boss = ai;
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 3; ++i)
        Core().OnKillAi(nullptr);
    // Read after the three kills, so the differences below hold only what the boss's death pays.
    const int32_t coins = Purse().CurrenciesWon;
    const int32_t cityCoins = Purse().CityCurrenciesWon;

    Wavecity::Damageable* health = boss->GetDamageable();
    health->TakeDamages(health->CurrentHp(), nullptr, true);
    EXPECT_EQ(Core().CurrentState(), &Core().GS_WON);
    EXPECT_GE(Stages().CurrentAiKilled, 4) << "three kills and the boss";
    // One coin for each kill counted in the stage: with three kills and the boss, 4 coins.
    EXPECT_EQ(Purse().CurrenciesWon - coins, Stages().CurrentAiKilled);
    // With a reward of zero the next check would pass even if nothing were paid.
    ASSERT_GT(Core().CurrentLevelDef->gameCityCurRewards, 0);
    EXPECT_EQ(Purse().CityCurrenciesWon - cityCoins, Core().CurrentLevelDef->gameCityCurRewards);
}

TEST_F(RunBooksTest, AStagesEndSwitchesTheMagnetOnAndPlayResumingSwitchesItOff) {
    Start();
    EXPECT_FALSE(Magnet());
    CompleteStage();
    EXPECT_TRUE(Magnet()) << "the stage's last pickups fly to the character";
    Core().PassEnd();
    ASSERT_TRUE(PlayUntil([&] { return Core().CurrentState() == &Core().GS_STARTED; }));
    EXPECT_FALSE(Magnet()) << "play resumes in the next section";
    // A revive resumes play too.
    Core().GameOver();
    Core().Respawn();
    EXPECT_FALSE(Magnet());
}

TEST_F(RunBooksTest, AnEndlessStagePaysItsKillsAtTheZoneAndItsGodModeEndsWithIt) {
    Start(true);
    EXPECT_FALSE(GodMode());
    CompleteStage();
    EXPECT_TRUE(GodMode()) << "between stages the character cannot be hurt";
    // Read before PassEnd, which moves the run on to another stage with its own target.
    const int32_t target = Stages().CurrentStage->aiKillCount;
    // Taken once the stage is complete, so only the payment made by ReachEnd is measured.
    const int32_t coins = Purse().CurrenciesWon;
    Core().ReachEnd();
    EXPECT_EQ(Purse().CurrenciesWon - coins, target) << "the zone pays the stage's kill target";
    const int32_t stage = Stages().CurrentStageIdx;
    Core().PassEnd();
    ASSERT_TRUE(PlayUntil([&] { return Core().CurrentState() == &Core().GS_STARTED; }));
    EXPECT_EQ(Stages().CurrentStageIdx, stage + 1);
    EXPECT_FALSE(GodMode()) << "the next stage can hurt again";
    EXPECT_FALSE(Magnet());
}

} // namespace
