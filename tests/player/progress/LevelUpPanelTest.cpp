/*
 * Plays runs in a simulated world to check the level-up panel. Gaining a level makes the panel
 * open, stop game time and block input; a tapped slot or a completed video then gives the items,
 * and the hero's next touch lets time run again. One index counts levels gained and another levels
 * rewarded, and the panel comes back while the second lags behind the first. The pacing tests call
 * the interstitial code directly, and the last test taps a card through a canvas.
 */
#include "support/LevelUpWorld.h"

#include "engine/core/Log.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "toolkit/localization/LocaleDef.h"
#include "toolkit/localization/LocalizationManager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>

namespace {

using namespace Wavecity;
using LevelUpTest::LevelUpWorld;

// Compares definitions by address and drops repeats, so a size equal to the slot count proves the
// offer has no duplicates: three slots of which two share an item would give 2.
std::set<const ItemDef*> Offer(LevelUpWorld& w) {
    std::set<const ItemDef*> out;
    for (const auto& s : w.panel->slots)
        out.insert(s->GetItemDef());
    return out;
}

TEST(LevelUpRun, KillsLevelUpThePanelFreezesAChoiceAppliesAndTouchResumes) {
    // The game's own texts, in English, as the cards show them.
    Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    // Declared after the locales, so that it is destroyed first: the manager in its scene was
    // given the address of that list.
    LevelUpWorld w;
    Engine::SceneObject* texts = w.scene.CreateObject("Localization", nullptr, false);
    texts->AddComponent<Toolkit::LocalizationManager>(&locales)->deviceLanguage = [] {
        return Toolkit::SystemLanguage::English;
    };
    texts->SetActive(true);
    w.StartRun();
    ASSERT_EQ(w.core->CurrentState(), &w.core->GS_STARTED);
    ASSERT_TRUE(w.spawner->Started);
    EXPECT_FLOAT_EQ(w.TimeScale(), 1);

    // Two kills drop two gems each; four experience leave level 0.
    w.Kill(w.AddEnemy());
    w.Kill(w.AddEnemy({-2, 0, 1}));
    EXPECT_EQ(w.core->AiKilledLevel, 2);
    EXPECT_EQ(w.pickups->allPickup.size(), 4u);
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }, 240)) << "the gems came in and levelled up";
    // The index counts from 0, so 1 is what the player sees as level 2, the number in the title
    // below.
    EXPECT_EQ(w.Levels().CurrentLevelIdx, 1);
    EXPECT_TRUE(w.pickups->allPickup.empty());

    // The panel froze the game and blocks the character's input.
    EXPECT_FLOAT_EQ(w.TimeScale(), 0);
    EXPECT_GE(InputController::BlockerCount(), 1u);
    EXPECT_EQ(w.panel->title, 2);
    ASSERT_EQ(w.panel->slots.size(), 3u);
    EXPECT_EQ(Offer(w).size(), 3u);
    EXPECT_FALSE(Offer(w).count(&w.Item("items/heal"))) << "a character at full health is not offered heal";

    // The slots spin on real time while the game stands still, each stopping later and higher.
    const double gameTime = w.scene.GetTime().Now();
    const double opened = w.scene.GetTime().UnscaledNow();
    ASSERT_TRUE(w.WaitForSlots());
    EXPECT_DOUBLE_EQ(w.scene.GetTime().Now(), gameTime);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Stops are expected 1.0, 1.5 and 2.0 seconds after opening, at pitches 1, 1.059 and about
        // 1.121; the tolerance of 0.1 leaves room for whole frames.
        EXPECT_NEAR(w.Slot(i)->stopTime - opened, 1.0 + 0.5 * double(i), 0.1);
        EXPECT_NEAR(w.Slot(i)->lastStopPitch, std::pow(1.059f, float(i)), 1e-5);
        EXPECT_TRUE(w.Slot(i)->interactable);
        EXPECT_EQ(w.Slot(i)->level, "NEW");
    }

    // The scripted choice.
    const ItemDef* chosen = w.Slot(1)->GetItemDef();
    std::vector<const ItemDef*> taken;
    w.panel->onTakeItem.Subscribe(w.panel, [&](const ItemDef& i) { taken.push_back(&i); });
    w.Slot(1)->OnClick();
    // The first click has already closed the panel, so this one must be dropped; otherwise one
    // level would give two items.
    w.Slot(0)->OnClick();
    EXPECT_THAT(taken, ::testing::ElementsAre(chosen)) << "one choice per level-up";
    ASSERT_NE(w.Hero().Items()->GetItemHandler(*chosen), nullptr);
    // The reward index has caught up with the level index of 1, so no further panel is due.
    EXPECT_EQ(w.Levels().CurrentLevelRewardIndex, 1);
    EXPECT_FALSE(w.panel->IsShowing());
    EXPECT_EQ(InputController::BlockerCount(), 0u);

    // Still frozen until the character's next touch.
    w.Tick(30);
    // Closing lifts the input block at once but leaves the time scale at 0, so thirty ticks pass
    // without moving the game clock.
    EXPECT_FLOAT_EQ(w.TimeScale(), 0);
    EXPECT_DOUBLE_EQ(w.scene.GetTime().Now(), gameTime);
    EXPECT_FALSE(w.panel->IsShowing()) << "nothing more is pending";
    w.Hero().InputDown();
    EXPECT_FLOAT_EQ(w.TimeScale(), 1);
    w.Tick(10);
    EXPECT_GT(w.scene.GetTime().Now(), gameTime);
}

