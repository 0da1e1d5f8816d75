// The world rewards played as a player meets them, in a headless game built as the executable builds
// it: the city of the playing world is paid in its screen, and when the menu comes back it shows the
// rewards the city has passed one pop-up after the other (the last five at most), then grants all of
// them into the save: coins, a core item, a skin. A city completed by paying is then celebrated and
// the menu moves to the next world; a brand-new player who can pay the whole first city builds it
// before playing again.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "city/Building.h"
#include "city/CityBuildingController.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/AppController.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"
#include "meta/customizables/Customizables.h"
#include "meta/items/MetaControllers.h"
#include "support/TempDir.h"
#include "ui/city/UICity.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIShop.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Wavecity;

// A reward as the pop-up showed it: "coins 150", "item glass_cannon", "skin skater".
std::string Describe(const WorldRewardUnitDef& r) {
    switch (r.type) {
    case WorldRewardType::CURRENCY:
        return "coins " + std::to_string(r.qty);
    case WorldRewardType::UNLOCK_ITEM:
        return "item " + r.id;
    case WorldRewardType::UNLOCK_SKIN:
        return "skin " + r.id;
    }
    return "?";
}

class WorldRewardsGame : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // A player at `playerLevel` whose rewards were granted up to (`rewardedWorld`, 0).
    void Open(int64_t playerLevel, int32_t rewardedWorld, int64_t cityCoins,
              std::vector<CityData> cities = {}) {
        session.reset();
        SavedData d;
        d.cityData.cities = std::move(cities);
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, playerLevel);
        d.inventory.SetCount(SavedDataTUType::CITY_CURRENCY, cityCoins);
        d.worldRewardsData = {rewardedWorld, 0};
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
        session = std::make_unique<App::GameSession>(TestSupport::HeadlessOptions(saves.Path(), 3));
        ASSERT_TRUE(session->Open());
        ASSERT_TRUE(session->Step());
        ASSERT_TRUE(Menu().IsShowing());
    }
    template <typename T>
    T& Find() {
        return *session->GetScene().FindComponent<T>(true);
    }
    UIMainMenu& Menu() { return Find<UIMainMenu>(); }
    UIWorldRewardPopup& Popup() { return Find<UIWorldRewardPopup>(); }
    SavedData OnDisk() const { return TestSupport::SaveOnDisk(saves.Path()); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            session->Step();
    }
    void Press(Engine::Key key) { TestSupport::Press(*session, key); }
    // Opens the city from the navigation bar, pays its next `buildings` buildings in full, and goes
    // back to the menu with the back key.
    void BuildInTheCity(int buildings) {
        ASSERT_FALSE(Menu().Showing("city")) << "the menu's own city button stays hidden";
        ASSERT_TRUE(Find<UIRootController>().Focus().Focus(Find<UIMainNavBar>().Button("city")));
        Press(Engine::Key::Enter);
        UICity& city = Find<UICity>();
        ASSERT_TRUE(city.IsOpen());
        if (city.RewardShowing() && !Popup().IsShowing()) Press(Engine::Key::Enter); // the welcome
        CityBuilding::CityBuildingController& controller = *city.Controller();
        for (int i = 0; i < buildings; ++i) {
            CityBuilding::Building* next = controller.GetNextBuildingToBuild();
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(controller.TryUpgradeBuilding(*next)) << next->id;
        }
        Press(Engine::Key::Escape);
        if (city.RewardShowing() && !Popup().IsShowing()) Press(Engine::Key::Enter);
        if (city.IsOpen()) Press(Engine::Key::Escape);
        ASSERT_FALSE(city.IsOpen());
        Steps(2);
    }
    // Confirms every pop-up with Enter as it comes, and says what each showed.
    std::vector<std::string> ConfirmPopups() {
        std::vector<std::string> seen;
        for (int i = 0; i < 20 && Popup().IsShowing(); ++i) {
            seen.push_back(Describe(Popup().Reward()));
            Press(Engine::Key::Enter);
        }
        return seen;
    }
    int64_t CoinsOnDisk() const { return OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY); }
    bool SkinOwned(const std::string& id) { return session->App()->Meta()->Owned().Skins().IsOwned(id); }
    static bool Has(const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    TestSupport::TempDir saves;
    std::unique_ptr<App::GameSession> session;
};

} // namespace

