// The chest room and the idle pop-up in the game's own scene: a caught key that completes the keys
// opens the room during a run, its chests open by keys, mouse and gamepad, the video buys three
// more; coming back after a while offers the idle coins over the menu, collected once; and a
// campaign from a fresh save, left for a few hours between its runs, opens chests and collects idle
// coins.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedData.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/items/MetaControllers.h"
#include "meta/rewards/ChestRoomController.h"
#include "player/progress/ItemDef.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"
#include "ui/pause/UIPausePanel.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMetaItemsList.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIShop.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

namespace {

using namespace Wavecity;

class RewardScreensInGame : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        previous = Engine::Platform::SetClock(&clock);
    }
    void TearDown() override {
        session.reset();
        Engine::Platform::SetClock(previous);
        Engine::Log::SetMinLevel(Engine::LogLevel::Info);
    }
    // A returning player (world 1 unlocked, its rewards had up to `rewardedWorld`) holding `keys`
    // keys, last seen `away` seconds ago.
    void WriteSave(int64_t keys, double away, int32_t savingsLevel = 0, int32_t rewardedWorld = 1) {
        SavedData d;
        if (savingsLevel > 0) d.metaItems.items.push_back({"savings", savingsLevel});
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 1);
        d.inventory.SetCount(SavedDataTUType::CURRENCY, 10);
        d.inventory.SetCount(SavedDataTUType::CHEST_ROOM_KEY, keys);
        d.worldRewardsData.maxWorldIdx = rewardedWorld;
        d.lastIdleGetTime = clock.UtcNowTicks() - Engine::SecondsToTicks(away);
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
    }
    void Open(bool autoplay = false) {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 5);
        o.autoplay = autoplay;
        o.seconds = 3600;
        session = std::make_unique<App::GameSession>(o);
        ASSERT_TRUE(session->Open());
        session->Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            session->Step();
    }
    Engine::InputState& Input() { return session->Runner().Input(); }
    void Press(Engine::Key key) { TestSupport::Press(*session, key); }
    void Press(Engine::GamepadButton button) { TestSupport::Press(*session, button); }
    // A mouse click at the middle of the widget.
    void Click(Engine::Widget* w) {
        ASSERT_NE(w, nullptr);
        Engine::Canvas& canvas = session->Runner().UiCanvas();
        canvas.Layout();
        const Engine::Vector2 at = canvas.CanvasToScreen(w->WorldCenter());
        canvas.PointerDownAt(at);
        canvas.PointerUpAt(at);
        session->Step();
    }
    AppController& App() { return *session->App(); }
    AppInventoryController& Inventory() { return *App().appInventoryController.Get(); }
    UIChestRoomPopup& Room() { return *session->GetScene().FindComponent<UIChestRoomPopup>(true); }
    UIIdleRewardPopup& IdlePopup() { return *session->GetScene().FindComponent<UIIdleRewardPopup>(true); }
    float TimeScale() { return session->GetScene().GetTime().TimeScale(); }
    int64_t Keys() { return Inventory().GetCount(SavedDataTUType::CHEST_ROOM_KEY); }

    Engine::ManualClock clock{Engine::TicksFromUtc(2026, 6, 1, 9)};
    Engine::IClock* previous = nullptr;
    TestSupport::TempDir saves;
    std::unique_ptr<App::GameSession> session;
};

} // namespace

