// The loop between runs, played in the game's own scene: a new player goes straight into a first
// run, a returning one starts from the menu with what the save holds, a campaign of runs carries its
// coins and worlds over to the next start, and the application controller's rules on levels, scores
// and payments hold there.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/AppSettings.h"
#include "meta/SavedDataController.h"
#include "meta/items/MetaControllers.h"
#include "player/Player.h"
#include "player/PlayerSkinDef.h"
#include "player/progress/ItemDef.h"
#include "publisher/NotificationSystem.h"
#include "run/CoreController.h"
#include "run/RunCounts.h"
#include "run/pickups/CoreCurrenciesController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/UICoreGame.h"
#include "ui/screens/UIMainMenu.h"
#include "weapons/Pet.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/SpecialAttackHandler.h"
#include "weapons/WeaponDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace Wavecity;

class Campaign : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    App::Options Headless(bool autoplay, int32_t seed = 3) const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), seed);
        o.autoplay = autoplay;
        return o;
    }
    // A returning player: `levels` worlds unlocked beyond the first and some coins.
    void WriteSave(int64_t playerLevel, int64_t coins, int64_t playingLevel = -1) {
        SavedData d;
        d.playingLevel = playingLevel;
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, playerLevel);
        d.inventory.SetCount(SavedDataTUType::CURRENCY, coins);
        // The rewards of the worlds behind the player were granted as they were passed.
        d.worldRewardsData.maxWorldIdx = int32_t(playerLevel);
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
    }
    SavedData OnDisk() const { return TestSupport::SaveOnDisk(saves.Path()); }

    static UIMainMenu& Menu(App::GameSession& s) { return *s.GetScene().FindComponent<UIMainMenu>(true); }
    static CoreController& Core(App::GameSession& s) { return *s.Hud().core.Get(); }
    static bool Playing(App::GameSession& s) { return Core(s).CurrentState() == &Core(s).GS_STARTED; }

    TestSupport::TempDir saves;
};

TEST_F(Campaign, ANewPlayerGoesStraightIntoAFirstRun) {
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    for (int frame = 0; frame < 5 && !Playing(session); ++frame) {
        ASSERT_TRUE(session.Step());
        EXPECT_FALSE(Menu(session).IsShowing()) << "frame " << frame;
    }
    ASSERT_TRUE(Playing(session));
    EXPECT_EQ(Core(session).CurrentLevelIdx, 0);
    EXPECT_EQ(OnDisk().playingLevel, 0); // chosen at first use, and saved
}

TEST_F(Campaign, AReturningPlayerStartsFromTheMenu) {
    WriteSave(2, 50);
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(session.Step());
    UIMainMenu& menu = Menu(session);
    ASSERT_TRUE(menu.IsShowing());
    EXPECT_FALSE(Playing(session));
    EXPECT_EQ(session.App()->GetPlayingLevel(), 2); // the highest unlocked world until one is chosen
    EXPECT_EQ(Core(session).CurrentLevelIdx, 2) << "pre-warmed behind the menu";
    EXPECT_EQ(menu.TextOf("level"), "World 3");

    // A locked world has no start button, and the way back to the unlocked ones blinks.
    menu.NextWorld();
    EXPECT_EQ(Core(session).CurrentLevelIdx, 3) << "each world is pre-warmed as it is browsed";
    EXPECT_FALSE(menu.Showing("start"));
    EXPECT_TRUE(menu.Showing("locked"));
    EXPECT_TRUE(menu.prevBlinks);
    EXPECT_FALSE(menu.Showing("nextWorld")) << "the last world";
    menu.StartGame();
    EXPECT_FALSE(Playing(session));
    menu.PrevWorld();
    menu.PrevWorld();
    EXPECT_TRUE(menu.nextBlinks) << "a later world is unlocked";
    EXPECT_FALSE(menu.prevBlinks);
    menu.StartGame();
    ASSERT_TRUE(Playing(session));
    EXPECT_EQ(Core(session).CurrentLevelIdx, 1);
    EXPECT_EQ(OnDisk().playingLevel, 1);
    session.Step();
    EXPECT_FALSE(menu.IsShowing());
}

