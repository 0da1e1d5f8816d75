/*
 * Drives the menu stack, the rolling counter, the gauge, the hold button and the pause countdown
 * by ticking a scene in chosen steps, so that no test waits for real time. The menu tests share a
 * fixture: menus under one root are tracked by a controller on that root, whose popupStack holds
 * the shown ones in order, and the back key reaches it through an InputState. The other tests each
 * build their own scene, set the component's fields, tick, and read its state or the events it
 * raised.
 */
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "toolkit/menus/PauseController.h"
#include "toolkit/menus/UIHoldButton.h"
#include "toolkit/menus/UIIncrementableCounter.h"
#include "toolkit/menus/UIIncrementableGauge.h"
#include "toolkit/menus/UIMenuBase.h"
#include "toolkit/menus/UIMenusController.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using namespace Toolkit;

// A controller over three menus, built the way a template arrives: the menus first, the controller
// last, so that it finds them when it wakes.
class MenusTest : public ::testing::Test {
protected:
    // The menus end up in the order Main, Shop, Settings, so the indices 0, 1 and 2 in the tests
    // stand for these.
    void SetUp() override {
        root = scene.CreateObject("UI");
        for (const char* name : {"Main", "Shop", "Settings"}) {
            SceneObject* o = scene.CreateObject(name, root);
            menus.push_back(o->AddComponent<UIMenuBase>());
        }
    }
    UIMenusController* MakeController(UIMenuBase* def) {
        // The controller is built and filled in before it is attached, because it looks for its
        // menus and applies the default one on waking. Added empty, it would wake before
        // defaultMenu is set. A null argument means no default menu.
        auto c = std::make_unique<UIMenusController>();
        c->defaultMenu = ComponentHandle<UIMenuBase>(def);
        c->SetInput(&input);
        return static_cast<UIMenusController*>(root->AddComponent(std::move(c)));
    }
    void PressBack() {
        // BeginFrame makes the key change part of the frame that the tick then handles. The
        // release gets a frame of its own, so that the next call counts as a new press.
        input.KeyDown(Key::Escape);
        input.BeginFrame();
        scene.Tick(1.0f / 60);
        input.KeyUp(Key::Escape);
        input.BeginFrame();
        scene.Tick(1.0f / 60);
    }
    Scene scene;
    SceneObject* root = nullptr;
    std::vector<UIMenuBase*> menus;
    InputState input;
};

TEST_F(MenusTest, AtCreationTheDefaultMenuShowsAndTheOthersHide) {
    std::vector<std::string> hidden;
    for (UIMenuBase* m : menus)
        m->onHide.Subscribe(m, [&](const std::string& n) { hidden.push_back(n); });
    // Created after the handlers are subscribed, since the hiding happens while the controller is
    // being added and would otherwise go unheard.
    UIMenusController* c = MakeController(menus[0]);
    EXPECT_EQ(c->AllSubMenus.size(), 3u);
    EXPECT_TRUE(menus[0]->Object().ActiveSelf());
    EXPECT_FALSE(menus[1]->Object().ActiveSelf());
    EXPECT_FALSE(menus[2]->Object().ActiveSelf());
    EXPECT_EQ(hidden, (std::vector<std::string>{"Shop", "Settings"}));
    ASSERT_EQ(c->popupStack.size(), 1u);
    EXPECT_EQ(c->popupStack[0].Get(), menus[0]);
    EXPECT_TRUE(menus[0]->IsShown());
}

TEST_F(MenusTest, BackHidesTheTopmostMenuThatAcceptsIt) {
    UIMenusController* c = MakeController(nullptr);
    menus[1]->hideOnBack = true; // only the middle one
    for (UIMenuBase* m : menus)
        m->Show();
    // The stack is Main, Shop, Settings from the bottom up. The search passes over Settings, which
    // does not accept back, and hides Shop, leaving two.
    PressBack();
    EXPECT_TRUE(menus[2]->Object().ActiveSelf()); // the top one stays
    EXPECT_FALSE(menus[1]->Object().ActiveSelf());
    EXPECT_TRUE(menus[0]->Object().ActiveSelf());
    EXPECT_EQ(c->popupStack.size(), 2u);
    PressBack(); // nobody takes it now
    EXPECT_EQ(c->popupStack.size(), 2u);
}

