// The in-run interface over a real run: its counters follow the run's events, it opens the level-up
// panel when a level-up is due (after its delay, once nothing else shows, once per pending reward),
// its health points follow the character, and its pop-ups wait for play.
#include "support/HudWorld.h"

#include "enemies/AI.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/Pickup.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "toolkit/menus/UIMenuBase.h"
#include "toolkit/menus/UIMenusController.h"
#include "ui/levelup/UILevelUp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Wavecity;
using HudTest::HudWorld;

std::string TextOf(const Engine::Canvas& canvas, std::string_view path) {
    const auto* t = canvas.FindAs<Engine::TextWidget>(path);
    return t ? t->Text() : "<missing " + std::string(path) + ">";
}

// Every text on screen that shows a missing localization key.
std::vector<std::string> MissingTexts(const Engine::Widget& w) {
    std::vector<std::string> out;
    std::function<void(const Engine::Widget&)> walk = [&](const Engine::Widget& x) {
        if (const auto* t = dynamic_cast<const Engine::TextWidget*>(&x);
            t && t->Text().find('#') != std::string::npos)
            out.push_back(x.Path() + ": " + t->Text());
        for (size_t i = 0; i < x.ChildCount(); ++i)
            walk(x.Child(i));
    };
    walk(w);
    return out;
}

TEST(HudRun, ShowsAtTheStartAndItsCountersFollowKillsAndScore) {
    HudWorld h;
    h.w.StartRun();
    UICoreGame& game = h.Game();
    ASSERT_TRUE(game.IsShown()) << "the run's start shows the in-run interface";
    h.Frames(30);
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/Top/StageRow/Kills"), "0/50");
    EXPECT_EQ(game.stageProgressionText, "Stage 1/1");
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/Top/LevelRow/Level"), "Lv 1");
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/Top/HealthRow/Score"), "0");
    EXPECT_TRUE(MissingTexts(h.canvas.Root()).empty())
        << testing::PrintToString(MissingTexts(h.canvas.Root()));

    h.w.Kill(h.w.AddEnemy());
    h.w.Kill(h.w.AddEnemy({-2, 0, 2}));
    h.w.Kill(h.w.AddEnemy({0, 0, -3}));
    EXPECT_EQ(game.score->targetValue, 3);
    EXPECT_EQ(game.levelKill->targetValue, 3);
    h.Frames(30); // the counters roll on real time
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/Top/HealthRow/Score"), "3");
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/Top/StageRow/Kills"), "3/50");
    EXPECT_NEAR(game.progressionGaugeStage->targetValue(), 3.0f / 50, 1e-5);
    EXPECT_FALSE(game.stageComplete);
}

