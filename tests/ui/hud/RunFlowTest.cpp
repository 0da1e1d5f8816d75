// The flow between runs without the meta game's menu: the first run starts by itself, a game over
// offers a revive while a rewarded video is available (the game frozen meanwhile), the offer runs out
// on real time, and leaving an end screen starts the same level again. The statistics of the
// run are what the headless summary prints.
#include "support/HudWorld.h"

#include "enemies/AI.h"
#include "engine/ui/ButtonWidget.h"
#include "levelgen/DecorBehaviours.h"
#include "player/DeathHandler.h"
#include "ui/hud/RunDebugKeys.h"
#include "ui/hud/RunReport.h"

#include "publisher/PerformanceManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Wavecity;
using HudTest::HudWorld;

// Walks the revive branch from start to finish: game over, offer, tap, video, and the same run
// going on. The checks on time scale, blockers and visible screens come in pairs, once while the
// offer is up and once after the revive, so whatever the offer changed must also be put back.
TEST(RunFlow, TheFirstRunStartsByItselfAndAGameOverOffersARevive) {
    HudWorld h(true);
    CoreController& core = *h.w.core;
    UIGameOver& panel = *h.hud.gameOver.Get();
    // Nothing here calls StartRun. With HudWorld built from true, one frame is enough to reach
    // GS_STARTED and count one run.
    h.Frame();
    ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_EQ(h.hud.flow->runsStarted, 1);
    EXPECT_TRUE(h.Game().IsShown());
    EXPECT_FALSE(panel.IsShowing());

    core.GameOver();
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_FALSE(h.Game().IsShown());
    EXPECT_TRUE(panel.respawnShown);
    EXPECT_TRUE(panel.Showing("respawnCont"));
    EXPECT_FALSE(panel.Showing("retry"));
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
    EXPECT_EQ(InputController::BlockerCount(), 1u) << "the screen blocks the stick";
    EXPECT_EQ(h.w.kit.buttonsShown.back(), "GameOver_Respawn");
    // A game over alone does not count as the end of the run: while the offer is open, whoever
    // polls RunHasEnded must still read false.
    EXPECT_FALSE(RunHasEnded(h.hud)) << "a revive is still on offer";

    // The player taps revive; the video plays, then the run goes on.
    h.Frames(10);
    h.Tap(*panel.Button("respawn"));
    ASSERT_EQ(h.w.kit.videosAsked.size(), 1u);
    EXPECT_EQ(h.w.kit.videosAsked[0], "GameOver_Respawn");
    // At 60 frames a second this is ten seconds of waiting with the video unanswered.
    h.Frames(600); // the offer waits while the video plays
    EXPECT_TRUE(panel.respawnShown);
    // No frame is stepped after the answer, so the revive must take effect within this call:
    // state, time scale and both screens are checked at once.
    h.w.kit.AnswerVideo(true);
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_EQ(core.RespawnCount, 1);
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 1);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_TRUE(h.Game().IsShown());
    // The count went from 0 to 1 with the offer and must return to 0, or the stick would stay
    // blocked in the revived run.
    EXPECT_EQ(InputController::BlockerCount(), 0u);
    EXPECT_EQ(ReadRunReport(h.hud).revives, 1);
}