// A damaged save does not stop the game: it is set aside, the backup is used, and the menu says so.
TEST_F(Campaign, ADamagedSaveIsToldAndTheGamePlaysOn) {
    WriteSave(2, 70);
    std::filesystem::rename(saves.Path() / "save.json", saves.Path() / "save.json.bak");
    std::ofstream(saves.Path() / "save.json") << "{\"playingLevel\":1,\"inventory\":{\"keys\":[";
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    ASSERT_TRUE(Menu(session).IsShowing());
    EXPECT_NE(Menu(session).TextOf("message").find("restored from the backup"), std::string::npos)
        << Menu(session).TextOf("message");
    EXPECT_EQ(session.App()->GetPlayerLevel(), 2);
    EXPECT_EQ(session.App()->appInventoryController.Get()->GetCurrencies(), 70);
    int setAside = 0;
    for (const auto& e : std::filesystem::directory_iterator(saves.Path()))
        setAside += e.path().filename().string().rfind("save.json.unreadable-", 0) == 0;
    EXPECT_EQ(setAside, 1);
    Menu(session).StartGame();
    EXPECT_TRUE(Playing(session));
}

TEST_F(Campaign, TheLevelFlagIsForTheFirstRunOnly) {
    WriteSave(2, 0, 2);
    App::Options o = Headless(false);
    o.level = 1;
    o.levelGiven = true;
    App::GameSession session(o);
    ASSERT_TRUE(session.Open());
    session.Step();
    ASSERT_EQ(session.App()->GetPlayingLevel(), 1);
    Menu(session).StartGame();
    EXPECT_EQ(Core(session).CurrentLevelIdx, 1);
    EXPECT_EQ(OnDisk().playingLevel, 2);
    session.App()->Quit(); // back to the menu: the saved choice again
    EXPECT_EQ(Core(session).CurrentLevelIdx, 2);
}

// A new player asking for a world beyond the first on the command line plays it: the flag opens it
// for that run (the README's own commands do this on a fresh save folder).
TEST_F(Campaign, TheLevelFlagOpensALockedWorldForItsRun) {
    App::Options o = Headless(true);
    o.level = 1;
    o.levelGiven = true;
    App::GameSession session(o);
    ASSERT_TRUE(session.Open());
    for (int frame = 0; frame < 600 && !Playing(session); ++frame)
        ASSERT_TRUE(session.Step());
    ASSERT_TRUE(Playing(session)) << "the run never started";
    EXPECT_EQ(Core(session).CurrentLevelIdx, 1);
    EXPECT_FALSE(session.App()->LevelUnlocked(2));
}