TEST(HudRun, HealthPointsFollowTheCharactersHits) {
    HudWorld h;
    h.w.StartRun();
    UICoreGame& game = h.Game();
    Damageable& health = *h.w.Hero().damageable.Get();
    ASSERT_EQ(health.InitHp(), 5);
    EXPECT_EQ(game.healthBar.healthPoints.size(), 5u);
    EXPECT_EQ(game.healthBar.FilledCount(), 5);
    health.TakeDamages(2, nullptr, true);
    EXPECT_EQ(game.healthBar.FilledCount(), 3);
    // A raised maximum rebuilds the row.
    health.SetupHp(7);
    EXPECT_EQ(game.healthBar.healthPoints.size(), 7u);
    EXPECT_EQ(game.healthBar.FilledCount(), 7);
    // A huge maximum makes a bounded row, each point a share, and a hit still shows.
    health.SetupHp(1'000'000);
    EXPECT_EQ(game.healthBar.healthPoints.size(), size_t(game.healthBar.maxPoints));
    EXPECT_EQ(game.healthBar.FilledCount(), game.healthBar.maxPoints);
    health.TakeDamages(500'000, nullptr, true);
    EXPECT_EQ(game.healthBar.FilledCount(), game.healthBar.maxPoints / 2);
    // Just above the cap, a point stands for two: 41 HP make 21 points.
    health.SetupHp(game.healthBar.maxPoints + 1);
    EXPECT_EQ(game.healthBar.healthPoints.size(), size_t(game.healthBar.maxPoints / 2 + 1));
}

TEST(HudRun, OpensTheLevelUpPanelAfterItsDelayOncePerPendingReward) {
    HudWorld h;
    h.w.StartRun();
    UICoreGame& game = h.Game();
    UILevelUp& panel = *h.w.panel;
    game.levelUpDelay = 0.5f;
    PlayerLevelHandler& levels = h.w.Levels();

    // One experience point shows the margin; the gauge is set, the panel is not due.
    levels.WinXp(1);
    h.Frames(60);
    EXPECT_NEAR(game.progressionGauge->targetValue(), 0.2f + 0.6f * 1 / 4, 1e-4);
    EXPECT_FALSE(panel.IsShowing());

    // Two level-ups in a row: two rewards pending.
    levels.WinXp(3);
    levels.WinXp(levels.CurrentLevelMaxXp);
    ASSERT_EQ(h.w.core->GetLevelRewardsPending(), 2);
    h.Frames(20); // a third of a second: not yet
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_FLOAT_EQ(game.progressionGauge->targetValue(), 1) << "the gauge fills while the panel is due";
    ASSERT_TRUE(h.FramesUntil([&] { return panel.IsShowing(); }, 30));
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
    EXPECT_EQ(game.level->targetValue, 2) << "the level counter moves to the level being rewarded";
    EXPECT_FALSE(game.CanShowNewPopup());

    // Take the first card; the second reward opens the panel again, after the delay once more.
    ASSERT_TRUE(h.w.WaitForSlots());
    h.w.Slot(0)->OnClick();
    ASSERT_FALSE(panel.IsShowing());
    EXPECT_EQ(h.w.core->GetLevelRewardsPending(), 1);
    // Time stands still until the next touch; the delay runs on real time.
    h.Frames(20);
    EXPECT_FALSE(panel.IsShowing());
    ASSERT_TRUE(h.FramesUntil([&] { return panel.IsShowing(); }, 30));
    EXPECT_EQ(game.level->targetValue, 3);
    ASSERT_TRUE(h.w.WaitForSlots());
    h.w.Slot(1)->OnClick();
    EXPECT_EQ(h.w.core->GetLevelRewardsPending(), 0);
    h.Frames(90);
    EXPECT_FALSE(panel.IsShowing()) << "nothing more pending, nothing more opens";
    EXPECT_TRUE(game.tutoMoveShown) << "the run waits frozen for a touch";
    EXPECT_EQ(TextOf(h.canvas, "Hud/CoreGame/TutoMove/Text"), "Move with W A S D or the arrow keys")
        << "the hint names what the player holds: here the keyboard";

    // The touch: time runs again and the hint goes.
    h.input.SetScriptedSteering(Engine::Vector2{1, 0});
    h.Frames(3);
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 1);
    EXPECT_FALSE(game.tutoMoveShown);
}

TEST(HudRun, NoLevelUpPanelWhileAnItemChestShowsAndAChestWaitsForPlay) {
    HudWorld h;
    h.w.StartRun();
    UICoreGame& game = h.Game();
    game.levelUpDelay = 0.1f;
    // The item chest screen of the game, reduced to a menu.
    Engine::SceneObject* chestObj = h.w.scene.CreateObject("Chest", h.hud.root.Get(), false);
    auto* chest = chestObj->AddComponent<Toolkit::UIMenuBase>();
    chest->SetMenuController(h.hud.menus.Get());
    game.chestPopup = Engine::HandleOf(chest);

    // A chest caught while the level-up panel shows waits for it to close.
    h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 60));
    Engine::SceneObject* pickupObj = h.w.scene.CreateObject("ChestPickup");
    auto* pickup = pickupObj->AddComponent<Pickup>();
    pickup->type = PickupType::PT_CHEST;
    game.OnCatchPickup(*pickup);
    h.Frames(10);
    EXPECT_EQ(game.pendingChestCount, 1);
    EXPECT_FALSE(chest->IsShown());

    ASSERT_TRUE(h.w.WaitForSlots());
    h.w.Slot(0)->OnClick();
    h.Frame();
    EXPECT_TRUE(chest->IsShown()) << "shown once play can take a pop-up";
    EXPECT_EQ(game.pendingChestCount, 0);

    // While the chest shows, a due level-up waits.
    h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
    h.Frames(30);
    EXPECT_FALSE(h.w.panel->IsShowing());
    chest->Hide();
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 30));
}