// Takes the other branch: nobody taps, the offer expires, and the retry view replaces it. It then
// reads the finished run's report and leaves the screen, to show that the next run starts with
// fresh numbers.
TEST(RunFlow, AnUnwatchedOfferRunsOutThenTheRunEndsAndPlaysAgain) {
    HudWorld h(true);
    CoreController& core = *h.w.core;
    UIGameOver& panel = *h.hud.gameOver.Get();
    h.Frame();
    Damageable* enemy = h.w.AddEnemy();
    enemy->GetComponent<AI>()->Setup(); // in the enemy manager's list, as the spawner does
    // The enemy lives through a frame before it is killed, so a maximum sampled once per frame can
    // see it too; enemiesAliveMax is checked below.
    h.Frame();
    h.w.Kill(enemy);
    core.GameOver();
    const float duration = panel.duration;
    // The frame counts below derive from the duration, and zero would give int(0 * 60) - 5 = -5
    // frames.
    ASSERT_GT(duration, 0);
    // Real time runs out the offer, the game stands still meanwhile.
    h.Frames(int(duration * 60) - 5);
    // This is about five frames before the end. With a duration of 5 s, 295 frames have passed and
    // 5/60 = 0.083 s remain, a share of about 0.017: above zero, yet well under 0.2.
    EXPECT_TRUE(panel.respawnShown);
    EXPECT_GT(panel.respawnRatio, 0);
    EXPECT_LT(panel.respawnRatio, 0.2f);
    // Five frames were left, so ten more end about five past the deadline, which leaves room for
    // rounding on either side.
    h.Frames(10);
    EXPECT_FALSE(panel.respawnShown);
    EXPECT_TRUE(panel.Showing("retry"));
    EXPECT_FALSE(panel.Showing("respawnCont"));
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 1) << "the game runs again behind the screen";
    ASSERT_TRUE(RunHasEnded(h.hud));
    // Kept as a local copy, so the values checked here belong to the finished run even after the
    // restart below resets the live counters.
    const RunReport report = ReadRunReport(h.hud);
    EXPECT_EQ(report.state, "GS_GAME_OVER");
    EXPECT_EQ(report.kills, 1);
    EXPECT_EQ(report.score, 1);
    EXPECT_EQ(report.playerLevel, 1);
    EXPECT_EQ(report.seed, core.currentLevelSeed);
    EXPECT_GE(report.enemiesAliveMax, 1);

    // Without the meta game's menu, this button leads straight into a second run on the same level
    // index.
    h.Tap(*panel.Button("backToMenu"));
    EXPECT_EQ(h.hud.flow->runsStarted, 2);
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_EQ(core.CurrentLevelIdx, 0);
    EXPECT_FALSE(RunHasEnded(h.hud));
    EXPECT_EQ(ReadRunReport(h.hud).kills, 0) << "a new run counts from zero";
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

// Availability is switched off before the game over, and the result is checked without stepping a
// frame: the choice between offer and end is made while GameOver is handled.
TEST(RunFlow, WithoutARewardedVideoTheGameOverGoesStraightToTheEnd) {
    HudWorld h(true);
    h.w.kit.videoAvailable = false;
    h.Frame();
    h.w.core->GameOver();
    EXPECT_FALSE(h.hud.gameOver->respawnShown);
    EXPECT_TRUE(h.hud.gameOver->Showing("retry"));
    EXPECT_TRUE(RunHasEnded(h.hud));
}