TEST_F(MenusTest, HidingWithoutAnimationSwitchesOffAtOnceAndWithOneWaits) {
    UIMenusController* c = MakeController(nullptr);
    Widget panel("Panel");
    menus[0]->widget = &panel;
    menus[0]->Show();
    menus[0]->Show(); // shown twice: pushed twice
    EXPECT_EQ(c->popupStack.size(), 2u);
    EXPECT_TRUE(panel.active);
    // A single Hide removes both entries the menu has on the stack.
    menus[0]->Hide();
    EXPECT_TRUE(c->popupStack.empty());
    EXPECT_FALSE(menus[0]->Object().ActiveSelf());
    EXPECT_FALSE(panel.active);

    Animator anim;
    // The menu sets its triggers by these names, so the animator has to know both.
    anim.AddParameter("Show", AnimatorParamType::Trigger);
    anim.AddParameter("Hide", AnimatorParamType::Trigger);
    menus[1]->animator = &anim;
    menus[1]->Show();
    EXPECT_TRUE(anim.IsTriggerSet("Show"));
    menus[1]->Hide();
    // Nothing has consumed the Show trigger yet, so Hide has to clear it, or the animator would be
    // left with both set.
    EXPECT_FALSE(anim.IsTriggerSet("Show"));
    EXPECT_TRUE(anim.IsTriggerSet("Hide"));
    EXPECT_TRUE(menus[1]->Object().ActiveSelf()); // the animation switches it off when it ends
    // Called by hand in place of the end of the animation, as no animation plays here.
    menus[1]->DisableNow();
    EXPECT_FALSE(menus[1]->Object().ActiveSelf());
}

TEST(UIIncrementableCounter, RollsOnUnscaledTimeWhileTheGameIsPaused) {
    Scene scene;
    // At scale 0 game time stands still, so the counter can only move by unscaled time.
    scene.GetTime().SetTimeScale(0);
    auto* counter = scene.CreateObject("Score")->AddComponent<UIIncrementableCounter>();
    TextWidget label("Label");
    counter->label = &label;
    counter->delay = 0.5f;
    counter->incDuration = 1;
    counter->strFormat = "{0}/20";
    // Init shows its value on the label at once, without a tick.
    counter->Init(0);
    EXPECT_EQ(label.Text(), "0/20");
    counter->SetTargetValue(20);
    // The third tick is at 0.75 s, 0.25 s past the delay, so a quarter of 20 is shown, 5. The
    // sixth, at 1.5 s, reaches 20, and the last two show that it stops there.
    std::vector<int64_t> seen;
    for (int i = 0; i < 8; ++i) {
        scene.Tick(0.25f);
        seen.push_back(counter->currentValue());
    }
    // Clock 0.25 .. 2.0: the old value for 0.5 s, then counting for 1 s.
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 0, 5, 10, 15, 20, 20, 20}));
    EXPECT_EQ(label.Text(), "20/20");
}

TEST(UIHoldButton, FiresOnceAfterTheHoldOnRealTimeAndNotAfterARelease) {
    Scene scene;
    scene.GetTime().SetTimeScale(0); // a paused menu: the hold runs on real time
    auto* hold = scene.CreateObject("Hold")->AddComponent<UIHoldButton>();
    hold->holdDuration = 0.5f;
    int holds = 0;
    hold->onHold.Subscribe(hold, [&] { ++holds; });
    // A holdTime of -1 means that no press is being timed.
    EXPECT_FLOAT_EQ(hold->holdTime, -1);
    hold->PointerDown();
    scene.Tick(0.3f);
    EXPECT_EQ(holds, 0);
    // The two ticks add up to 0.6 s, which passes the 0.5 s hold; the first alone did not.
    scene.Tick(0.3f);
    EXPECT_EQ(holds, 1);
    EXPECT_FLOAT_EQ(hold->holdTime, -1) << "the press is forgotten once it fired";
    // The pointer is still down, yet a further second must not fire the event again.
    scene.Tick(1);
    EXPECT_EQ(holds, 1);
    hold->PointerDown();
    // At 0.4 s the hold is still short of 0.5 s, so the release has to cancel it before the long
    // tick that follows.
    scene.Tick(0.4f);
    hold->PointerUp();
    scene.Tick(1);
    EXPECT_EQ(holds, 1) << "a press released before the hold never fires";
}

