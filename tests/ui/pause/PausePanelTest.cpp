// The pause panel over a real run, as the game puts it together: which keys and buttons pause and
// resume, the time scale given back (0 under the level-up panel), the character's input held while
// paused, the weapons and items it lists, and the keys the level-up panel no longer hears under it.
#include "support/HudWorld.h"

#include "engine/ui/ButtonWidget.h"
#include "gamecore/InputController.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

namespace {

using namespace Wavecity;
using Engine::GamepadButton;
using Engine::Key;
using HudTest::HudWorld;

using Press = std::variant<Key, GamepadButton>;

void PressIn(HudWorld& h, Press p) {
    std::visit([&](auto v) { h.Press(v); }, p);
}

std::string NameOf(Press p) {
    return std::holds_alternative<Key>(p) ? "key " + std::to_string(int(std::get<Key>(p)))
                                          : "button " + std::to_string(int(std::get<GamepadButton>(p)));
}

// The pause panel is among the input controller's blockers: the character hears no input.
bool Blocks(const HudWorld& h) {
    const InputController* input = InputController::Instance();
    if (!input) return false;
    const auto& all = input->Blockers();
    return std::find(all.begin(), all.end(), h.Pause().Object().Handle()) != all.end();
}

TEST(PausePanel, EscapePOrStartPauseAndEachOfThemOrBResumes) {
    const Press pauses[] = {Key::Escape, Key::P, GamepadButton::Start};
    const Press resumes[] = {Key::Escape, Key::P, GamepadButton::Start, GamepadButton::B};
    for (Press pause : pauses)
        for (Press resume : resumes) {
            SCOPED_TRACE(NameOf(pause) + " then " + NameOf(resume));
            HudWorld h;
            h.w.StartRun();
            h.Frames(5);
            ASSERT_FLOAT_EQ(h.w.TimeScale(), 1);
            PressIn(h, pause);
            ASSERT_TRUE(h.Pause().IsShowing());
            EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
            ASSERT_NE(h.Pause().widget, nullptr);
            EXPECT_TRUE(h.Pause().widget->active);
            PressIn(h, resume);
            EXPECT_FALSE(h.Pause().IsShowing());
            EXPECT_FLOAT_EQ(h.w.TimeScale(), 1);
        }
}

TEST(PausePanel, ResumingGivesBackTheTimeScaleThatWas) {
    struct Case {
        const char* name;
        std::function<void(HudWorld&)> before;
        float expected;
    };
    const Case cases[] = {
        {"playing", [](HudWorld&) {}, 1},
        {"slowed", [](HudWorld& h) { h.w.scene.GetTime().SetTimeScale(0.5f); }, 0.5f},
        {"level-up panel open",
         [](HudWorld& h) {
             h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
             ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 120));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        h.w.StartRun();
        h.Frames(5);
        c.before(h);
        const float before = h.w.TimeScale();
        ASSERT_FLOAT_EQ(before, c.expected);
        h.Press(Key::Escape);
        ASSERT_TRUE(h.Pause().IsShowing());
        EXPECT_FLOAT_EQ(h.w.TimeScale(), 0);
        EXPECT_FLOAT_EQ(h.Pause().timeScaleBefore, before);
        // The resume button as the mouse presses it.
        Engine::ButtonWidget* resume = h.Pause().Button("resume");
        ASSERT_NE(resume, nullptr);
        h.Tap(*resume);
        EXPECT_FALSE(h.Pause().IsShowing());
        EXPECT_FLOAT_EQ(h.w.TimeScale(), c.expected);
    }
}

TEST(PausePanel, PausingHoldsTheCharactersInputAndNothingPausesOutsidePlay) {
    HudWorld h;
    // Before the run has started there is nothing to pause.
    h.Press(Key::Escape);
    EXPECT_FALSE(h.Pause().IsShowing());
    h.w.StartRun();
    h.Frames(3);
    h.Press(Key::P);
    ASSERT_TRUE(h.Pause().IsShowing());
    EXPECT_TRUE(Blocks(h));
    // A second pause while paused changes nothing it remembered.
    h.Pause().Pause();
    EXPECT_FLOAT_EQ(h.Pause().timeScaleBefore, 1);
    h.Press(Key::P);
    EXPECT_FALSE(Blocks(h));
}

TEST(PausePanel, ListsTheWeaponsAndItemsInHandWeaponsFirst) {
    HudWorld h;
    h.w.StartRun();
    h.w.Hero().Items()->AddItem(h.w.Item("items/sneakers"));
    h.w.Hero().Items()->AddItem(h.w.Item("items/sneakers"));
    h.w.Hero().Items()->AddItem(h.w.Item("items/scope"));
    h.Frames(3);
    h.Press(Key::Escape);
    ASSERT_TRUE(h.Pause().IsShowing());
    const auto& listed = h.Pause().inHand;
    // The character's own item is not listed; every item carries its level.
    std::vector<std::string> levels;
    for (const auto& e : listed)
        levels.push_back(e.level);
    bool weaponsFirst = true, seenItem = false;
    for (const auto& e : listed) {
        if (!e.weapon) seenItem = true;
        if (e.weapon && seenItem) weaponsFirst = false;
    }
    EXPECT_TRUE(weaponsFirst);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_NE(std::find(levels.begin(), levels.end(), "LVL 2"), levels.end())
        << testing::PrintToString(levels);
    // One entry widget each.
    h.Frames(1);
    Engine::Widget* list = h.canvas.Find("Hud/Pause/InHand");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ChildCount(), listed.size());
}

TEST(PausePanel, OverTheLevelUpPanelItTakesTheKeysAndBOpensIt) {
    HudWorld h;
    h.w.StartRun();
    h.Frames(3);
    h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 120));
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->SlotsStopped(); }, 600));
    // B is the level-up panel's way back: it brings the pause panel.
    h.Press(GamepadButton::B);
    ASSERT_TRUE(h.Pause().IsShowing());
    // The level-up panel's choice keys do nothing under the pause panel.
    const int32_t pending = h.w.core->GetLevelRewardsPending();
    h.Press(Key::Num1);
    h.Press(Key::Num2);
    h.Press(GamepadButton::DPadRight);
    EXPECT_TRUE(h.w.panel->IsShowing());
    EXPECT_EQ(h.w.panel->selected, 0);
    EXPECT_EQ(h.w.core->GetLevelRewardsPending(), pending);
    h.Press(GamepadButton::B);
    EXPECT_FALSE(h.Pause().IsShowing());
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 0) << "the level-up panel still freezes the run";
    h.Press(Key::Num1);
    EXPECT_FALSE(h.w.panel->IsShowing());
    EXPECT_EQ(h.w.core->GetLevelRewardsPending(), pending - 1);
}

} // namespace