// Two campaigns on one save: the second starts where the first ended, and the bot plays the highest
// world unlocked, so each win of a new player unlocks one more.
TEST_F(Campaign, ASecondCampaignStartsWhereTheFirstEnded) {
    App::Options first = Headless(true, 3);
    first.runs = 3;
    nlohmann::json end;
    {
        App::GameSession session(first);
        ASSERT_TRUE(session.Open());
        session.Run();
        end = session.CampaignJson();
    }
    ASSERT_EQ(end["runsPlayed"], 3);
    // Worlds open by completing cities: one more world per completed city.
    int64_t completed = 0;
    for (const auto& [id, city] : end["cities"].items())
        completed += city["completed"].get<bool>() ? 1 : 0;
    EXPECT_EQ(end["playerLevel"].get<int64_t>(), std::min<int64_t>(completed, 3));
    EXPECT_EQ(end["worldsUnlocked"].get<int64_t>(), end["playerLevel"].get<int64_t>() + 1);
    EXPECT_GT(end["saveWrites"].get<int64_t>(), 3);
    const SavedData saved = OnDisk();
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CURRENCY), end["coins"].get<int64_t>());
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), end["bestScore"].get<int64_t>());

    App::Options second = Headless(true, 4);
    second.runs = 1;
    App::GameSession session(second);
    ASSERT_TRUE(session.Open());
    const nlohmann::json start = session.CampaignJson();
    EXPECT_EQ(start["coins"], end["coins"]);
    EXPECT_EQ(start["cityCoins"], end["cityCoins"]);
    EXPECT_EQ(start["playerLevel"], end["playerLevel"]);
    EXPECT_EQ(start["bestScore"], end["bestScore"]);
    session.Run();
    const nlohmann::json after = session.CampaignJson();
    EXPECT_EQ(start["owned"], end["owned"]);
    EXPECT_EQ(start["selected"], end["selected"]);
    EXPECT_EQ(start["metaItemLevels"], end["metaItemLevels"]);
    EXPECT_EQ(after["runsPlayed"], 1);
    EXPECT_GE(after["playerLevel"].get<int64_t>(), end["playerLevel"].get<int64_t>());
    // The bot spends between runs: what it owns and its meta item levels only grow.
    for (const auto& [kind, ids] : end["owned"].items())
        for (const auto& id : ids) {
            const auto& now = after["owned"][kind];
            EXPECT_NE(std::find(now.begin(), now.end(), id), now.end()) << kind << " " << id;
        }
    for (const auto& [item, level] : end["metaItemLevels"].items())
        EXPECT_GE(after["metaItemLevels"][item].get<int64_t>(), level.get<int64_t>()) << item;
}

// The skin and the pet chosen between runs are the next run's character and pet.
TEST_F(Campaign, ThePlayersChoicesReachTheNextRun) {
    WriteSave(1, 0);
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    CoreController& core = Core(session);
    MetaControllers* meta = session.App()->Meta();
    ASSERT_NE(meta, nullptr);
    Customizables& owned = meta->Owned();
    owned.Skins().SetOwned(session.Assets().Get<PlayerSkinDef>("customizables/skins/diver"));
    owned.Pets().SetOwned(session.Assets().Get<PetDef>("weapons/pets/drone"));
    ASSERT_TRUE(owned.Select(CustomizableKind::CK_PLAYER_SKIN, "diver"));
    ASSERT_TRUE(owned.Select(CustomizableKind::CK_PET, "drone"));
    session.App()->Go();
    ASSERT_NE(core.CurrentPlayerObject(), nullptr);
    EXPECT_NE(core.CurrentPlayerObject()->Name().find("Diver"), std::string::npos)
        << core.CurrentPlayerObject()->Name();
    ASSERT_NE(core.CurrentPet.Get(), nullptr);
    EXPECT_EQ(core.PetDefinition(), &session.Assets().Get<PetDef>("weapons/pets/drone"));

    ASSERT_TRUE(owned.Select(CustomizableKind::CK_PLAYER_SKIN, "courier"));
    ASSERT_TRUE(owned.Select(CustomizableKind::CK_PET, "pup"));
    session.App()->Restart();
    ASSERT_NE(core.CurrentPlayerObject(), nullptr);
    EXPECT_EQ(core.CurrentPlayerObject()->Name().find("Diver"), std::string::npos) << "the default character";
    EXPECT_EQ(core.PetDefinition(), &session.Assets().Get<PetDef>("weapons/pets/pup"));
}

