// The pause panel in the game as the executable builds it: quitting the run asks first and lands
// in the menu, the settings open over the run and give it back, a window behind another only pauses
// while a minimised one goes to the background, and the on-screen stick follows its setting while
// the bot plays.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/InputController.h"
#include "meta/AppSettings.h"
#include "meta/SavedData.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/pause/UIPausePanel.h"
#include "ui/screens/UIMainMenu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace Wavecity;

class PauseInGame : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // A new player's game: its first run starts by itself.
    std::unique_ptr<App::GameSession> Open(bool autoplay = false) {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.autoplay = autoplay;
        auto session = std::make_unique<App::GameSession>(o);
        EXPECT_TRUE(session->Open());
        return session;
    }
    static CoreController& Core(App::GameSession& s) { return *s.Hud().core.Get(); }
    static bool Playing(App::GameSession& s) { return Core(s).CurrentState() == &Core(s).GS_STARTED; }
    static UIPausePanel& Pause(App::GameSession& s) { return *s.Hud().pause.Get(); }
    static UIInterimMenu& Menu(App::GameSession& s) {
        return *s.GetScene().FindComponent<UIInterimMenu>(true);
    }
    static UIMainMenu& MainMenu(App::GameSession& s) { return *s.GetScene().FindComponent<UIMainMenu>(true); }
    static float TimeScale(App::GameSession& s) { return s.GetScene().GetTime().TimeScale(); }
    static void Play(App::GameSession& s, int frames = 30) {
        for (int i = 0; i < 600 && !Playing(s); ++i)
            ASSERT_TRUE(s.Step());
        ASSERT_TRUE(Playing(s));
        for (int i = 0; i < frames; ++i)
            s.Step();
    }
    static void Press(App::GameSession& s, Engine::Key key) {
        s.Runner().Input().KeyDown(key);
        s.Step();
        s.Runner().Input().KeyUp(key);
        s.Step();
    }
    static void Click(App::GameSession& s, std::string_view bind) {
        Engine::ButtonWidget* b = Pause(s).Button(bind);
        ASSERT_NE(b, nullptr) << bind;
        ASSERT_TRUE(b->active) << bind << " is not shown";
        b->Click();
        s.Step();
    }

    TestSupport::TempDir saves;
};

TEST_F(PauseInGame, QuittingAsksFirstThenLeavesTheRunForTheMenu) {
    // A returning player, whom the menu does not send straight into a run.
    SavedData returning;
    returning.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 1);
    returning.worldRewardsData.maxWorldIdx = 1; // the first world's rewards were granted
    std::ofstream(saves.Path() / "save.json") << SavedDataToText(returning);
    auto s = Open();
    for (int i = 0; i < 10; ++i)
        s->Step();
    ASSERT_TRUE(MainMenu(*s).IsShown());
    MainMenu(*s).StartGame();
    Play(*s);
    Press(*s, Engine::Key::Escape);
    ASSERT_TRUE(Pause(*s).IsShowing());
    Click(*s, "quit");
    EXPECT_TRUE(Pause(*s).confirmShown);
    // No: back to the panel, still paused, still in the run.
    Click(*s, "confirmNo");
    EXPECT_FALSE(Pause(*s).confirmShown);
    EXPECT_TRUE(Pause(*s).IsShowing());
    EXPECT_FLOAT_EQ(TimeScale(*s), 0);
    // Escape closes the question as No, and a second Escape would resume: ask again and say yes.
    Click(*s, "quit");
    Press(*s, Engine::Key::Escape);
    EXPECT_FALSE(Pause(*s).confirmShown);
    EXPECT_TRUE(Pause(*s).IsShowing());
    Click(*s, "quit");
    Click(*s, "confirmYes");
    EXPECT_FALSE(Pause(*s).IsShowing());
    EXPECT_FALSE(Playing(*s));
    EXPECT_TRUE(MainMenu(*s).IsShown());
    EXPECT_FLOAT_EQ(TimeScale(*s), 1);
    const InputController* input = InputController::Instance();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Blockers().size(), 0u) << "no panel of the run holds the input any more";
}

TEST_F(PauseInGame, TheSettingsOpenOverTheRunAndGiveItBack) {
    auto s = Open();
    Play(*s);
    // (A new player's first run may still wait, frozen, for the first touch.)
    const float before = TimeScale(*s);
    Press(*s, Engine::Key::P);
    ASSERT_TRUE(Pause(*s).IsShowing());
    Click(*s, "settings");
    EXPECT_TRUE(Menu(*s).SettingsShowing());
    EXPECT_TRUE(Pause(*s).settingsShown);
    // Back from the settings: the pause panel again, not the menu's main page, and still paused.
    Press(*s, Engine::Key::Escape);
    EXPECT_FALSE(Menu(*s).IsShowing());
    EXPECT_TRUE(Pause(*s).IsShowing());
    EXPECT_FALSE(Pause(*s).settingsShown);
    EXPECT_FLOAT_EQ(TimeScale(*s), 0);
    EXPECT_TRUE(Playing(*s));
    Press(*s, Engine::Key::Escape);
    EXPECT_FALSE(Pause(*s).IsShowing());
    EXPECT_FLOAT_EQ(TimeScale(*s), before);
}

TEST_F(PauseInGame, LosingTheFocusPausesTheRunAndMinimisingGoesToTheBackground) {
    auto s = Open();
    Play(*s);
    Engine::IWindow& window = s->Runner().Window();
    window.onFocusChanged(false);
    s->Step();
    EXPECT_TRUE(Pause(*s).IsShowing());
    EXPECT_FALSE(s->Runner().Lifecycle().IsPaused()) << "another window in front is no reason to leave";
    window.onFocusChanged(true);
    s->Step();
    EXPECT_TRUE(Pause(*s).IsShowing()) << "the player resumes, not the window manager";
    window.onMinimizedChanged(true);
    EXPECT_TRUE(s->Runner().Lifecycle().IsPaused());
    window.onMinimizedChanged(false);
    EXPECT_FALSE(s->Runner().Lifecycle().IsPaused());
}

TEST_F(PauseInGame, TheBotsRunDrawsTheStickOnlyWhenTheSettingIsOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        auto s = Open(true);
        Play(*s, 0);
        s->GetScene().FindComponent<AppSettings>(true)->SetJoystickEnabled(on);
        const Engine::Widget* stick = s->Hud().canvas->Find("Hud/CoreGame/JoystickLayer");
        ASSERT_NE(stick, nullptr);
        int steered = 0, drawn = 0;
        for (int i = 0; i < 600; ++i) {
            s->Step();
            const InputController* input = InputController::Instance();
            steered += input && input->downValid ? 1 : 0;
            drawn += stick->active ? 1 : 0;
        }
        ASSERT_GT(steered, 100) << "the bot steered";
        if (on)
            EXPECT_GT(drawn, 100);
        else
            EXPECT_EQ(drawn, 0);
    }
}

} // namespace
