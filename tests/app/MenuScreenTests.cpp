// The main menu and the settings screen over it played as a player does, in a headless game built as the
// executable builds it: settings buttons change the settings and the save, resetting and quitting
// ask first, and keys and the gamepad move the focus and go back.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "meta/AppController.h"
#include "meta/AppSettings.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace Wavecity;
using Page = UIInterimMenu::Page;

// SetUp writes a save, starts a real session on it and leaves it on the main menu. The tests then
// work through the focus and simulated presses, and compare what the player sees (labels, pages,
// focus) with the live settings and with the save file read back from the disk. The main menu and
// the settings screen have separate focus navigators, so a button has to be focused through the
// navigator of its own screen before a key can press it.
class MenuScreens : public ::testing::Test {
protected:
    // The save has to be written before the session opens, as the game reads it then. A fatal
    // failure in here makes gtest skip the test body, so the tests can rely on an open session
    // that shows the main menu.
    void SetUp() override {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        // A returning player, so that the game opens on the menu.
        SavedData d;
        // Index 2 is the third world, which is why the menu reads "Monde 3" further down. The
        // reset test looks for this value and for the 40 of the currency.
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 2);
        d.inventory.SetCount(SavedDataTUType::CURRENCY, 40);
        d.worldRewardsData.maxWorldIdx = 2; // the rewards of the worlds behind were granted then
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete when the session reads it.
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        session = std::make_unique<App::GameSession>(o);
        ASSERT_TRUE(session->Open());
        ASSERT_TRUE(session->Step());
        ASSERT_TRUE(MainMenu().IsShowing());
        ASSERT_FALSE(Menu().IsShowing()) << "the settings open from the main menu";
    }
    // This runs before the fixture's members are destroyed, so the session shuts down with the log
    // already back at Info.
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // This and the lookups below dereference the result at once, so they need an open session
    // whose scene holds the component.
    UIInterimMenu& Menu() { return *session->GetScene().FindComponent<UIInterimMenu>(true); }
    UIMainMenu& MainMenu() { return *session->GetScene().FindComponent<UIMainMenu>(true); }
    UIRootController& Root() { return *session->GetScene().FindComponent<UIRootController>(true); }
    AppSettings& Settings() { return *session->GetScene().FindComponent<AppSettings>(true); }
    // Reads the file again on each call, so it shows what the game has really written, not what it
    // holds in memory.
    SavedData OnDisk() const { return TestSupport::SaveOnDisk(saves.Path()); }
    // A key or a gamepad button pressed and released over two frames, as a player does.
    void Press(Engine::Key key) { TestSupport::Press(*session, key); }
    void Press(Engine::GamepadButton button) { TestSupport::Press(*session, button); }
    // The main menu's settings button, focused and pressed.
    void OpenSettings() {
        // The button belongs to the main menu, so the root's navigator focuses it. A failed
        // assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(Root().Focus().Focus(MainMenu().Button("settings")));
        Press(Engine::Key::Enter);
        ASSERT_TRUE(Menu().IsShowing());
    }
    // Focuses the settings screen's button bound as `bind` and presses Enter on it.
    void Choose(std::string_view bind) {
        ASSERT_NE(Menu().Button(bind), nullptr) << bind;
        // Enter goes to whichever button has the focus, so a button that refuses it must stop the
        // helper before the press reaches another one.
        ASSERT_TRUE(Menu().Focus().Focus(Menu().Button(bind))) << bind << " cannot take the focus";
        Press(Engine::Key::Enter);
    }

    TestSupport::TempDir saves;
    // Declared after the folder and so destroyed before it: the game shuts down while its save
    // folder still exists.
    std::unique_ptr<App::GameSession> session;
};