// What the player owns and chose is what the run plays with: the chosen weapon in the hands, level-ups
// offering only the other owned weapons, the meta items at their levels and the special attack.
TEST_F(Campaign, TheRunPlaysWithWhatThePlayerOwnsAndChose) {
    WriteSave(1, 0);
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    CoreController& core = Core(session);
    MetaControllers& meta = *session.App()->Meta();
    Engine::AssetDatabase& assets = session.Assets();
    Customizables& owned = meta.Owned();
    owned.Weapons().SetOwned(assets.Get<WeaponDef>("weapons/lance"));
    owned.Weapons().SetOwned(assets.Get<WeaponDef>("weapons/boomerang"));
    EXPECT_FALSE(owned.Select(CustomizableKind::CK_WEAPON, "saw_ring")) << "not owned";
    ASSERT_TRUE(owned.Select(CustomizableKind::CK_WEAPON, "lance"));
    owned.SpecialAttacks().SetOwned(assets.Get<SpecialAttackDef>("weapons/special/thunder_ring"));
    ASSERT_TRUE(owned.Select(CustomizableKind::CK_SPECIAL_ATTACK, "thunder_ring"));
    meta.Items().GetItemData(assets.Get<ItemDef>("meta/items/toughness")).level = 2;
    session.App()->Go();
    ASSERT_TRUE(Playing(session));

    const RunCounts counts = session.GetScene().FindComponent<RunCountsTracker>()->Counts();
    EXPECT_EQ(counts.weapons, (RunCounts::PerName{{"lance", 1}}))
        << "the lance in the hands, not the blaster";
    EXPECT_EQ(counts.itemsTaken.at("toughness"), 2);
    EXPECT_EQ(counts.specialAttack, "thunder_ring");
    const SpecialAttackHandler* special = core.CurrentPlayer->specialAttackController.Get();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->mainAttackDef.Get(), &assets.Get<SpecialAttackDef>("weapons/special/thunder_ring"));
    struct Offer {
        const char* item;
        bool offered;
    } offers[] = {{"items/boomerang", true},
                  {"items/saw_ring", false},
                  {"items/lance", false},
                  {"items/vitality", true}};
    for (const Offer& o : offers)
        EXPECT_EQ(core.CanWinItem(assets.Get<ItemDef>(o.item)), o.offered) << o.item;
}

// The on-screen stick follows the saved setting, off for a new player, and a change shows at once.
TEST_F(Campaign, TheStickFollowsTheSetting) {
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    ASSERT_TRUE(Playing(session));
    UICoreGame& game = *session.Hud().coreGame.Get();
    EXPECT_FALSE(game.joystickShown);
    AppSettings& settings = *session.GetScene().FindComponent<AppSettings>(true);
    settings.SetJoystickEnabled(true);
    EXPECT_TRUE(game.joystickShown);
    EXPECT_TRUE(OnDisk().joystickEnabled);
    settings.SetJoystickEnabled(false);
    EXPECT_FALSE(game.joystickShown);
}

// The permission is asked once, on the upgrade of the meta item the data names, from the world
// the data names on; leaving the game then schedules the authored reminders, recorded in the save
// folder, and coming back clears them.
TEST_F(Campaign, RemindersAreScheduledOnLeavingOnceAllowed) {
    struct Upgrade {
        const char* item;
        bool askedAfter;
    };
    struct Case {
        int64_t playerLevel;
        std::vector<Upgrade> upgrades;
    };
    const std::vector<Case> cases = {
        {0, {{"savings", false}, {"savings", false}}},                     // below the world it needs
        {1, {{"firepower", false}, {"savings", true}, {"savings", true}}}, // only that item asks, once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player level " << c.playerLevel);
        WriteSave(c.playerLevel, 10000);
        App::GameSession session(Headless(false));
        ASSERT_TRUE(session.Open());
        session.Step();
        EXPECT_FALSE(OnDisk().hasAskedNotificationPermission) << "not asked before any upgrade";
        int answers = 0;
        NotificationSystem& notifications = *session.GetScene().FindComponent<NotificationSystem>(true);
        Engine::Subscription listening =
            notifications.onNotificationPermissionCallback.Subscribe([&answers](bool) { ++answers; });
        MetaItemsController& items = session.App()->Meta()->Items();
        for (const Upgrade& u : c.upgrades) {
            SCOPED_TRACE(u.item);
            ASSERT_TRUE(
                items.UpgradeItem(session.Assets().Get<ItemDef>(std::string("meta/items/") + u.item)));
            session.Step();
            EXPECT_EQ(OnDisk().hasAskedNotificationPermission, u.askedAfter) << "the answer is saved";
        }
        EXPECT_EQ(answers, c.playerLevel >= 1 ? 1 : 0) << "asked at most once";
        session.Runner().Lifecycle().Pause();
        EXPECT_EQ(Engine::Files::Occupied(saves.Path() / "notifications.json"), c.playerLevel >= 1)
            << "reminders only once allowed";
    }
    // Allowed in a former session: the reminders come on leaving, without a new question.
    SavedData allowed = OnDisk();
    ASSERT_TRUE(allowed.hasAskedNotificationPermission);
    std::ofstream(saves.Path() / "save.json") << SavedDataToText(allowed);
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    session.Runner().Lifecycle().Pause();
    const nlohmann::json scheduled =
        nlohmann::json::parse(Engine::Files::Read(saves.Path() / "notifications.json").text);
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0]["title"], "The waves are back");
    EXPECT_EQ(scheduled[0]["smallIcon"], "icon_notification");
    EXPECT_LT(scheduled[0]["deliveryTicks"].get<int64_t>(), scheduled[1]["deliveryTicks"].get<int64_t>());
    session.Runner().Lifecycle().Resume();
    EXPECT_TRUE(nlohmann::json::parse(Engine::Files::Read(saves.Path() / "notifications.json").text).empty());
}

