// The shop played as a player does, in a headless game built as the executable builds it: opened
// from the navigation bar, its slots and buttons pressed with the keys, what is bought or chosen
// kept in the save and carried into the next run, and what is locked never sold.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/AppController.h"
#include "meta/Inventory.h"
#include "meta/SavedData.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "player/PlayerSkinDef.h"
#include "player/progress/ItemDef.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/city/UICity.h"
#include "ui/hud/UIHud.h"
#include "ui/menu/CampaignAutoplay.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"
#include "ui/screens/UIRootController.h"
#include "ui/screens/UIShop.h"
#include "weapons/PetDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using namespace Wavecity;

class ShopScreen : public ::testing::Test {
protected:
    static constexpr int64_t kCoins = 5000;
    void SetUp() override {
        Engine::Log::SetMinLevel(Engine::LogLevel::Error);
        // A returning player with coins to spend.
        Open(1, 0);
    }
    void Open(int64_t playerLevel, int64_t cityCoins, bool bot = false) {
        session.reset();
        SavedData d;
        d.inventory.SetCount(SavedDataTUType::LEVEL_IDX, playerLevel);
        d.worldRewardsData.maxWorldIdx = int32_t(playerLevel); // the earlier worlds' rewards were granted
        d.inventory.SetCount(SavedDataTUType::CURRENCY, kCoins);
        d.inventory.SetCount(SavedDataTUType::CITY_CURRENCY, cityCoins);
        std::ofstream(saves.Path() / "save.json") << SavedDataToText(d);
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.autoplay = bot;
        o.runs = 1;
        session = std::make_unique<App::GameSession>(o);
        ASSERT_TRUE(session->Open());
        ASSERT_TRUE(session->Step());
        ASSERT_TRUE(Find<UIMainMenu>().IsShowing());
        // What the purse holds once the game is up (the idle income may have added to it).
        startCoins = CoinsOnDisk();
        ASSERT_GE(startCoins, kCoins);
    }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    template <typename T>
    T& Find() {
        return *session->GetScene().FindComponent<T>(true);
    }
    UIShop& Shop() { return Find<UIShop>(); }
    SavedData OnDisk() const { return TestSupport::SaveOnDisk(saves.Path()); }
    void Press(Engine::Key key) { TestSupport::Press(*session, key); }
    // Focuses a button and presses Enter on it, as a keyboard player taps.
    void Tap(Engine::ButtonWidget* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Find<UIRootController>().Focus().Focus(button)) << button->Path() << " takes no focus";
        Press(Engine::Key::Enter);
    }
    void OpenShop() {
        Tap(Find<UIMainNavBar>().Button("shop"));
        ASSERT_TRUE(Shop().IsShowing());
        ASSERT_FALSE(Find<UIMainMenu>().IsShowing());
    }
    const CustomizableSlot& SlotOf(const std::string& id) {
        const auto& slots = Shop().Slots();
        const auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.id == id; });
        EXPECT_NE(it, slots.end()) << id;
        return *it;
    }
    int64_t CoinsOnDisk() const { return OnDisk().inventory.GetCount(SavedDataTUType::CURRENCY); }

    int64_t startCoins = 0;
    TestSupport::TempDir saves;
    std::unique_ptr<App::GameSession> session;
};

