// The cities in the whole game: a campaign from a new player's save builds the first city and
// climbs to the second world, and the city screen's hold completes a city, shows its pop-ups once
// each and moves on to the next world.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "city/CityBuildingController.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/LevelDef.h"
#include "gamecore/defs/ProgressionDef.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedData.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/city/UICity.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using namespace Wavecity;

// Each test gets its own fixture object and so its own save folder: sessions write there and
// OnDisk reads the same folder back, which lets a test compare the live game with what was really
// saved. The log level outlives a session, so TearDown has to raise it again, and it sets Info
// whatever the level was before.
class CityCampaign : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // With autoplay the bot plays the runs; without it the test itself must drive the screens
    // between steps.
    App::Options Headless(bool autoplay, int32_t runs = 1) const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 5);
        o.autoplay = autoplay;
        o.runs = runs;
        return o;
    }
    SavedData OnDisk() const { return TestSupport::SaveOnDisk(saves.Path()); }
    // The result points into the given save, so that save must outlive it; an id with no saved
    // city gives null.
    static const CityData* City(const SavedData& d, const std::string& id) {
        for (const CityData& c : d.cityData.cities)
            if (c.cityId == id) return &c;
        return nullptr;
    }
    static CoreController& Core(App::GameSession& s) { return *s.Hud().core.Get(); }

    TestSupport::TempDir saves;
};

TEST_F(CityCampaign, ANewPlayersCampaignBuildsTheFirstCityAndPlaysTheSecondWorld) {
    App::GameSession session(Headless(true, 8));
    ASSERT_TRUE(session.Open());
    // Stays -1 unless the loop sees the second world start, so running out of frames or a session
    // that ends early both fail the check after the loop.
    int64_t runsBeforeSecondWorld = -1;
    // The limit is 8 * 60 * 60 * 10 = 288000 steps. It is tested before Step, so no step is taken
    // beyond it.
    for (int frame = 0; frame < 8 * 60 * 60 * 10 && session.Step(); ++frame) {
        CoreController& core = Core(session);
        // Level indices count from 0, so 1 is the second world. The state is checked too, because
        // the index alone does not show that play has begun.
        if (core.CurrentState() == &core.GS_STARTED && core.CurrentLevelIdx == 1) {
            runsBeforeSecondWorld = session.CampaignJson()["runsPlayed"].get<int64_t>();
            break;
        }
    }
    ASSERT_GE(runsBeforeSecondWorld, 1) << "the second world was never played";
    const nlohmann::json campaign = session.CampaignJson();
    EXPECT_TRUE(campaign["cities"]["training"]["completed"].get<bool>());
    EXPECT_EQ(campaign["cities"]["training"]["built"], campaign["cities"]["training"]["buildings"]);
    EXPECT_GE(campaign["worldsUnlocked"].get<int64_t>(), 2);
    // The bot tapped through the first city's reward pop-ups: the start waits for them.
    const nlohmann::json& granted = campaign["worldRewards"]["granted"];
    // This must stop the test when it fails, because the lines below index the array and reading
    // past the end of a const json array is undefined.
    ASSERT_GE(granted.size(), 3u);
    EXPECT_EQ(granted[0], "coins 100");
    EXPECT_EQ(granted[1], "coins 150");
    EXPECT_EQ(granted[2], "coins 200");
    // What the summary says is what the save holds.
    const SavedData saved = OnDisk();
    // City gives null for a missing id, so this has to come before the dereference below.
    ASSERT_NE(City(saved, "training"), nullptr);
    EXPECT_TRUE(City(saved, "training")->completed);
    EXPECT_GE(saved.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CITY_CURRENCY), campaign["cityCoins"].get<int64_t>());
    std::printf("the second world started after %lld runs\n", static_cast<long long>(runsBeforeSecondWorld));
}