TEST_F(Campaign, LevelsScoresAndPaymentsFollowTheirRules) {
    WriteSave(7, 10); // more worlds than there are: capped
    App::GameSession session(Headless(false));
    ASSERT_TRUE(session.Open());
    session.Step();
    AppController& app = *session.App();
    AppInventoryController& inventory = *app.appInventoryController.Get();
    SavedDataController& saved = *app.savedDataController.Get();
    const int32_t max = app.GetMaxLevelIdx();
    ASSERT_GT(max, 0);
    EXPECT_EQ(app.GetPlayerLevel(), max);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::LEVEL_IDX), max);
    EXPECT_TRUE(app.LevelUnlocked(max));

    app.SetPlayingLevel(-5);
    EXPECT_EQ(app.GetPlayingLevel(), 0);
    app.SetPlayingLevel(99);
    EXPECT_EQ(app.GetPlayingLevel(), max);
    EXPECT_EQ(OnDisk().playingLevel, max);

    int changes = 0;
    auto sub = inventory.onInventoryChanged.Subscribe([&] { ++changes; });
    const uint64_t writes = saved.SaveWrites();
    EXPECT_FALSE(inventory.PayCost(SavedDataTU(SavedDataTUType::CURRENCY, 11)));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(saved.SaveWrites(), writes); // a refused payment writes nothing
    EXPECT_TRUE(inventory.PayCost(SavedDataTU(SavedDataTUType::CURRENCY, 4)));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(saved.SaveWrites(), writes + 1);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 6);

    // Coins and city coins caught in a run are announced, then banked and saved at once.
    int won = 0;
    auto winSub =
        inventory.onWinCurrencies.Subscribe([&](int32_t count, Engine::SceneObject*) { won += count; });
    app.Go();
    Core(session).Currencies()->WinCurrency(5, nullptr);
    Core(session).Currencies()->WinCityCurrency(2, nullptr);
    EXPECT_EQ(won, 5);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 11);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CITY_CURRENCY), 2);

    // A reset goes back to a new player's data, saved; as for any new player, the menu turns at once
    // into a first run of the first world.
    int levelChanges = 0;
    auto levelSub = app.onLevelChanged.Subscribe([&] { ++levelChanges; });
    app.ResetProgress();
    EXPECT_EQ(levelChanges, 1);
    EXPECT_EQ(app.GetPlayerLevel(), 0);
    EXPECT_EQ(inventory.GetCurrencies(), 0);
    EXPECT_EQ(OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY), 0);
    EXPECT_TRUE(Playing(session));
    EXPECT_EQ(Core(session).CurrentLevelIdx, 0);
}

} // namespace
