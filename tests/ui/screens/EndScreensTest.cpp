// The screens that close a run or interrupt it, over a real run: the victory's coin multiplier (its
// gauge, its video, its payment made once), the game over's revive offer on real time while the game
// is frozen, and the item chest's cards and collect; each of them blocks the stick while it shows.
#include "support/HudWorld.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "gamecore/CoreDef.h"
#include "player/progress/ItemsController.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "ui/screens/UIGaugeMultiply.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Wavecity;
using HudTest::HudWorld;

// The phase climbs from 0 to 1 over one duration and falls back over the next, so it repeats every
// two. At 2.75 with a duration of 1 it is 0.75 into the second round trip. Time before the start
// gives 0.
TEST(GaugeMultiply, TheCursorPhaseIsATriangleWaveOnUnscaledTime) {
    const std::pair<double, float> cases[] = {{0, 0},     {0.25, 0.25}, {0.5, 0.5},   {1, 1},
                                              {1.5, 0.5}, {2, 0},       {2.75, 0.75}, {-1, 0}};
    for (const auto& [elapsed, t] : cases) {
        SCOPED_TRACE(elapsed);
        EXPECT_NEAR(UIGaugeMultiply::TriangleWave(elapsed, 1), t, 1e-5f);
    }
    // 3 / 2 is 1.5 travels: half of the way back, hence 0.5.
    EXPECT_NEAR(UIGaugeMultiply::TriangleWave(3, 2), 0.5f, 1e-5f) << "a longer travel, a slower phase";
}

// The gauge is set up at time 10 with a travel of 2, and both cursor and multiplier come from the
// same phase. At 13.5 the phase is 3.5 / 2 = 1.75 travels, which folds back to 0.25: x is -200 +
// 0.25 * 400 = -100 and the multiplier is 1 + 0.25 * 4 = 2.
TEST(GaugeMultiply, TheCursorTravelsAndTheMultiplierFollowsItsCurveUntilStopped) {
    UIGaugeMultiply gauge;
    gauge.valueMultiplyWithTime = Engine::AnimationCurve::Linear(0, 1, 1, 5);
    gauge.moveDelta = {400, 0};
    gauge.moveDuration = 2;
    gauge.Setup({-200, 30}, 0, 10);
    gauge.StartGauge();
    struct Case {
        double now;
        float x, multiplier;
    };
    for (const Case& c : {Case{10, -200, 1}, Case{11, 0, 3}, Case{12, 200, 5}, Case{13.5, -100, 2}}) {
        SCOPED_TRACE(c.now);
        gauge.Update(c.now);
        EXPECT_NEAR(gauge.CursorPosition.x, c.x, 1e-3f);
        EXPECT_FLOAT_EQ(gauge.CursorPosition.y, 30);
        EXPECT_NEAR(gauge.MultiplierValue, c.multiplier, 1e-4f);
    }
    gauge.StopGauge();
    // A running gauge would read 3 at this time, as in the cases above.
    gauge.Update(11);
    EXPECT_NEAR(gauge.MultiplierValue, 2, 1e-4f) << "a stopped gauge keeps its multiplier";
    gauge.Setup({0, 0}, 0, 20);
    EXPECT_FLOAT_EQ(gauge.p1.x, 0) << "set up anew once stopped";
}

// The fraction of the multiplier is dropped before one is taken off: 3.7 counts as 3, so 120 coins
// earn 120 * 2 = 240 more, and 1.99 earns none. Below 1 the result is held at 0, so coins are
// never taken away.
TEST(GaugeMultiply, ExtraCoinsAreTheBaseTimesTheWholeMultiplierLessOne) {
    struct Case {
        int64_t base;
        float multiplier;
        int64_t extra;
    };
    const Case cases[] = {{120, 3.7f, 240}, {120, 1.99f, 0}, {0, 5, 0}, {50, 5, 200}, {40, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " x " << c.multiplier);
        EXPECT_EQ(ValueForGaugeMultiply::ExtraCoins(c.base, c.multiplier), c.extra);
    }
}

// Gives each test a fresh run already in play, with shortcuts to the end screens. The screens are
// driven through the real core and taps on their own buttons, while the kit stands in for the
// video service and records what it was asked.
class EndScreens : public ::testing::Test {
protected:
    void SetUp() override {
        h.Frame();
        ASSERT_EQ(Core().CurrentState(), &Core().GS_STARTED);
    }
    CoreController& Core() { return *h.w.core; }
    UIVictory& Victory() { return *h.hud.victory.Get(); }
    UIGameOver& GameOver() { return *h.hud.gameOver.Get(); }
    // The coins come first, since the victory screen offers its buttons according to what the run
    // has won. The event is raised by hand after the win, and the screen must be showing as soon
    // as it returns.
    void Win(int32_t coins) {
        Core().Currencies()->WinCurrency(coins, nullptr);
        Core().Win();
        Core().onGameWon.Raise();
        ASSERT_TRUE(Victory().IsShowing());
    }
    int64_t Banked() const { return h.w.core->Currencies()->CurrenciesWon; }
    HudWorld h{true};
};