TEST_F(CityCampaign, HoldingToBuildShowsTheRewardsOverTheCityThenTheMenuCelebratesTheNextWorld) {
    SavedData d;
    d.playingLevel = 0;
    // The balance has to cover the whole city, or the hold could never finish it. The last check
    // of the test subtracts from this same 1000, so change the two together.
    d.inventory.SetCount(SavedDataTUType::CITY_CURRENCY, 1000);
    d.cityData.lastOpenTime = 1; // the welcome was seen
    // The stream is a temporary that closes at the end of this statement, so the save is complete
    // on disk before the session opens it.
    std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);

    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    auto* menu = session.GetScene().FindComponent<UIMainMenu>(true);
    for (int frame = 0; frame < 600 && !menu->IsShowing(); ++frame)
        ASSERT_TRUE(session.Step());
    ASSERT_TRUE(menu->IsShowing());
    auto* city = session.GetScene().FindComponent<UICity>(true);
    auto* popup = session.GetScene().FindComponent<UIWorldRewardPopup>(true);
    ASSERT_NE(city, nullptr);
    ASSERT_NE(popup, nullptr);
    int upgrades = 0;
    auto a = city->onUpgrade.Subscribe([&] { ++upgrades; });
    city->Show(true);
    ASSERT_TRUE(city->IsOpen());
    // Read before the first payment, so that it can be compared with everything spent by the end.
    const int64_t cityCost = city->Controller()->GetCompleteCurrentCityCost();
    ASSERT_GT(cityCost, 0);
    AppController* app = session.App();

    // The player holds on; each reward the paying passes stops it and shows over the city screen.
    std::vector<WorldRewardUnitDef> shown;
    // Each pass does one of three things before stepping: answers a showing reward, presses again
    // if nothing is being paid, or just lets the current hold go on. The loop ends when the city
    // screen closes, or after 3600 steps.
    for (int frame = 0; frame < 60 * 60 && city->IsOpen(); ++frame) {
        if (popup->IsShowing()) {
            EXPECT_FALSE(city->Paying()) << "no bill flies under a reward";
            EXPECT_TRUE(city->RewardShowing());
            EXPECT_FALSE(menu->IsShowing()) << "the pop-up shows over the city screen";
            city->StartUpgrade(); // pressing under the pop-up pays nothing
            EXPECT_FALSE(city->Paying());
            // The reward is read before the click that confirms it, while the pop-up still holds
            // it.
            shown.push_back(popup->Reward());
            popup->ConfirmButton()->Click();
        } else if (!city->Paying()) {
            // A reward stops the hold, so payment only resumes through a new press.
            city->StartUpgrade();
        }
        ASSERT_TRUE(session.Step());
    }
    ASSERT_FALSE(city->IsOpen()) << "the city was never completed";
    EXPECT_GT(upgrades, 3) << "the hold pays in many payments";
    // The player's level rises as soon as the city is complete, while the playing level checked
    // below stays 0 until the celebration ends.
    EXPECT_EQ(app->GetPlayerLevel(), 1);
    EXPECT_TRUE(City(OnDisk(), "training")->completed);
    const LevelDef* first =
        app->coreGame->def->GetProgression() ? &app->coreGame->def->GetProgression()->levels[0] : nullptr;
    ASSERT_NE(first, nullptr);
    // The world's rewards sit apart along the city: each payment passes one at most, and each shows.
    EXPECT_EQ(shown.size(), first->rewards.rewards.size());
    EXPECT_FLOAT_EQ(OnDisk().worldRewardsData.maxWorldProgress, 1.0f) << "all of them granted";

    // Then one celebration, on the menu, over the completed world; then the next world.
    for (int frame = 0; frame < 10 && !menu->WorldCompleteShowing(); ++frame)
        ASSERT_TRUE(session.Step());
    ASSERT_TRUE(menu->WorldCompleteShowing());
    EXPECT_TRUE(menu->IsShowing());
    EXPECT_EQ(app->GetPlayingLevel(), 0) << "the sign shows over the world it celebrates";
    for (const char* bind : {"prevWorld", "nextWorld", "start"})
        EXPECT_FALSE(menu->Showing(bind)) << bind << ": nothing browses away or starts under the sign";
    // Called directly because the button is hidden: the method itself must refuse to move while
    // the sign shows.
    menu->NextWorld();
    EXPECT_EQ(app->GetPlayingLevel(), 0) << "the sign moves on by itself";
    // Turns seconds into steps at 60 a second, with 10 to spare: a duration of 2.5 would give 150
    // + 10 = 160 steps.
    for (int frame = 0; frame < int(menu->worldCompleteDuration * 60) + 10; ++frame)
        ASSERT_TRUE(session.Step());
    EXPECT_FALSE(menu->WorldCompleteShowing());
    EXPECT_EQ(app->GetPlayingLevel(), 1);
    EXPECT_TRUE(menu->IsShowing());
    EXPECT_FALSE(city->IsOpen());
    // The hold paid the city's cost exactly: it never pays more than a building still needs.
    EXPECT_EQ(1000 - app->appInventoryController->GetCityCurrencies(), cityCost);
}

} // namespace