TEST_F(MenuScreens, EverySettingButtonChangesItsSettingAndTheSave) {
    // Both getters return text, so that switches, volumes and names can go through the same
    // comparisons in one loop.
    struct Case {
        const char* bind;
        std::function<std::string(const SavedData&)> saved;
        std::function<std::string(const AppSettings&)> live;
    };
    auto b = [](bool v) { return std::string(v ? "on" : "off"); };
    // The saved and the live value pass through the same conversion, so equal numbers give equal
    // text: 0.5 is "0.500000" on both sides.
    auto f = [](float v) { return std::to_string(v); };
    const Case cases[] = {
        {"vibration", [&](const SavedData& d) { return b(d.vibrationEnabled); },
         [&](const AppSettings& s) { return b(s.VibrationsEnabled()); }},
        {"sound", [&](const SavedData& d) { return b(d.audioEnabled); },
         [&](const AppSettings& s) { return b(s.AudioEnabled()); }},
        {"joystick", [&](const SavedData& d) { return b(d.joystickEnabled); },
         [&](const AppSettings& s) { return b(s.JoystickEnabled()); }},
        {"music", [&](const SavedData& d) { return f(d.musicVolume); },
         [&](const AppSettings& s) { return f(s.MusicVolume()); }},
        {"effects", [&](const SavedData& d) { return f(d.effectsVolume); },
         [&](const AppSettings& s) { return f(s.EffectsVolume()); }},
        {"language", [](const SavedData& d) { return d.language; },
         [](const AppSettings& s) { return s.Language(); }},
        {"windowMode", [](const SavedData& d) { return d.windowMode; },
         [](const AppSettings& s) { return s.WindowMode(); }},
        {"interfaceScale", [&](const SavedData& d) { return f(d.interfaceScale); },
         [&](const AppSettings& s) { return f(s.InterfaceScale()); }},
        {"damageNumbers", [&](const SavedData& d) { return b(d.damageNumbers); },
         [&](const AppSettings& s) { return b(s.DamageNumbers()); }},
        {"screenShake", [&](const SavedData& d) { return b(d.screenShake); },
         [&](const AppSettings& s) { return b(s.ScreenShake()); }},
    };
    OpenSettings();
    ASSERT_EQ(Menu().CurrentPage(), Page::Settings);
    const Engine::Canvas& canvas = *session->Hud().canvas;
    // A copy, not a reference, because the interface scale case changes the canvas's own value
    // during the loop.
    const Engine::Vector2 authoredFor = canvas.referenceResolution;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind);
        const std::string before = c.live(Settings()), label = Menu().LabelOf(c.bind);
        // The file and the live setting must agree before the press too, so that a match
        // afterwards shows that this press was saved.
        EXPECT_EQ(c.saved(OnDisk()), before);
        Choose(c.bind);
        const std::string after = c.live(Settings());
        // One press must move the setting off its starting value, whatever that is; a button that
        // did nothing would pass the save check but fail here.
        EXPECT_NE(after, before);
        EXPECT_EQ(c.saved(OnDisk()), after) << "the change is saved at once";
        EXPECT_NE(Menu().LabelOf(c.bind), label) << "the button shows the new value";
    }
    // The interface scale reaches the canvas: its units grow with the scale.
    ASSERT_NE(Settings().InterfaceScale(), 1.0f);
    // The canvas divides its authored size by the scale: a width of 1000 at a scale of 1.25
    // becomes 800, and 800 * 1.25 gives 1000 again. At a scale of 1 this would hold without any
    // change, hence the assertion above.
    EXPECT_NEAR(canvas.referenceResolution.x * Settings().InterfaceScale(), authoredFor.x, 0.01f);
    EXPECT_NEAR(canvas.referenceResolution.y * Settings().InterfaceScale(), authoredFor.y, 0.01f);
    // Stepping settings wrap around: the language goes device, en, fr and back to the device's.
    Choose("language");
    // The loop over the cases already made the first step, to en, so this second one lands on fr.
    // The third, after the settings are opened again, completes the circle.
    EXPECT_EQ(Settings().Language(), "fr");
    EXPECT_EQ(Menu().LabelOf("controls"), "Commandes") << "the screens speak the new language at once";
    Press(Engine::Key::Escape);
    EXPECT_EQ(MainMenu().TextOf("start"), "Jouer") << "and so does the main menu beneath, once they close";
    // The number shown is the saved level index plus one: 2 + 1 = 3.
    EXPECT_EQ(MainMenu().TextOf("level"), "Monde 3");
    OpenSettings();
    Choose("language");
    EXPECT_EQ(Settings().Language(), "");
    EXPECT_EQ(OnDisk().language, "");
}

TEST_F(MenuScreens, ResettingProgressAsksFirst) {
    OpenSettings();
    // Only opens the question. The steps that follow answer No twice, by key and by button, before
    // Yes is tried, so the save is still whole when the real reset comes.
    Choose("resetProgress");
    ASSERT_TRUE(Menu().ConfirmShowing());
    EXPECT_EQ(Menu().Focus().Focused(), Menu().Button("confirmNo")) << "the safe answer is focused";
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 40)
        << "nothing reset before the answer";

    // Escape answers No; so does the No button.
    Press(Engine::Key::Escape);
    // Only the question closes: the same press must not also leave the settings page, which the
    // next check confirms.
    EXPECT_FALSE(Menu().ConfirmShowing());
    EXPECT_EQ(Menu().CurrentPage(), Page::Settings);
    Choose("resetProgress");
    Choose("confirmNo");
    EXPECT_FALSE(Menu().ConfirmShowing());
    // Read from the disk, since a reset that was undone only in memory would still have cost the
    // player the save.
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 40);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 2);

    // Yes resets: a new player's data, and a new player's first run at once.
    Choose("resetProgress");
    // The focus starts on No, so Choose has to move it first. The two steps of the press are all
    // the game gets to reset, save and start the run before the checks.
    Choose("confirmYes");
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 0);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0);
    EXPECT_FALSE(Menu().IsShowing());
    EXPECT_FALSE(MainMenu().IsShowing()) << "a new player goes straight into a run";
    // Index 0 shows that the new run is the first one, not the level 2 of the old save.
    EXPECT_EQ(session->Hud().core->CurrentLevelIdx, 0);
}