// The gauge still shows, but any multiplier of zero coins is zero.
TEST_F(EndScreens, AVictoryWithoutCoinsShowsThePlainContinueAndTheMultiplierOffersNothing) {
    Win(0);
    EXPECT_TRUE(Victory().Showing("continueNoCoins"));
    EXPECT_FALSE(Victory().Showing("continueCoins"));
    EXPECT_TRUE(Victory().Showing("gauge"));
    EXPECT_EQ(Victory().GetCurrentValue(), 0);
    EXPECT_EQ(h.w.kit.buttonsShown.back(), "Victory_Multiply");
    EXPECT_EQ(InputController::BlockerCount(), 1u);
}

TEST_F(EndScreens, WithoutAVideoTheVictoryHasNoMultiplier) {
    // Set before the win, because the screen decides on its gauge when it opens.
    h.w.kit.videoAvailable = false;
    Win(30);
    EXPECT_FALSE(Victory().Showing("gauge"));
    EXPECT_TRUE(Victory().Showing("continueCoins"));
}

TEST_F(EndScreens, AFrozenMultiplierPaysItsCoinsOnceEvenWhenTheVideoAnswersTwice) {
    Win(40);
    EXPECT_TRUE(Victory().Showing("continueCoins"));
    // Lets the cursor travel for a while, so that the tap freezes it on the way.
    h.Frames(30);
    ASSERT_TRUE(Victory().gauge.Started);
    h.Tap(*Victory().Button("multiply"));
    EXPECT_FALSE(Victory().gauge.Started) << "the tap freezes the cursor";
    EXPECT_FALSE(Victory().Button("multiply")->interactable);
    const float frozen = Victory().gauge.MultiplierValue;
    // Worked out from the frozen multiplier rather than fixed, since it depends on where the
    // cursor stood. A multiplier of 3.7 would give 40 * 2 = 80.
    const int64_t expected = 40 * (int64_t(frozen) - 1);
    EXPECT_EQ(Victory().GetCurrentValue(), expected);
    ASSERT_TRUE(h.FramesUntil([&] { return !h.w.kit.videosAsked.empty(); }, 60))
        << "the video follows the stay";
    EXPECT_EQ(h.w.kit.videosAsked.back(), "Victory_Multiply");
    // Copied so that it can be called twice, whatever the first answer does to the kit's pending
    // one.
    std::function<void(bool)> answer = h.w.kit.pendingVideo;
    answer(true);
    answer(true); // a kit that reports its reward twice
    EXPECT_EQ(Banked(), 40 + expected) << "paid once";
    EXPECT_EQ(Victory().extraCoinsPaid, expected);
    EXPECT_FALSE(Victory().canGetMoney);
    EXPECT_FALSE(Victory().Showing("continueCoins")) << "the screen leaves by itself";
    ASSERT_TRUE(h.FramesUntil([&] { return !Victory().IsShowing(); }, 60));
    EXPECT_EQ(InputController::BlockerCount(), 0u);
    EXPECT_EQ(h.hud.flow->runsStarted, 2) << "back to the menu: here, the same level again";
}

TEST_F(EndScreens, AnUnwatchedMultiplierPaysNothingAndContinueStays) {
    Win(25);
    h.Frames(10);
    h.Tap(*Victory().Button("multiply"));
    ASSERT_TRUE(h.FramesUntil([&] { return !h.w.kit.videosAsked.empty(); }, 60));
    h.w.kit.AnswerVideo(false);
    // As many frames as a paid victory is given to leave by itself, so a screen still here has
    // really stayed.
    h.Frames(60);
    EXPECT_EQ(Banked(), 25);
    EXPECT_TRUE(Victory().IsShowing());
    EXPECT_TRUE(Victory().Showing("continueCoins"));
    h.Tap(*Victory().Button("continueCoins"));
    EXPECT_FALSE(Victory().IsShowing());
}

// Both durations run in the same world, one game over after the other. Frames are counted at 60 a
// second, and the offer must keep counting down although the time scale is 0.
TEST_F(EndScreens, TheReviveOfferRunsOutOnRealTimeWhileTheGameIsFrozen) {
    for (float duration : {1.0f, 2.5f}) {
        SCOPED_TRACE(duration);
        const_cast<CoreDef&>(*Core().def.Get()).maxRespawnDuration = duration;
        // From the second round on, the last game over is still on screen; leaving it starts a new
        // run, which brings play back.
        if (Core().CurrentState() != &Core().GS_STARTED) {
            h.Tap(*GameOver().Button("backToMenu"));
            ASSERT_EQ(Core().CurrentState(), &Core().GS_STARTED);
        }
        Core().GameOver();
        ASSERT_TRUE(GameOver().respawnShown);
        EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
        // 30 frames of 60 for one second, 75 of 150 for two and a half.
        const int half = int(duration * 60 / 2);
        h.Frames(half);
        EXPECT_NEAR(GameOver().respawnRatio, 0.5f, 0.05f);
        auto* gauge = dynamic_cast<Engine::ImageWidget*>(GameOver().Bound("respawnGauge"));
        ASSERT_NE(gauge, nullptr);
        EXPECT_NEAR(gauge->fillAmount, GameOver().respawnRatio, 1e-6f);
        EXPECT_FLOAT_EQ(h.w.TimeScale(), 0) << "frozen while the offer stands";
        // The other half, with three frames to spare for rounding.
        h.Frames(int(duration * 60) - half + 3);
        EXPECT_FALSE(GameOver().respawnShown);
        EXPECT_TRUE(GameOver().Showing("retry"));
        EXPECT_FLOAT_EQ(h.w.TimeScale(), 1);
        EXPECT_TRUE(GameOver().IsFinal());
    }
}