TEST_F(ShopScreen, BuyingAndChoosingThroughTheScreenIsSavedAndEquipsTheNextRun) {
    OpenShop();
    EXPECT_EQ(Shop().CurrentPanel(), CustomizableKind::CK_PLAYER_SKIN);
    // Each tab opens on its current choice; a slot not owned only shows until it is bought.
    Tap(Shop().Button("tabPets"));
    ASSERT_EQ(Shop().CurrentPanel(), CustomizableKind::CK_PET);
    EXPECT_EQ(Shop().Picked(), "pup");
    Tap(Shop().SlotButton("beetle"));
    EXPECT_EQ(Shop().Picked(), "beetle");
    EXPECT_EQ(SlotOf("beetle").state, SlotState::SS_PURCHASABLE);
    EXPECT_EQ(OnDisk().petsData.currentId, "pup") << "picking an unowned pet does not equip it";
    EXPECT_TRUE(Shop().Showing("buy"));
    EXPECT_FALSE(Shop().Showing("apply"));
    const int64_t price = SlotOf("beetle").cost;
    ASSERT_GT(price, 0);

    Tap(Shop().Button("buy"));
    EXPECT_EQ(SlotOf("beetle").state, SlotState::SS_SELECTED);
    EXPECT_EQ(CoinsOnDisk(), startCoins - price);
    EXPECT_EQ(OnDisk().petsData.currentId, "beetle") << "what is bought is equipped and saved";
    EXPECT_FALSE(Shop().Showing("buy"));

    // An owned pet picked again is equipped at once; apply stays for owned ones not equipped.
    Tap(Shop().SlotButton("pup"));
    EXPECT_EQ(OnDisk().petsData.currentId, "pup");
    EXPECT_EQ(SlotOf("beetle").state, SlotState::SS_OWNED);
    Tap(Shop().SlotButton("beetle"));
    EXPECT_EQ(OnDisk().petsData.currentId, "beetle");

    // The shop reopens on the tab used last; the next run takes the pet along.
    Tap(Find<UIMainNavBar>().Button("main"));
    ASSERT_TRUE(Find<UIMainMenu>().IsShowing());
    EXPECT_FALSE(Shop().IsShowing());
    OpenShop();
    EXPECT_EQ(Shop().CurrentPanel(), CustomizableKind::CK_PET);
    EXPECT_EQ(Shop().Picked(), "beetle");
    Tap(Find<UIMainNavBar>().Button("main"));
    Tap(Find<UIMainMenu>().Button("start"));
    for (int i = 0; i < 5; ++i)
        session->Step();
    const CoreController& core = *session->Hud().core.Get();
    ASSERT_NE(core.PetDefinition(), nullptr);
    EXPECT_EQ(core.PetDefinition(), &session->Assets().Get<PetDef>("weapons/pets/beetle"));
}

TEST_F(ShopScreen, WhatIsLockedOrTooDearCannotBeBought) {
    // A skin still waiting for its world reward, and one beyond the purse.
    auto& skater =
        const_cast<PlayerSkinDef&>(session->Assets().Get<PlayerSkinDef>("customizables/skins/skater"));
    skater.unlocked = false;
    OpenShop();
    ASSERT_EQ(SlotOf("skater").state, SlotState::SS_LOCKED);
    Tap(Shop().SlotButton("skater"));
    EXPECT_EQ(Shop().Picked(), "skater");
    EXPECT_FALSE(Shop().Button("buy")->IsInteractable());
    EXPECT_FALSE(Shop().Purchase()) << "not even when asked directly";
    EXPECT_EQ(SlotOf("skater").state, SlotState::SS_LOCKED);
    EXPECT_EQ(CoinsOnDisk(), startCoins);
    EXPECT_EQ(OnDisk().playerSkins.currentId, "courier");

    // After two skins the purse no longer holds the dearest special attack.
    Tap(Shop().SlotButton("ranger"));
    Tap(Shop().Button("buy"));
    Tap(Shop().SlotButton("diver"));
    Tap(Shop().Button("buy"));
    const int64_t left = CoinsOnDisk();
    EXPECT_EQ(left, startCoins - SlotOf("ranger").cost - SlotOf("diver").cost);
    Tap(Shop().Button("tabAttacks"));
    ASSERT_LT(left, SlotOf("pack_call").cost);
    Tap(Shop().SlotButton("pack_call"));
    EXPECT_FALSE(SlotOf("pack_call").affordable);
    EXPECT_FALSE(Shop().Button("buy")->IsInteractable());
    EXPECT_FALSE(Shop().Purchase());
    EXPECT_EQ(CoinsOnDisk(), left);
    EXPECT_NE(OnDisk().specialAttacksData.currentId, "pack_call");
}