TEST_F(MenuScreens, QuittingAsksFirst) {
    OpenSettings();
    Choose("quit");
    ASSERT_TRUE(Menu().ConfirmShowing());
    // The gamepad's B answers No here, as Escape does in the reset test.
    Press(Engine::GamepadButton::B);
    EXPECT_FALSE(Menu().ConfirmShowing());
    EXPECT_TRUE(session->Step()) << "the game goes on after No";
    Choose("quit");
    // Choose would not do here: its press makes two steps and drops their results, and the result
    // of the second is what this test is about.
    ASSERT_TRUE(Menu().Focus().Focus(Menu().Button("confirmYes")));
    session->Runner().Input().KeyDown(Engine::Key::Enter);
    // The first step handles the key, and its result is left open; it is the next one that has to
    // report the end.
    session->Step();
    EXPECT_FALSE(session->Step()) << "Yes leaves the game";
}

TEST_F(MenuScreens, KeysAndGamepadMoveTheFocusAndGoBack) {
    UIInterimMenu& menu = Menu();
    // The main menu's navigator, kept for the whole test. The settings screen's own is reached
    // through menu.Focus(), and the two hold their focus separately.
    Engine::FocusNavigator& focus = Root().Focus();
    EXPECT_EQ(focus.Focused(), MainMenu().Button("start")) << "the main menu opens on Start";
    // Tab steps through the page and the navigation bar alike, wrapping around.
    std::vector<Engine::ButtonWidget*> seen;
    // Each pass notes the focused button, then tabs on. The empty check lets the first pass in,
    // because the focus starts on what becomes the front; after that the loop ends back at the
    // front, or after 12 presses.
    for (int i = 0; i < 12 && (seen.empty() || focus.Focused() != seen.front()); ++i) {
        seen.push_back(focus.Focused());
        Press(Engine::Key::Tab);
    }
    // Tells a closed circle from a loop that ran out of presses. At least one pass has run, so
    // front() is valid.
    EXPECT_EQ(focus.Focused(), seen.front()) << "the steps came round";
    EXPECT_NE(std::find(seen.begin(), seen.end(), MainMenu().Button("settings")), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), MainMenu().Button("prevWorld")), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), MainMenu().Button("nextWorld")), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(),
                        session->GetScene().FindComponent<UIMainNavBar>(true)->Button("city")),
              seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(),
                        session->GetScene().FindComponent<UIShop>(true)->Button("tabSkins")),
              seen.end())
        << "a hidden screen's button takes no focus";
    // Relies on the settings button being one of the stops found above, since the loop ends only
    // when the focus reaches it.
    while (focus.Focused() != MainMenu().Button("settings"))
        Press(Engine::Key::Tab);
    Press(Engine::GamepadButton::A);
    ASSERT_EQ(menu.CurrentPage(), Page::Settings);
    // The starting point for the walk down the list that follows.
    EXPECT_EQ(menu.Focus().Focused(), menu.Button("vibration"));

    // Down through the list reaches the buttons below the fold (the list scrolls to them).
    for (int i = 0; i < 14 && menu.Focus().Focused() != menu.Button("quit"); ++i)
        Press(Engine::Key::Down);
    // The walk stops at quit or after 14 presses, so this check tells which; a longer list needs a
    // higher limit.
    EXPECT_EQ(menu.Focus().Focused(), menu.Button("quit"));

    // Each page's back goes one step up: about to settings (Escape), settings to the main menu (B).
    Choose("about");
    ASSERT_EQ(menu.CurrentPage(), Page::About);
    Press(Engine::Key::Escape);
    EXPECT_EQ(menu.CurrentPage(), Page::Settings);
    Press(Engine::GamepadButton::B);
    EXPECT_FALSE(menu.IsShowing());
    EXPECT_TRUE(MainMenu().IsShowing());
    // The settings were opened from this button, so a gamepad or keyboard player goes on from the
    // same place.
    EXPECT_EQ(focus.Focused(), MainMenu().Button("settings")) << "the focus is back where it was";
    Press(Engine::Key::Escape);
    EXPECT_TRUE(MainMenu().IsShowing()) << "the main menu has nothing to go back to";
}

TEST_F(MenuScreens, TheAboutPageNamesTheVersionAndEveryShippedLicence) {
    OpenSettings();
    // The label may hold more than the number, so it is searched, and it is printed in full when
    // the number is not found.
    EXPECT_NE(Menu().LabelOf("version").find("1.0.0"), std::string::npos) << Menu().LabelOf("version");
    Choose("about");
    ASSERT_EQ(Menu().CurrentPage(), Page::About);
    const std::string about = Menu().LabelOf("aboutText");
    // Each entry is searched for as one exact piece of text, name and licence together, while
    // their order on the page is free. A library added to the game needs its entry here as well as
    // on the page.
    for (const char* named : {"1.0.0", "SDL2: zlib", "Dear ImGui: MIT", "nlohmann-json: MIT", "fmt: MIT",
                              "CLI11: BSD 3-clause", "stb: public domain or MIT", "DejaVu"})
        EXPECT_NE(about.find(named), std::string::npos) << named << " missing from:\n" << about;
}

} // namespace