TEST(UIIncrementableCounter, ARetargetMidRollStartsFromTheShownValue) {
    Scene scene;
    auto* counter = scene.CreateObject("Coins")->AddComponent<UIIncrementableCounter>();
    counter->incDuration = 1;
    counter->Init(0);
    counter->SetTargetValue(100);
    scene.Tick(0.5f);
    EXPECT_EQ(counter->currentValue(), 50);
    // Retargeted halfway, at 50. Half a second later the way from 50 to 0 is half done, giving 25;
    // a roll starting from the old target of 100 would show 50.
    counter->SetTargetValue(0);
    EXPECT_EQ(counter->lastTargetChangeValue, 50);
    scene.Tick(0.5f);
    EXPECT_EQ(counter->currentValue(), 25) << "down from 50, half way";
    // The roll is now 1.1 s old, longer than its duration of 1, and must stop at 0 instead of
    // running below it.
    scene.Tick(0.6f);
    EXPECT_EQ(counter->currentValue(), 0);
}

TEST(UIIncrementableGauge, ShowsItsFillOnTheBarAndTheImage) {
    Scene scene;
    auto* gauge = scene.CreateObject("Xp")->AddComponent<UIIncrementableGauge>();
    Widget bar("Bar");
    ImageWidget image("Image");
    gauge->gaugeRect = &bar;
    gauge->gaugeImage = &image;
    gauge->imageMaxFillRatio = 0.5f;
    gauge->levelincSpeed = 5;
    gauge->incSpeed = 5;
    // Two levels up and then 0.3 means the bar has to fill twice before it settles. The image is
    // scaled by its maximum ratio, so it ends at 0.3 * 0.5 = 0.15.
    gauge->SetTargetValue(0.3f, 2);
    int fills = 0;
    float last = 0;
    for (int i = 0; i < 120; ++i) {
        scene.Tick(1.0f / 60);
        // Counts only the step from below 1 to exactly 1, so a bar that stays full for several
        // frames is counted once.
        if (bar.anchorMax.x == 1 && last < 1) ++fills;
        last = bar.anchorMax.x;
    }
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(gauge->currentLevel(), 2);
    EXPECT_FLOAT_EQ(bar.anchorMax.x, 0.3f);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.15f);
}

TEST(PauseController, PausesInTheBackgroundAndResumesAfterItsCountdown) {
    Scene scene;
    auto* p = scene.CreateObject("Pause")->AddComponent<PauseController>();
    p->resumingCountdown = 3;
    std::vector<std::string> events;
    p->onGamePaused.Subscribe(p, [&] { events.push_back("paused"); });
    p->onGameResuming.Subscribe(p, [&] { events.push_back("resuming"); });
    p->onGameResumed.Subscribe(p, [&] { events.push_back("resumed"); });
    p->OnApplicationPause(true); // not started: nothing
    EXPECT_FALSE(p->Paused());
    p->StartGame();
    p->OnApplicationPause(true);
    // Coming back only starts the countdown; the game stays paused until it has run out.
    p->OnApplicationPause(false);
    EXPECT_TRUE(p->Resuming());
    scene.Tick(1);
    EXPECT_NEAR(p->ResumingRemainingTime(), 2, 1e-3);
    scene.Tick(1);
    // Slightly more than a second, so the total of 3.01 s passes the countdown of 3 whatever the
    // rounding.
    scene.Tick(1.01f);
    EXPECT_FALSE(p->Paused());
    EXPECT_EQ(p->ResumingRemainingTime(), 0);
    // One of each, in this order: the pause request made before StartGame has left no event.
    EXPECT_EQ(events, (std::vector<std::string>{"paused", "resuming", "resumed"}));
}

} // namespace