TEST_F(RewardScreensInGame, ACaughtKeyOpensTheChestRoomWhoseChestsOpenByKeysMouseAndGamepad) {
    WriteSave(2, 0);
    Open();
    session->GetScene().FindComponent<UIMainMenu>(true)->StartGame();
    Steps(30);
    CoreController& core = *session->Hud().core.Get();
    ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
    ASSERT_FALSE(Room().IsShowing());

    // The third key, dropped where the character stands, is caught and the room opens.
    Engine::SceneObject* player = core.CurrentPlayerObject();
    ASSERT_NE(player, nullptr);
    Engine::Instantiate(session->Assets().GetTemplate("pickups/chest_key"), session->GetScene(),
                        core.DynamicContainer(), player->GetTransform().Position(), {}, true);
    for (int i = 0; i < 120 && !Room().IsShowing(); ++i)
        session->Step();
    ASSERT_TRUE(Room().IsShowing());
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(TimeScale(), 0) << "the run is frozen";
    EXPECT_GT(InputController::BlockerCount(), 0u);
    const std::vector<Engine::ButtonWidget*> chests = Room().ChestButtons();
    ASSERT_EQ(chests.size(), 9u);
    EXPECT_NE(Room().HintText().find('3'), std::string::npos) << Room().HintText();
    EXPECT_FALSE(Room().ContinueButton()->ActiveInHierarchy());

    const int64_t before = Inventory().GetCurrencies() + Inventory().GetCityCurrencies();
    // Keys: the focus starts on a chest, the arrow moves it, Enter opens.
    Press(Engine::Key::Right);
    Press(Engine::Key::Enter);
    // The mouse: a click on the last chest.
    Click(chests[8]);
    // The gamepad: down then A.
    Press(Engine::GamepadButton::DPadDown);
    Press(Engine::GamepadButton::A);
    ASSERT_TRUE(Room().Visit());
    EXPECT_EQ(Room().Visit()->Opened(), 3);
    EXPECT_TRUE(Room().Visit()->Chests()[8].revealed);
    EXPECT_EQ(Keys(), 0);
    int64_t revealed = 0;
    for (const auto& chest : Room().Visit()->Chests())
        if (chest.revealed) revealed += chest.reward.currencies;
    EXPECT_EQ(Inventory().GetCurrencies() + Inventory().GetCityCurrencies(), before + revealed);

    // None left: the way back and the offer show; the offer buys three more, once.
    EXPECT_FALSE(Room().HintText().size());
    ASSERT_TRUE(Room().ContinueButton()->ActiveInHierarchy());
    ASSERT_TRUE(Room().MoreAttemptsButton()->ActiveInHierarchy());
    Click(Room().MoreAttemptsButton());
    Steps(2);
    EXPECT_EQ(Room().Visit()->OpeningsLeft(), 3);
    for (Engine::ButtonWidget* chest : chests)
        if (Room().Visit()->OpeningsLeft() > 0 && chest->IsInteractable()) Click(chest);
    EXPECT_EQ(Room().Visit()->Opened(), 6);
    EXPECT_FALSE(Room().MoreAttemptsButton()->ActiveInHierarchy()) << "used once";
    EXPECT_EQ(Room().chestsOpened, 6);

    // Escape is the room's way back, and only that: the pause panel does not open behind it.
    Press(Engine::Key::Escape);
    EXPECT_FALSE(Room().IsShowing());
    EXPECT_FALSE(session->GetScene().FindComponent<UIPausePanel>(true)->IsShowing());
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(InputController::BlockerCount(), 0u);
}

TEST_F(RewardScreensInGame, TheIdleCoinsAndTheWorldRewardsDueTogetherShowOneAfterTheOther) {
    WriteSave(0, 3 * 3600, 0, 0); // the first world's three coin rewards are due as well
    Open();
    Steps(2);
    auto& world = *session->GetScene().FindComponent<UIWorldRewardPopup>(true);
    ASSERT_TRUE(IdlePopup().IsShowing() != world.IsShowing()) << "one pop-up at a time";
    int idleSeen = 0, rewardsSeen = 0;
    for (int i = 0; i < 10 && (IdlePopup().IsShowing() || world.IsShowing()); ++i) {
        ASSERT_FALSE(IdlePopup().IsShowing() && world.IsShowing());
        idleSeen += IdlePopup().IsShowing();
        rewardsSeen += world.IsShowing();
        Press(Engine::Key::Enter);
        Steps(1);
    }
    EXPECT_EQ(idleSeen, 1);
    EXPECT_EQ(rewardsSeen, 3);
    EXPECT_EQ(Inventory().GetCurrencies(), 10 + 180 + 100 + 150 + 200) << "each Enter answered one pop-up";
}

TEST_F(RewardScreensInGame, ComingBackAfterHoursOffersTheIdleCoinsOverTheMenuOnce) {
    WriteSave(0, 3 * 3600);
    Open();
    Steps(2);
    ASSERT_TRUE(IdlePopup().IsShowing()) << "three hours away, at the game's start";
    EXPECT_EQ(IdlePopup().lastCoins, 180) << "60 an hour";
    EXPECT_EQ(TimeScale(), 0);
    IdleController& idle = *App().idleController.Get();
    const int64_t frozenAt = clock.UtcNowTicks();
    clock.Advance(60);         // looking at the pop-up for a minute
    Press(Engine::Key::Enter); // the focus is on Collect
    EXPECT_FALSE(IdlePopup().IsShowing());
    EXPECT_TRUE(session->GetScene().FindComponent<UIMainMenu>(true)->IsShowing())
        << "the key went to the pop-up, not to the menu's Play under it";
    EXPECT_EQ(Inventory().GetCurrencies(), 10 + 180);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(session->App()->savedDataController.Get()->GetSavedData().lastIdleGetTime, frozenAt);
    IdlePopup().CollectAndQuit();
    EXPECT_EQ(Inventory().GetCurrencies(), 10 + 180) << "a second collect grants nothing";

    // Leaving and coming back soon offers nothing; after two hours the doubled offer is taken.
    session->Runner().Lifecycle().Pause();
    clock.Advance(600);
    session->Runner().Lifecycle().Resume();
    Steps(2);
    EXPECT_FALSE(IdlePopup().IsShowing());
    session->Runner().Lifecycle().Pause();
    clock.Advance(2 * 3600);
    session->Runner().Lifecycle().Resume();
    Steps(2);
    ASSERT_TRUE(IdlePopup().IsShowing());
    EXPECT_EQ(IdlePopup().lastCoins, 120);
    ASSERT_TRUE(IdlePopup().DoubleButton()->ActiveInHierarchy());
    Press(Engine::GamepadButton::DPadUp);
    Press(Engine::GamepadButton::A);
    Steps(2);
    EXPECT_FALSE(IdlePopup().IsShowing());
    EXPECT_EQ(Inventory().GetCurrencies(), 10 + 180 + 240);
    EXPECT_EQ(idle.sessionCollected, 180 + 240);
}