TEST_F(WorldRewardsGame, EveryKindOfRewardReachesTheSaveOnceTheCityIsPaidAndThePopupsConfirmed) {
    Open(1, 1, 100000);
    EXPECT_FALSE(Popup().IsShowing()) << "nothing built yet in world 2's city";
    ASSERT_FALSE(SkinOwned("skater"));
    const int64_t coins = CoinsOnDisk();
    const int marksBefore = int(Menu().WorldProgression().Marks().size());
    EXPECT_EQ(marksBefore, 4);

    BuildInTheCity(6); // six of the harbour's eight buildings: 0.75
    ASSERT_TRUE(Popup().IsShowing());
    EXPECT_FALSE(Menu().Showing("start")) << "nothing starts under the pop-ups";
    EXPECT_EQ(CoinsOnDisk(), coins) << "granted once all are confirmed";
    EXPECT_EQ(ConfirmPopups(), (std::vector<std::string>{"coins 150", "item glass_cannon", "skin skater"}));

    const SavedData saved = OnDisk();
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CURRENCY), coins + 150);
    EXPECT_TRUE(Has(saved.metaItems.forcedUnlockedCoreItems, "glass_cannon"));
    EXPECT_TRUE(SkinOwned("skater"));
    EXPECT_EQ(saved.worldRewardsData.maxWorldIdx, 1);
    EXPECT_FLOAT_EQ(saved.worldRewardsData.maxWorldProgress, 0.75f);
    // The bar keeps a mark for the reward still ahead only, and the menu can start again.
    ASSERT_EQ(Menu().WorldProgression().Marks().size(), 1u);
    EXPECT_EQ(Describe(Menu().WorldProgression().Marks()[0].reward), "coins 500");
    EXPECT_TRUE(Menu().Showing("start"));

    // Coming back to the menu grants nothing twice.
    session->App()->Quit();
    Steps(3);
    EXPECT_FALSE(Popup().IsShowing());
    EXPECT_EQ(CoinsOnDisk(), coins + 150);
}

TEST_F(WorldRewardsGame, EightRewardsShowTheLastFivePopupsAndGrantAllEight) {
    // Worlds 1 and 2 were won before any of their rewards was granted, and a quarter of world 3's
    // city stands: 3 + 4 + 1 rewards are due.
    CityData dunes;
    dunes.cityId = "dunes";
    dunes.buildings = {{"adobe_house", 1, 45}, {"well", 1, 45}};
    Open(2, 0, 0, {dunes});
    const int64_t coins = CoinsOnDisk();
    EXPECT_EQ(ConfirmPopups(), (std::vector<std::string>{"coins 150", "item glass_cannon", "skin skater",
                                                         "coins 500", "coins 300"}));
    const SavedData saved = OnDisk();
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CURRENCY), coins + 100 + 150 + 200 + 150 + 500 + 300);
    EXPECT_TRUE(Has(saved.metaItems.forcedUnlockedCoreItems, "glass_cannon"));
    EXPECT_TRUE(SkinOwned("skater"));
    EXPECT_EQ(saved.worldRewardsData.maxWorldIdx, 2);
    EXPECT_FLOAT_EQ(saved.worldRewardsData.maxWorldProgress, 0.25f);
}

TEST_F(WorldRewardsGame, ABrandNewPlayerWhoCanPayTheWholeFirstCityBuildsItBeforePlaying) {
    struct Case {
        int64_t playerLevel, cityCoins;
        bool start;
    };
    // The first city costs 60 city coins.
    for (const Case c : {Case{0, 59, true}, Case{0, 60, false}, Case{0, 500, false}, Case{1, 500, true}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.playerLevel << ", city coins " << c.cityCoins);
        Open(c.playerLevel, int32_t(c.playerLevel), c.cityCoins);
        EXPECT_EQ(Menu().Showing("start"), c.start);
        EXPECT_EQ(Menu().ShouldForceBuild(), !c.start);
    }
}

TEST_F(WorldRewardsGame, PayingTheLastBuildingShowsTheRewardsThenTheWorldCompleteThenTheNextWorld) {
    Open(0, 0, 60);
    ASSERT_FALSE(Menu().Showing("start"));
    BuildInTheCity(3);
    EXPECT_EQ(ConfirmPopups(), (std::vector<std::string>{"coins 100", "coins 150", "coins 200"}));
    ASSERT_TRUE(Menu().WorldCompleteShowing());
    EXPECT_EQ(Menu().TextOf("worldCompleteCounter"), "World 1 is rebuilt");
    EXPECT_EQ(session->App()->GetPlayingLevel(), 0);
    // The sign stays for its seconds of real time, then the menu shows the next world.
    Steps(int(Menu().worldCompleteDuration * 60) + 10);
    EXPECT_FALSE(Menu().WorldCompleteShowing());
    EXPECT_EQ(session->App()->GetPlayingLevel(), 1);
    EXPECT_TRUE(Menu().IsShowing());
    EXPECT_TRUE(Menu().Showing("start"));
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
}