TEST(LevelUpRun, AChoiceWithAnotherRewardPendingKeepsTheGameFrozenAndReopens) {
    LevelUpWorld w;
    w.StartRun();
    w.Levels().DebugLevelUp();
    w.Levels().DebugLevelUp();
    ASSERT_EQ(w.core->GetLevelRewardsPending(), 2);
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
    // The title names the level being rewarded, not the one reached: 2 now, though the player is
    // already at 3, and 3 on the reopened panel.
    EXPECT_EQ(w.panel->title, 2);
    ASSERT_TRUE(w.WaitForSlots());
    w.Slot(0)->OnClick();
    EXPECT_FLOAT_EQ(w.TimeScale(), 0);
    // No touch is sent in between: with a reward left, the panel reopens by itself within a few
    // ticks.
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }, 5));
    EXPECT_EQ(w.panel->title, 3) << "the second level-up's panel";
    ASSERT_TRUE(w.WaitForSlots());
    w.Slot(2)->OnClick();
    EXPECT_EQ(w.core->GetLevelRewardsPending(), 0);
}

TEST(LevelUpRun, TakeAllNeedsASuccessfulVideoAndRewardsTheLevelUpOnce) {
    LevelUpWorld w({"LvlUp_RV_Take_All"});
    w.StartRun();
    w.Levels().DebugLevelUp();
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
    EXPECT_TRUE(w.takeAll->ActiveSelf());
    EXPECT_THAT(w.kit.buttonsShown, ::testing::ElementsAre("LevelUpTakeAll"));
    const std::set<const ItemDef*> offer = Offer(w);

    // The slots are still spinning, and take-all does not wait for them. The call only asks for
    // the video; the items depend on the answer.
    w.panel->TakeAll();
    EXPECT_THAT(w.kit.videosAsked, ::testing::ElementsAre("LevelUpTakeAll"));
    w.panel->TakeAll();
    EXPECT_EQ(w.kit.videosAsked.size(), 1u) << "one video at a time";
    w.kit.AnswerVideo(false);
    EXPECT_TRUE(w.panel->IsShowing()) << "a refused video leaves the offer open";
    EXPECT_EQ(w.Levels().CurrentLevelRewardIndex, 0);
    for (const ItemDef* item : offer)
        EXPECT_EQ(w.Hero().Items()->GetItemHandler(*item), nullptr);

    w.panel->TakeAll();
    w.kit.AnswerVideo(true);
    for (const ItemDef* item : offer)
        EXPECT_NE(w.Hero().Items()->GetItemHandler(*item), nullptr);
    EXPECT_FALSE(w.panel->IsShowing());
    // Every offered item was taken, yet the reward index moves by one, because it counts levels
    // and not items.
    EXPECT_EQ(w.Levels().CurrentLevelRewardIndex, 1) << "the level-up is rewarded";
    w.Tick(60);
    EXPECT_FALSE(w.panel->IsShowing()) << "and is not offered again";
}

TEST(LevelUpRun, TakeAllIsHiddenWithoutTheFeatureOrAVideo) {
    // No video is available in either round, so the second round, with the feature on, shows that
    // a missing video is enough to hide the button.
    for (bool feature : {false, true}) {
        LevelUpWorld w(feature ? std::vector<std::string>{"LvlUp_RV_Take_All"} : std::vector<std::string>{});
        w.kit.videoAvailable = false;
        w.StartRun();
        w.Levels().DebugLevelUp();
        ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
        EXPECT_FALSE(w.takeAll->ActiveSelf());
        EXPECT_TRUE(w.kit.buttonsShown.empty());
        if (!feature) {
            w.panel->TakeAll();
            EXPECT_TRUE(w.kit.videosAsked.empty()) << "take-all is off without the feature";
        }
    }
}