TEST_F(RewardScreensInGame, TheSavingsItemRaisesTheIdleRateThePopupOffers) {
    struct Case {
        int32_t savings; // saved level
        int64_t perHour; // what the row says the savings add
        int64_t offered; // three hours away at 60 an hour plus the savings
    };
    for (const Case c : {Case{0, 0, 180}, Case{1, 15, 225}, Case{4, 60, 360}}) {
        SCOPED_TRACE(testing::Message() << "savings at level " << c.savings);
        session.reset();
        WriteSave(0, 3 * 3600, c.savings);
        Open();
        Steps(2);
        ASSERT_TRUE(IdlePopup().IsShowing());
        EXPECT_EQ(IdlePopup().lastCoins, c.offered);
        // The shop's rows say what the savings add.
        session->GetScene().FindComponent<UIRootController>(true)->ShowShop();
        const auto& rows = session->GetScene().FindComponent<UIShop>(true)->MetaItems().Rows();
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const auto& r) { return r.item->AssetName() == "savings"; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->widgets.Get<Engine::TextWidget>("desc")->Text(),
                  "+" + std::to_string(c.perHour) + " coins an hour while you are away.");
    }
    // An upgrade in the menu counts from the next return, without a run in between.
    Press(Engine::Key::Enter);
    ASSERT_FALSE(IdlePopup().IsShowing());
    Inventory().AddCurrencies(1000);
    ASSERT_TRUE(App().Meta()->Items().UpgradeItem(session->Assets().Get<ItemDef>("meta/items/savings")));
    session->Runner().Lifecycle().Pause();
    clock.Advance(2 * 3600);
    session->Runner().Lifecycle().Resume();
    Steps(2);
    ASSERT_TRUE(IdlePopup().IsShowing());
    EXPECT_EQ(IdlePopup().lastCoins, 2 * (60 + 75));
}

TEST_F(RewardScreensInGame, TheClockMovedBackOffersNothing) {
    WriteSave(0, -5 * 3600); // last seen "in five hours"
    Open();
    Steps(3);
    EXPECT_FALSE(IdlePopup().IsShowing());
    EXPECT_EQ(Inventory().GetCurrencies(), 10);
}

TEST(RewardsCampaign, AFreshCampaignLeftBetweenItsRunsOpensChestsAndCollectsIdleCoins) {
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    TestSupport::TempDir saves;
    App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
    o.autoplay = true;
    o.runs = 6;
    o.idleHoursBetweenRuns = 3;
    nlohmann::json campaign;
    {
        App::GameSession session(o);
        ASSERT_TRUE(session.Open());
        session.Run();
        campaign = session.CampaignJson();
    }
    Engine::Log::SetMinLevel(Engine::LogLevel::Info);
    EXPECT_EQ(campaign["runsPlayed"], 6);
    EXPECT_GT(campaign["chestsOpened"].get<int64_t>(), 0);
    const SavedData saved = TestSupport::SaveOnDisk(saves.Path());
    // Five returns of three hours at 60 an hour, doubled by the video: 360 each, and more once the
    // bot's savings add their coins an hour.
    const auto savings = std::find_if(saved.metaItems.items.begin(), saved.metaItems.items.end(),
                                      [](const MetaItemSavedData& i) { return i.id == "savings"; });
    ASSERT_NE(savings, saved.metaItems.items.end());
    ASSERT_GT(savings->level, 0) << "the bot upgraded its savings";
    EXPECT_GT(campaign["idleCollected"].get<int64_t>(), 5 * 360);
    EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CURRENCY), campaign["coins"].get<int64_t>());
    EXPECT_GT(saved.worldRewardsData.maxWorldIdx, 0) << "the worlds passed granted their rewards";
    EXPECT_GT(saved.lastIdleGetTime, 0);
}