// One answer too many must not count as a second revive. The run then goes on to a second death,
// where declining takes the other way out.
TEST_F(EndScreens, AReviveAnsweredTwiceRevivesOnceAndDecliningEndsTheRun) {
    Core().GameOver();
    h.Frames(5);
    h.Tap(*GameOver().Button("respawn"));
    std::function<void(bool)> answer = h.w.kit.pendingVideo;
    ASSERT_TRUE(answer);
    answer(true);
    answer(true);
    EXPECT_EQ(Core().RespawnCount, 1);
    EXPECT_FALSE(GameOver().IsShowing());
    EXPECT_EQ(InputController::BlockerCount(), 0u);

    // The second death: the player declines at once and leaves (after an interstitial, when the
    // cohort shows them).
    h.Frames(5);
    Core().GameOver();
    bool ended = false;
    // Subscribed before the tap, because the run ends during it.
    h.hud.flow->onRunEnded.Subscribe(h.hud.flow.Get(), [&](bool won) { ended = !won; });
    h.Tap(*GameOver().Button("skip"));
    EXPECT_TRUE(ended) << "declining the revive ends the run";
    EXPECT_FALSE(GameOver().IsShowing());
    EXPECT_EQ(h.hud.flow->runsStarted, 2) << "back to the menu: here, the same level again";
}

// A chest of three cards is opened with anchor sets for one, two and four only, so the cards take
// the first three anchors of the set of four.
TEST_F(EndScreens, AnItemChestFallsBackToTheLastAnchorSetAndItsCardsArriveBeforeCollect) {
    UIItemChest& chest = *h.hud.itemChest.Get();
    chest.slotsCont = {{1, {{0, 0}}}, {2, {{-1, 0}, {1, 0}}}, {4, {{-3, 0}, {-1, 0}, {1, 0}, {3, 0}}}};
    ASSERT_EQ(chest.AnchorsFor(3)->slotsCount, 4) << "no set for three: the last one";
    EXPECT_EQ(chest.AnchorsFor(2)->slotsCount, 2);

    // Makes the chest give three items; four are unlocked, enough to fill it.
    const_cast<CoreDef&>(*Core().def.Get()).chestDef.itemsCount = {{3, 1}};
    h.w.unlocked = {&h.w.Item("items/vitality"), &h.w.Item("items/sharpener"), &h.w.Item("items/sneakers"),
                    &h.w.Item("items/scope")};
    h.w.Hero().Items()->SetUnlockedItems(h.w.unlocked);
    const size_t held = h.w.Hero().Items()->OwnedItems().size();
    chest.Show();
    ASSERT_EQ(chest.slots.size(), 3u);
    EXPECT_EQ(chest.pendingItemsDef.size(), 3u);
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
    EXPECT_EQ(InputController::BlockerCount(), 1u);
    EXPECT_FALSE(chest.CanCollect());
    // The pop's pitch is multiplied by 1.059 for each card after the first, so the third has it
    // twice, about 1.121.
    EXPECT_NEAR(chest.slots[2].popPitch, 1.059f * 1.059f, 1e-5f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(chest.slots[i].target, chest.slotsCont[2].slotsCont[i]);
    // The last card's arrival: the time it sets off plus the time it travels, on the unscaled
    // clock because the chest freezes the game.
    const double last = chest.slots.back().startAt + chest.moveDuration;
    ASSERT_TRUE(h.FramesUntil([&] { return chest.CanCollect(); }, 240));
    EXPECT_GE(h.w.scene.GetTime().UnscaledNow() + 1e-6, last) << "collect waits for the last card";
    for (const auto& slot : chest.slots)
        EXPECT_EQ(slot.widget->anchoredPosition, slot.target);
    h.Tap(*chest.Button("collect"));
    EXPECT_FALSE(chest.IsShowing());
    EXPECT_EQ(h.w.Hero().Items()->OwnedItems().size(), held + 3);
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

// Two items are asked for but none is unlocked. The checks follow Show with no frame between, so
// the chest must close within that call and leave no blocker holding the stick.
TEST_F(EndScreens, AnItemChestWithNothingToOfferClosesAtOnce) {
    const_cast<CoreDef&>(*Core().def.Get()).chestDef.itemsCount = {{2, 1}};
    h.w.Hero().Items()->SetUnlockedItems(ItemList{});
    UIItemChest& chest = *h.hud.itemChest.Get();
    chest.Show();
    EXPECT_FALSE(chest.IsShowing());
    EXPECT_TRUE(chest.pendingItemsDef.empty());
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

} // namespace