TEST(LevelUpRun, HealIsOfferedOnlyToAHurtCharacter) {
    LevelUpWorld w;
    // Keeps the world from opening the panel by itself, so that each Show below is the test's own.
    w.openPanelWhenDue = false;
    w.StartRun();
    // With heal as the sole unlocked item, the health rule alone decides whether the offer is
    // empty.
    w.Hero().Items()->SetUnlockedItems(ItemList{&w.Item("items/heal")});
    EXPECT_FALSE(w.core->CanWinItem("heal"));
    // Vitality counts as winnable although it is not unlocked here: CanWinItem does not look at
    // that list.
    EXPECT_TRUE(w.core->CanWinItem("vitality"));
    w.Levels().DebugLevelUp();
    {
        Engine::LogCapture log;
        w.panel->Show();
        EXPECT_TRUE(log.Contains("Cannot open item shop : all items already at max level. Player is level 2",
                                 Engine::LogLevel::Warning));
        EXPECT_FALSE(w.panel->IsShowing());
        EXPECT_FLOAT_EQ(w.TimeScale(), 1) << "an empty offer does not freeze the game";
    }
    w.Hero().damageable->TakeDamages(1, nullptr, true);
    EXPECT_TRUE(w.core->CanWinItem("heal"));
    w.panel->Show();
    ASSERT_EQ(w.panel->slots.size(), 1u);
    EXPECT_EQ(w.Slot(0)->GetItemDef(), &w.Item("items/heal"));
}