TEST(HudRun, BuffsGetASlotWithTheirTimeAndLeaveWhenTheyEnd) {
    HudWorld h;
    h.w.dir.Write("defs/buffs/rush.json",
                  R"({ "type": "BuffDef", "duration": 65, "buffType": "BUFF_PLAYER_SPEED",
        "value": 1.5 })");
    h.w.StartRun();
    UICoreGame& game = h.Game();
    const BuffDef& rush = h.w.db->Get<BuffDef>("buffs/rush");
    BuffsHandler& buffs = *h.w.Hero().buffsHandler.Get();
    Engine::SceneObject* source = h.w.scene.CreateObject("BuffPickup", h.w.dynamic);
    source->GetTransform().SetPosition(h.w.Hero().GetTransform().Position() + Engine::Vector3{3, 0, 0});
    h.Frame(); // the interface knows the camera
    buffs.StartBuff(rush, &source->GetTransform());
    ASSERT_EQ(game.buffsList.slots.size(), 1u);
    EXPECT_EQ(game.buffsList.popping.size(), 1u) << "an icon flies from the pickup";
    h.Frames(60);
    const UIBuffSlot& slot = game.buffsList.slots.front();
    EXPECT_EQ(slot.remainingTime->Text(), "01:04");
    EXPECT_TRUE(game.buffsList.popping.empty());
    EXPECT_EQ(slot.triggers, std::vector<std::string>{"PickupReach"});

    buffs.ClearBuffs();
    EXPECT_TRUE(game.buffsList.slots.empty());
}

TEST(HudRun, TheWalletPopsForTheRunsCoinsAndTheBossGetsAnArrow) {
    HudWorld h;
    h.w.StartRun();
    UIHud& wallet = *h.hud.wallet.Get();
    EXPECT_FALSE(wallet.uiCoins.IsActive()) << "the wallet shows only on a gain during a run";
    h.w.core->Currencies()->WinCurrency(250, h.w.Hero().Object().Parent());
    EXPECT_TRUE(wallet.uiCoins.IsActive());
    EXPECT_EQ(wallet.uiCoins.CoinsLaunched(), 25);
    h.Frames(120);
    EXPECT_EQ(wallet.uiCoins.CoinsInFlight(), 0);
    EXPECT_EQ(TextOf(h.canvas, "Wallet/Strip/Coins/Value"), "250");
    h.Frames(200);
    EXPECT_FALSE(wallet.uiCoins.IsActive()) << "it hides a while after its last gain";

    // The final boss: the arrow follows it while it is off screen.
    Engine::SceneObject* boss = Engine::Instantiate(h.w.db->GetTemplate("enemy"), h.w.scene, h.w.dynamic);
    boss->GetTransform().SetPosition(h.w.Hero().GetTransform().Position() + Engine::Vector3{80, 0, 0});
    AI* ai = boss->GetComponent<AI>();
    ai->finalBoss = true;
    h.w.spawner->onSpawnAi.Raise(ai);
    h.Frame();
    const Engine::Widget* arrow = h.canvas.Find("Hud/CoreGame/Arrows/BossArrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->active);
    EXPECT_GT(arrow->anchoredPosition.x, 0) << "on the right edge";
    boss->GetTransform().SetPosition(h.w.Hero().GetTransform().Position());
    h.Frame();
    EXPECT_FALSE(arrow->active) << "hidden while the boss is on screen";
}

} // namespace