TEST_F(ShopScreen, MetaItemRowsUpgradeWithCoinsAndShowTheirLevel) {
    OpenShop();
    UIMetaItemsList& rows = Shop().MetaItems();
    ASSERT_FALSE(rows.Rows().empty());
    const std::string id = rows.Rows().front().item->AssetName();
    auto levelOnDisk = [&] {
        for (const MetaItemSavedData& item : OnDisk().metaItems.items)
            if (item.id == id) return item.level;
        return 0;
    };
    const int32_t before = levelOnDisk();
    Tap(rows.UpgradeButton(0));
    EXPECT_EQ(levelOnDisk(), before + 1);
    EXPECT_LT(CoinsOnDisk(), startCoins);
    auto* level = rows.Rows().front().widgets.Get<Engine::TextWidget>("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), "LVL " + std::to_string(before + 2));
}

TEST_F(ShopScreen, KeysMoveTheFocusOverTabsSlotsAndTheBar) {
    OpenShop();
    Engine::FocusNavigator& focus = Find<UIRootController>().Focus();
    EXPECT_EQ(focus.Focused(), Shop().Button("tabSkins")) << "the shop opens on its tab";
    std::vector<Engine::ButtonWidget*> seen;
    for (int i = 0; i < 30 && (seen.empty() || focus.Focused() != seen.front()); ++i) {
        seen.push_back(focus.Focused());
        Press(Engine::Key::Tab);
    }
    EXPECT_EQ(focus.Focused(), seen.front()) << "the steps came round";
    auto reached = [&](Engine::ButtonWidget* b) {
        return std::find(seen.begin(), seen.end(), b) != seen.end();
    };
    EXPECT_TRUE(reached(Shop().Button("tabPets")));
    EXPECT_TRUE(reached(Shop().SlotButton("diver")));
    EXPECT_TRUE(reached(Shop().Button("buy")) || !Shop().Showing("buy"));
    EXPECT_TRUE(reached(Shop().MetaItems().UpgradeButton(0)));
    EXPECT_TRUE(reached(Find<UIMainNavBar>().Button("main")));
    // Enter on a tab focused by the keys opens it; Escape goes back to the main menu.
    while (focus.Focused() != Shop().Button("tabAttacks"))
        Press(Engine::Key::Tab);
    Press(Engine::Key::Enter);
    EXPECT_EQ(Shop().CurrentPanel(), CustomizableKind::CK_SPECIAL_ATTACK);
    Press(Engine::Key::Escape);
    EXPECT_FALSE(Shop().IsShowing());
    EXPECT_TRUE(Find<UIMainMenu>().IsShowing());
}

TEST_F(ShopScreen, TheMainMenuOpensTheCityAndShowsTheMetaItemsOncePlayersProgress) {
    struct Case {
        int64_t playerLevel, cityCoins;
        bool badge, metaItems;
    };
    // The meta items wait until the player is past the first worlds or has built in the city; the
    // badge says the city coins can pay a building.
    for (const Case c : {Case{1, 0, false, false}, Case{2, 0, false, true}, Case{1, 100000, true, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.playerLevel << ", city coins " << c.cityCoins);
        Open(c.playerLevel, c.cityCoins);
        UIMainMenu& menu = Find<UIMainMenu>();
        EXPECT_FALSE(menu.Showing("city")) << "the city opens from the navigation bar";
        EXPECT_EQ(menu.Showing("metaItems"), c.metaItems);
        const size_t authored = session->App()->Meta()->Def().metaItems.metaItems.size();
        ASSERT_GT(authored, 0u);
        EXPECT_EQ(menu.MetaItems().Rows().size(), c.metaItems ? authored : 0u);
        Tap(Find<UIMainNavBar>().Button("city"));
        EXPECT_TRUE(Find<UICity>().IsOpen()) << "the navigation bar's city place opens the city";
        EXPECT_FALSE(menu.IsShowing());
        EXPECT_EQ(Find<UIMainNavBar>().current, UIMainNavBarButtonType::CITY) << "the bar marks the city";
        // Back on the menu with the city standing behind it.
        Press(Engine::Key::Escape);
        for (int i = 0; i < 3 && !Find<UICity>().RewardShowing(); ++i)
            session->Step();
        if (Find<UICity>().RewardShowing()) Press(Engine::Key::Enter);
        Press(Engine::Key::Escape);
        ASSERT_FALSE(Find<UICity>().IsOpen());
        ASSERT_TRUE(menu.IsShowing());
        EXPECT_EQ(menu.Showing("cityNotif"), c.badge);
        EXPECT_EQ(Find<UIMainNavBar>().current, UIMainNavBarButtonType::MAIN) << "and the menu again";
    }
}

TEST_F(ShopScreen, TheCoinCountersStayClearOfTheCitysButtons) {
    struct Window {
        int width, height;
    };
    for (const Window window : {Window{540, 960}, Window{960, 540}}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        Tap(Find<UIMainNavBar>().Button("city"));
        ASSERT_TRUE(Find<UICity>().IsOpen());
        // The window's size set after the frames, which lay the canvas out for the headless window.
        Engine::Canvas& canvas = session->Runner().UiCanvas();
        canvas.SetScreenSize(window.width, window.height);
        canvas.Layout();
        UIHud& wallet = *session->Hud().wallet.Get();
        for (const Engine::Widget* counter : {wallet.uiCoins.root, wallet.uiCityCoins.root}) {
            ASSERT_NE(counter, nullptr);
            EXPECT_TRUE(counter->IsVisible());
            const Engine::Rect at = counter->WorldBounds();
            for (const char* bind : {"nextCity", "previousCity", "upgrade", "back"}) {
                SCOPED_TRACE(bind);
                const Engine::ButtonWidget* button = Find<UICity>().Button(bind);
                ASSERT_NE(button, nullptr);
                const Engine::Rect other = button->WorldBounds();
                EXPECT_FALSE(at.min.x < other.max.x && other.min.x < at.max.x && at.min.y < other.max.y &&
                             other.min.y < at.max.y);
            }
        }
        Press(Engine::Key::Escape);
        if (Find<UICity>().RewardShowing()) Press(Engine::Key::Enter);
        if (Find<UICity>().IsOpen()) Press(Engine::Key::Escape);
        ASSERT_FALSE(Find<UICity>().IsOpen());
    }
}

TEST_F(ShopScreen, ThePreviewTurnsTheChosenCharacterAndPetInARenderTarget) {
    OpenShop();
    const ShopPreview& preview = Shop().Preview();
    ASSERT_TRUE(preview.IsBound()) << "the game's renderer gives the preview its target";
    ASSERT_TRUE(preview.Target().IsValid());
    auto* picture = dynamic_cast<Engine::ImageWidget*>(Shop().Bound("previewPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite, UIShop::kPreviewSprite) << "the shop's image shows the target";
    Engine::IRenderer& renderer = Engine::RenderSystem::Of(session->GetScene())->Renderer();
    auto skin = [&](const char* id) {
        return session->Assets().Get<PlayerSkinDef>(std::string("customizables/skins/") + id).prefab.Get();
    };
    auto pet = [&](const char* id) {
        return session->Assets().Get<PetDef>(std::string("weapons/pets/") + id).petPrefab.Get();
    };
    auto coveredTexels = [&] {
        const Engine::TextureData& t = renderer.Textures().Get(preview.Target());
        int covered = 0;
        for (size_t i = 3; i < t.pixels.size(); i += 4)
            covered += t.pixels[i] > 0;
        return covered;
    };

    struct Case {
        const char* tab;
        const char* slot; // picked in the grid; null: the tab's current choice
        const char* skin;
        const char* pet;
    };
    // The tab's own kind follows the grid, even for what is not owned; the other kind stays current.
    for (const Case c :
         {Case{"tabSkins", nullptr, "courier", "pup"}, Case{"tabSkins", "ranger", "ranger", "pup"},
          Case{"tabPets", "drone", "courier", "drone"}, Case{"tabAttacks", nullptr, "courier", "pup"}}) {
        SCOPED_TRACE(testing::Message() << c.tab << " " << (c.slot ? c.slot : "-"));
        Tap(Shop().Button(c.tab));
        if (c.slot) Tap(Shop().SlotButton(c.slot));
        EXPECT_EQ(preview.Character(), skin(c.skin));
        EXPECT_EQ(preview.Pet(), pet(c.pet));
        EXPECT_FALSE(preview.Model().Empty());
        EXPECT_GT(preview.LastTriangles(), 0);
        EXPECT_GT(coveredTexels(), 0) << "the null renderer draws the model's pixels";
    }

    // While the shop shows the pair turns and is drawn again; hidden, it costs no draws.
    const float turn = preview.Turn();
    const int draws = preview.Draws();
    for (int i = 0; i < 30; ++i)
        session->Step();
    EXPECT_GT(preview.Turn(), turn);
    EXPECT_GT(preview.Draws(), draws);
    EXPECT_LT(preview.Draws(), draws + 30) << "a picture per turned step, not per frame";
    Tap(Find<UIMainNavBar>().Button("main"));
    const int hiddenDraws = preview.Draws();
    for (int i = 0; i < 30; ++i)
        session->Step();
    EXPECT_EQ(preview.Draws(), hiddenDraws);
}

TEST_F(ShopScreen, TheCoinCountersStayInViewOverTheBackdrop) {
    struct Window {
        int width, height;
    };
    for (const Window window : {Window{540, 960}, Window{960, 540}}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        Engine::Canvas& canvas = session->Runner().UiCanvas();
        canvas.SetScreenSize(window.width, window.height);
        OpenShop();
        UIHud& wallet = *session->Hud().wallet.Get();
        canvas.Layout();
        Engine::Widget* coins = wallet.uiCoins.root;
        ASSERT_NE(coins, nullptr);
        EXPECT_TRUE(coins->IsVisible());
        // They count the purse, not the last run's winnings.
        for (int i = 0; i < 120; ++i)
            session->Step();
        ASSERT_NE(wallet.uiCoins.label, nullptr);
        EXPECT_EQ(wallet.uiCoins.label->Text(), wallet.uiCoins.Format(CoinsOnDisk()));
        // Drawn after the shop's layer, so over its backdrop, and clear of the preview and the rows
        // (the window's size set again: the frames lay the canvas out for the headless window).
        canvas.SetScreenSize(window.width, window.height);
        canvas.Layout();
        EXPECT_GT(coins->Parent()->Parent()->SiblingIndex(), Shop().Root()->Parent()->SiblingIndex());
        const Engine::Rect at = coins->WorldBounds();
        for (const char* bind : {"preview", "metaItems", "tabAttacks", "pickedName"}) {
            SCOPED_TRACE(bind);
            const Engine::Rect other = Shop().Bound(bind)->WorldBounds();
            const bool overlap = at.min.x < other.max.x && other.min.x < at.max.x && at.min.y < other.max.y &&
                                 other.min.y < at.max.y;
            EXPECT_FALSE(overlap);
        }
        Tap(Find<UIMainNavBar>().Button("main"));
    }
}

TEST_F(ShopScreen, TheCampaignBotShopsThroughTheShopsButtons) {
    struct Case {
        bool petsTabShown; // a person could reach the pets' tab
        bool beetleBought;
    };
    // The bot's cheapest purchase is the beetle; without a pets' tab on screen it cannot be bought,
    // as it could not be by a person.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.petsTabShown ? "with the pets' tab" : "without the pets' tab");
        Open(1, 0, true);
        Shop().Button("tabPets")->active = c.petsTabShown;
        CampaignAutoplay& bot = Find<CampaignAutoplay>();
        const CoreController& core = *session->Hud().core.Get();
        // The bot goes to the shop from the menu, spends, comes back and starts the run.
        for (int i = 0; i < 6000 && core.CurrentState() != &core.GS_STARTED; ++i)
            ASSERT_TRUE(session->Step());
        ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
        EXPECT_EQ(bot.shopVisits, 1);
        EXPECT_FALSE(Shop().IsShowing());
        const SavedData saved = OnDisk();
        const auto& pets = saved.petsData.customizablesList;
        const bool owned = std::any_of(pets.begin(), pets.end(),
                                       [](const auto& p) { return p.id == "beetle" && p.unlocked; });
        EXPECT_EQ(owned, c.beetleBought);
        EXPECT_EQ(saved.petsData.currentId, c.beetleBought ? "beetle" : "pup")
            << "what is bought is equipped";
        // Meta items were upgraded on their rows, and the coins the purse lost are the bot's count.
        int32_t levels = 0;
        for (const MetaItemSavedData& item : saved.metaItems.items)
            levels += item.level;
        EXPECT_GT(levels, 0);
        EXPECT_GT(bot.coinsSpentInShop, 0);
        EXPECT_EQ(saved.inventory.GetCount(SavedDataTUType::CURRENCY), startCoins - bot.coinsSpentInShop);
    }
}

} // namespace