TEST(LevelUpRun, OutsidePlayThePanelHidesInsteadOfPausing) {
    LevelUpWorld w;
    w.openPanelWhenDue = false;
    w.StartRun();
    w.Levels().DebugLevelUp();
    // Winning leaves the started state with a reward still unclaimed. Opening now would stop time
    // and block input with no play to return to, so Show must back out fully.
    w.core->Win();
    w.panel->Show();
    EXPECT_FALSE(w.panel->IsShowing());
    EXPECT_FLOAT_EQ(w.TimeScale(), 1);
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

TEST(LevelUpRun, BossReadyFollowsTheSpawner) {
    LevelUpWorld w;
    Engine::SceneObject* boss = w.scene.CreateObject("BossReady", &w.panel->Object());
    w.panel->bossReady = boss->Handle();
    w.StartRun();
    w.Levels().DebugLevelUp();
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
    EXPECT_FALSE(boss->ActiveSelf());
    ASSERT_TRUE(w.WaitForSlots());
    w.Slot(0)->OnClick();
    w.spawner->FinalBossSpawned = true;
    w.Levels().DebugLevelUp();
    // The earlier choice left time stopped, so a touch is sent before waiting for the second
    // panel.
    w.Hero().InputDown();
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
    EXPECT_TRUE(boss->ActiveSelf());
}

// ---------------------------------------------------------------------------------------------------
// Interstitial pacing around the panel

struct PacingCase {
    const char* name;
    std::vector<std::string> features;
    int64_t metaLevel;
    std::vector<int> expectedAfterEachCall; // interstitials shown so far after each call
};

TEST(LevelUpPacing, RulesDecideWhenAnInterstitialMayShow) {
    // Each list is a running total. With three level-ups between two, calls 1 and 2 are held back,
    // call 3 shows one and restarts the count, so the next comes at call 6. The first-minute case
    // stays at 0 because the loop never ticks the world.
    const PacingCase cases[] = {
        {"no rule", {}, 1, {1, 2, 3}},
        {"meta level 0", {}, 0, {0, 0, 0}},
        {"stage ends instead", {"FS_End_Stage"}, 1, {0, 0, 0}},
        {"three level-ups between two", {"FS_3_Lvl_Min"}, 1, {0, 0, 1, 1, 1, 2}},
        {"first minute", {"FS_1st_60s"}, 1, {0, 0}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> features = c.features;
        // Added to each case, so that a total of 0 comes from the rule and not from interstitials
        // being off.
        features.push_back("Ads_Interstitials");
        LevelUpWorld w(features);
        w.metaLevel = c.metaLevel;
        w.panel->OnSetup();
        int continued = 0;
        for (size_t i = 0; i < c.expectedAfterEachCall.size(); ++i) {
            w.panel->ShowInterstitial([&] { ++continued; });
            EXPECT_EQ(w.kit.interstitials, c.expectedAfterEachCall[i]) << "call " << i;
        }
        EXPECT_EQ(continued, int(c.expectedAfterEachCall.size())) << "the continuation always runs";
    }
}

TEST(LevelUpPacing, FirstMinuteRuleLiftsAfterSixtySeconds) {
    LevelUpWorld w({"FS_1st_60s", "Ads_Interstitials"});
    w.panel->OnSetup();
    w.panel->ShowInterstitial([] {});
    EXPECT_EQ(w.kit.interstitials, 0);
    // 61 * 4 ticks of 0.25 seconds make 61 seconds, just past the limit; 0.25 is exact in binary,
    // so the sum does not drift.
    w.Tick(61 * 4, 0.25f);
    w.panel->ShowInterstitial([] {});
    EXPECT_EQ(w.kit.interstitials, 1);
}

TEST(LevelUpPacing, NoInterstitialAtTheFirstUpgrade) {
    LevelUpWorld w({"No_Fs_First_Ugprade", "Ads_Interstitials"});
    w.openPanelWhenDue = false;
    w.StartRun();
    w.panel->OnSetup();
    w.Levels().DebugLevelUp();
    w.panel->ShowInterstitial([] {});
    EXPECT_EQ(w.kit.interstitials, 0);
    w.Levels().DebugLevelUp();
    w.panel->ShowInterstitial([] {});
    EXPECT_EQ(w.kit.interstitials, 1);
}

} // namespace

namespace {

using namespace Wavecity;
using LevelUpTest::LevelUpWorld;

TEST(LevelUpWidgets, CardsMirrorTheSlotsAndATapChooses) {
    // The game's own texts, in English.
    Toolkit::LocalesList locales =
        Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    LevelUpWorld w;
    Engine::SceneObject* texts = w.scene.CreateObject("Localization", nullptr, false);
    texts->AddComponent<Toolkit::LocalizationManager>(&locales)->deviceLanguage = [] {
        return Toolkit::SystemLanguage::English;
    };
    texts->SetActive(true);
    Engine::Canvas canvas;
    canvas.SetScreenSize(1080, 1920);
    w.panel->BindWidgets(canvas.Root());
    ASSERT_NE(w.panel->PanelWidget(), nullptr);
    EXPECT_FALSE(w.panel->PanelWidget()->active);
    w.StartRun();
    w.Levels().DebugLevelUp();
    ASSERT_TRUE(w.TickUntil([&] { return w.panel->IsShowing(); }));
    EXPECT_TRUE(w.panel->PanelWidget()->ActiveInHierarchy());
    EXPECT_EQ(canvas.FindAs<Engine::TextWidget>("LevelUp/Title")->Text(), "LEVEL 2");
    // Cards copy the slots' state on a tick, so one is needed before reading them, here and again
    // after the slots stop.
    w.Tick();
    auto* name0 = canvas.FindAs<Engine::TextWidget>("LevelUp/Cards/Card0/Name");
    ASSERT_NE(name0, nullptr);
    EXPECT_FALSE(name0->active) << "names stay hidden while the slot spins";
    auto* card1 = canvas.FindAs<Engine::ButtonWidget>("LevelUp/Cards/Card1");
    ASSERT_NE(card1, nullptr);
    EXPECT_FALSE(card1->IsInteractable());

    ASSERT_TRUE(w.WaitForSlots());
    w.Tick();
    EXPECT_TRUE(name0->active);
    EXPECT_EQ(name0->Text(), w.Slot(0)->name);
    EXPECT_EQ(canvas.FindAs<Engine::TextWidget>("LevelUp/Cards/Card1/Level")->Text(), "NEW");

    const ItemDef* chosen = w.Slot(1)->GetItemDef();
    // Layout gives the card its place, from which the tap position is worked out. Pressing and
    // releasing at one point goes through the canvas, unlike a direct OnClick on the slot.
    canvas.Layout();
    const Engine::Vector2 at = canvas.CanvasToScreen(card1->WorldCenter());
    canvas.PointerDownAt(at);
    canvas.PointerUpAt(at);
    EXPECT_NE(w.Hero().Items()->GetItemHandler(*chosen), nullptr);
    EXPECT_FALSE(w.panel->IsShowing());
    EXPECT_FALSE(w.panel->PanelWidget()->active);
}

} // namespace