// A victory comes in two steps, and the test separates them: Win changes the state, while
// onGameWon ends the run and brings up the screen.
TEST(RunFlow, AVictoryEndsTheRunAndContinuePlaysAgain) {
    HudWorld h(true);
    CoreController& core = *h.w.core;
    h.Frame();
    bool ended = false, won = false;
    // The argument carries the outcome, so a run reported as lost would set ended but leave won
    // false, and the joint check below would fail.
    h.hud.flow->onRunEnded.Subscribe(h.hud.flow.Get(), [&](bool w) { ended = true, won = w; });
    core.Win();
    EXPECT_FALSE(RunHasEnded(h.hud)) << "the run ends when the vehicle has the character";
    // Raised by hand in place of the vehicle's pick-up, so the test needs no animation or waiting.
    core.onGameWon.Raise();
    EXPECT_TRUE(ended && won);
    ASSERT_TRUE(RunHasEnded(h.hud));
    EXPECT_TRUE(h.hud.victory->IsShowing());
    EXPECT_EQ(ReadRunReport(h.hud).state, "GS_WON");
    EXPECT_EQ(ReadRunReport(h.hud).sectionsCleared, 1);
    EXPECT_TRUE(h.hud.wallet->uiCoins.keepVisible) << "the end screens keep the wallet up";

    UIVictory& victory = *h.hud.victory.Get();
    // Either continue button may be the one on screen; the test accepts both, as each must lead to
    // the next run.
    Engine::ButtonWidget* go = victory.Showing("continueCoins") ? victory.Button("continueCoins")
                                                                : victory.Button("continueNoCoins");
    ASSERT_NE(go, nullptr);
    h.Tap(*go);
    EXPECT_FALSE(victory.IsShowing());
    EXPECT_EQ(core.CurrentLevelIdx, 0);
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_FALSE(h.hud.wallet->uiCoins.keepVisible);
    EXPECT_EQ(h.hud.flow->runsStarted, 2);
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

TEST(RunFlow, DebugKeysReachTheRunsTestHooks) {
    HudWorld h(true);
    CoreController& core = *h.w.core;
    h.Frame();
    // Each press holds the key for one frame and releases it for another, so the next press starts
    // from a key that is up.
    auto press = [&](Engine::Key key) {
        h.input.KeyDown(key);
        h.Frame();
        h.input.KeyUp(key);
        h.Frame();
    };
    press(Engine::Key::F3);
    EXPECT_TRUE(core.DebugGodMode);
    EXPECT_TRUE(h.w.Hero().deathHandler->godMode);
    press(Engine::Key::F4);
    EXPECT_TRUE(core.DebugFireModeMax);
    press(Engine::Key::F5);
    EXPECT_FALSE(core.debugIsGroundVisible);
    press(Engine::Key::F6);
    // With a stage of 50 kills, for example, the counter must stand at 48.
    EXPECT_EQ(core.stagesController->CurrentAiKilled, core.stagesController->CurrentStage->aiKillCount - 2)
        << "the last stage is brought two kills short";
    const std::string panel = h.hud.debugKeys->PanelText();
    EXPECT_NE(panel.find("god mode [on]"), std::string::npos) << panel;
    press(Engine::Key::F7);
    EXPECT_EQ(core.CurrentState(), &core.GS_WON);
    // Restarting from GS_WON also shows that the key works once a run is over, not just during
    // play.
    press(Engine::Key::F2);
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_TRUE(core.DebugGodMode) << "the debug switches hold across a restart";
}

// The same hooks from the debug panel's buttons, which the window's driver reports by index.
TEST(RunFlow, DebugPanelButtonsReachTheSameHooks) {
    HudWorld h(true);
    CoreController& core = *h.w.core;
    h.Frame();
    const std::vector<std::string>& buttons = h.debug.buttons;
    ASSERT_EQ(buttons.size(), 8u);
    // The label is turned into its index, as the driver would report it. The -1 afterwards shows
    // that the frame consumed the click. A failed ASSERT_NE leaves just this lambda, so the test
    // itself goes on.
    auto click = [&](std::string_view label) {
        const auto it = std::find(buttons.begin(), buttons.end(), label);
        ASSERT_NE(it, buttons.end()) << label;
        h.debug.clickedButton = int(it - buttons.begin());
        h.Frame();
        EXPECT_EQ(h.debug.clickedButton, -1) << label << " was taken once";
    };
    click("God mode");
    EXPECT_TRUE(core.DebugGodMode);
    // God mode is a toggle, so a click handled again in this frame would switch it back off.
    h.Frame();
    EXPECT_TRUE(core.DebugGodMode) << "a click acts once";
    click("Special max");
    EXPECT_TRUE(core.DebugFireModeMax);
    click("Ground");
    EXPECT_FALSE(core.debugIsGroundVisible);
    click("Win");
    EXPECT_EQ(core.CurrentState(), &core.GS_WON);
    click("Restart");
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);

    // The goo's look, which only the panel switches: both renders follow, back and forth.
    Engine::SceneObject* goo = h.w.scene.CreateObject("Goo", nullptr, false);
    // The object is created inactive so that both render handles are in place before activation,
    // when the toggle picks its starting look.
    auto* toggle = goo->AddComponent<VolumetricGooToggle>();
    Engine::SceneObject* volumetric = h.w.scene.CreateObject("Volumetric", goo);
    Engine::SceneObject* flat = h.w.scene.CreateObject("Flat", goo);
    toggle->volumetricGooRender = volumetric->Handle();
    toggle->flatGooRender = flat->Handle();
    goo->SetActive(true);
    ASSERT_TRUE(flat->ActiveSelf()) << "the goo starts flat";
    click("Volumetric goo");
    EXPECT_TRUE(volumetric->ActiveSelf());
    EXPECT_FALSE(flat->ActiveSelf());
    click("Volumetric goo");
    EXPECT_FALSE(volumetric->ActiveSelf());
    EXPECT_TRUE(flat->ActiveSelf());

    // The quality: automatic, each level fixed from the best down, then automatic again.
    QualityLevelsDef levels;
    // Two levels give the indices 0 and 1, with 1 the best.
    levels.qualityLevels.resize(2);
    Engine::SceneObject* qualityObject = h.w.scene.CreateObject("Quality", nullptr, false);
    auto* quality = qualityObject->AddComponent<PerformanceManager>();
    quality->def = Engine::AssetRef<QualityLevelsDef>(&levels);
    qualityObject->SetActive(true);
    // Three clicks make the full circle: fixed at 1, fixed at 0, then automatic, which is back at
    // index 1.
    const std::pair<QualityLevelType, int32_t> cycle[] = {
        {QualityLevelType::MANUAL, 1}, {QualityLevelType::MANUAL, 0}, {QualityLevelType::AUTO, 1}};
    for (const auto& [type, index] : cycle) {
        click("Quality");
        EXPECT_EQ(quality->LevelType(), type);
        EXPECT_EQ(quality->QualityIndex(), index);
    }
    EXPECT_NE(h.hud.debugKeys->PanelText().find("quality"), std::string::npos);
}

} // namespace