namespace {

using namespace Wavecity;

// Keys and the gamepad do what the buttons do: a held Space or A pays until let go, Right and Left
// (or the d-pad) move between the worlds' cities.
TEST_F(CityCampaign, KeysAndTheGamepadHoldToPayAndMoveBetweenCities) {
    struct Case {
        const char* what;
        // One function both presses (true) and releases (false), so the test can keep the input
        // down across many steps.
        std::function<void(Engine::InputState&, bool)> hold;
        std::function<void(Engine::InputState&)> next;
    };
    const Case cases[] = {
        {"keyboard",
         [](Engine::InputState& in, bool down) {
             down ? in.KeyDown(Engine::Key::Space) : in.KeyUp(Engine::Key::Space);
         },
         [](Engine::InputState& in) { in.KeyDown(Engine::Key::Right); }},
        {"gamepad",
         [](Engine::InputState& in, bool down) {
             down ? in.GamepadButtonDown(Engine::GamepadButton::A)
                  : in.GamepadButtonUp(Engine::GamepadButton::A);
         },
         [](Engine::InputState& in) { in.GamepadButtonDown(Engine::GamepadButton::DPadRight); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a fresh folder, since the session before it has spent currency and
        // moved to another world. Declared ahead of the session, the folder is also destroyed
        // after it.
        TestSupport::TempDir folder;
        SavedData d;
        d.playingLevel = 0;
        d.inventory.SetCount(SavedDataTUType::CITY_CURRENCY, 20);
        d.cityData.lastOpenTime = 1;
        std::ofstream(folder.Path() / "save.json") << SavedDataToText(d);
        App::Options o = Headless(false);
        // Replaces the fixture's folder that Headless filled in; otherwise the session would not
        // find the save written above.
        o.saveDir = folder.Path().string();
        App::GameSession session(o);
        ASSERT_TRUE(session.Open());
        auto* menu = session.GetScene().FindComponent<UIMainMenu>(true);
        for (int frame = 0; frame < 600 && !menu->IsShowing(); ++frame)
            ASSERT_TRUE(session.Step());
        auto* city = session.GetScene().FindComponent<UICity>(true);
        city->Show(true);
        // Input goes in through the runner instead of calling StartUpgrade, so the key and button
        // bindings are tested as well.
        Engine::InputState& input = session.Runner().Input();
        c.hold(input, true);
        // The hold lasts 30 steps, which must spend some of the 20 coins but not all of them.
        for (int frame = 0; frame < 30; ++frame)
            ASSERT_TRUE(session.Step());
        EXPECT_TRUE(city->Paying());
        c.hold(input, false);
        session.Step();
        session.Step();
        EXPECT_FALSE(city->Paying());
        const int64_t left = session.App()->appInventoryController->GetCityCurrencies();
        EXPECT_LT(left, 20) << "the hold paid";
        // With nothing left, the paying could have ended for lack of coins, and the release would
        // prove nothing.
        EXPECT_GT(left, 0) << "and stopped when let go";
        c.next(input);
        session.Step();
        session.Step();
        // Browsing reaches a world the player has not unlocked: the playing level moves to 1
        // although the first city is unfinished.
        EXPECT_EQ(session.App()->GetPlayingLevel(), 1);
        EXPECT_FALSE(city->Unlocked()) << "the second world is not open yet";
    }
}

} // namespace