TEST_F(WorldRewardsGame, TheShopSaysWhichWorldUnlocksALockedSkin) {
    Open(1, 1, 0);
    Find<UIRootController>().ShowShop();
    UIShop& shop = Find<UIShop>();
    ASSERT_TRUE(shop.IsShowing());
    ASSERT_TRUE(shop.SelectSlot("skater"));
    EXPECT_EQ(shop.TextOf("pickedState"), "Unlocked by the city of world 2");
}

// What the menu shows for a world, as its steps set it: the world buttons (blinking towards the
// unlocked worlds), the start button, the city button (always hidden: the navigation bar opens the
// city), the badge when the city coins can pay a building, and the bar of a world being built.
TEST_F(WorldRewardsGame, TheMenuShowsTheWorldButtonsStartCityBadgeAndBarByItsSteps) {
    struct Case {
        int64_t playerLevel, playing, cityCoins;
        bool prev, prevBlinks, next, nextBlinks, start, badge, bar;
    };
    const Case cases[] = {
        {0, 0, 5, false, false, true, false, true, false, true},  // a new player at world 1 of 4
        {0, 1, 5, true, true, true, false, false, false, false},  // looking at a locked world
        {0, 0, 60, false, false, true, false, false, true, true}, // can pay the whole first city
        {2, 0, 0, false, false, true, true, true, false, false},  // a won world's city stands
        {2, 2, 30, true, false, true, false, true, false, true},  // too few to pay a building
        {2, 2, 100, true, false, true, false, true, true, true},  // the coins pay a building
        {3, 3, 0, true, false, false, false, true, false, true},  // the last world
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player level " << c.playerLevel << ", world " << c.playing
                                        << ", city coins " << c.cityCoins);
        Open(c.playerLevel, int32_t(c.playerLevel), c.cityCoins);
        ConfirmPopups();
        if (c.playing != session->App()->GetPlayingLevel()) {
            session->App()->SetPlayingLevel(c.playing);
            Steps(3);
        }
        ASSERT_EQ(session->App()->GetPlayingLevel(), c.playing);
        ASSERT_TRUE(Menu().IsShowing());
        EXPECT_EQ(Menu().Showing("prevWorld"), c.prev);
        EXPECT_EQ(Menu().prevBlinks, c.prevBlinks);
        EXPECT_EQ(Menu().Showing("nextWorld"), c.next);
        EXPECT_EQ(Menu().nextBlinks, c.nextBlinks);
        EXPECT_EQ(Menu().Showing("start"), c.start);
        EXPECT_FALSE(Menu().Showing("city"));
        EXPECT_EQ(Menu().Showing("cityNotif"), c.badge);
        EXPECT_EQ(Menu().WorldProgression().Showing(), c.bar);
    }
}

// A locked world's city screen lists what its building will bring, one locked view per reward in
// the world's order; the city of an unlocked world lists nothing.
TEST_F(WorldRewardsGame, ALockedWorldsCityListsItsRewardsLocked) {
    Open(0, 0, 5);
    session->App()->SetPlayingLevel(1);
    Steps(3);
    Find<UIRootController>().Focus().Focus(Find<UIMainNavBar>().Button("city"));
    Press(Engine::Key::Enter);
    UICity& city = Find<UICity>();
    ASSERT_TRUE(city.IsOpen());
    ASSERT_FALSE(city.Unlocked());
    std::vector<std::string> messages;
    for (const Engine::WidgetBindings& slot : city.LockedRewards().Slots()) {
        auto* message = slot.Get<Engine::TextWidget>("message");
        Engine::Widget* title = slot.Find("title");
        ASSERT_NE(message, nullptr);
        ASSERT_NE(title, nullptr);
        messages.push_back((title->active ? "shown " : "hidden ") + message->Text());
    }
    EXPECT_EQ(messages,
              (std::vector<std::string>{"hidden +150", "shown Glass Cannon", "shown Skater", "hidden +500"}));
    EXPECT_FALSE(city.Button("upgrade")->active) << "a locked city is not paid";

    city.BrowseCity(-1);
    EXPECT_TRUE(city.Unlocked());
    EXPECT_FALSE(city.LockedRewards().rewardsContainer->active);
}
