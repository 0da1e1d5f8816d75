/*
 * Tests the upgrades of meta items, paid and by video, and the unlocking of core items by player
 * level. Definitions come from JSON text, and the controller gets its game time and rewarded video
 * through services that read the fixture's fields, so a test decides when time passes and when a
 * video ends. Levels are set straight in the saved item data, the controller is called, and coins,
 * levels and offers are compared. The ratio towards the next core item is checked on the
 * definition itself, with one world for each case.
 */
#include "meta/items/MetaDef.h"
#include "meta/items/MetaItemsController.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "support/MetaWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Wavecity;

namespace {

// An item with `levels` levels, each raising `stat` by one; unlocked from `unlockLevel`.
std::string Item(int levels, int unlockLevel = 0, bool infinite = false, bool global = false,
                 const char* stat = "Hp") {
    std::string json = R"({"type": "ItemDef", "itemName": "name", "unlockLevel": )" +
                       std::to_string(unlockLevel) + R"(, "infinite": )" + (infinite ? "true" : "false") +
                       R"(, "globalItem": )" + (global ? "true" : "false") + R"(, "levels": [)";
    // A comma goes before every entry but the first, which keeps the array valid for any number of
    // levels. Levels count from 0, so an item with three of them is at its last one at level 2.
    for (int i = 0; i < levels; ++i)
        json += std::string(i ? "," : "") + R"({"upgrades": [{"type": ")" + stat +
                R"(", "target": "SUT_GLOBAL", "addAbs": 1}]})";
    return json + "]}";
}

// Three meta items (three levels, five levels, infinite) and core items unlocking at 2, 5 and 8, with
// a clock and a rewarded video the test moves by hand.
class MetaItems : public ::testing::Test {
protected:
    void SetUp() override {
        world.Def("meta/three", Item(3));
        world.Def("meta/five", Item(5));
        world.Def("meta/endless", Item(1, 0, true, true, "Income"));
        world.Def("core/two", Item(1, 2));
        world.Def("core/five", Item(1, 5));
        world.Def("core/eight", Item(1, 8));
        // An upgrade costs 100 plus 50 for each level already held. The chance of 1 takes luck out
        // of the free offers, which leaves the player level of 2, the delay of 5 and the coins to
        // decide.
        world.Def("meta", R"({"type": "MetaDef", "metaItems": {
            "metaItems": ["meta/three", "meta/five", "meta/endless"],
            "coreItems": ["core/two", "core/five", "core/eight"],
            "baseUpgradeCost": 100, "incUpgradeCost": 50, "freeUpgradeMinStatLevelIdx": 0,
            "freeUpgradeChance": 1, "freeUpgradeMinPlayerLevel": 2, "freeUpgradeMinDelay": 5}})");
        world.Start();
        Make();
    }
    void Make() {
        MetaItemsServices services;
        // The services read the fixture's fields when they are called, so changing `now` or
        // `videoReady` takes effect without a new controller.
        services.gameTime = [this] { return now; };
        services.rewardedVideoReady = [this] { return videoReady; };
        // No video plays. The callback is kept until the test calls it, which leaves room for
        // coins to arrive in between.
        services.showRewardedVideo = [this](std::string_view placement, std::function<void(bool)> done) {
            placements.push_back(std::string(placement));
            pendingVideo = std::move(done);
        };
        // The fixed seed makes the random draws the same in each run. A call after Restart fetches
        // the definition again and starts from the saved levels.
        items =
            std::make_unique<MetaItemsController>(*world.inventory, *world.saved, Def().metaItems,
                                                  std::move(services), std::make_unique<Toolkit::Random>(7));
    }
    const MetaDef& Def() { return world.Get<MetaDef>("meta"); }
    const ItemDef& Get(const char* id) { return world.Get<ItemDef>(id); }
    // Writes the level into the item's saved data, with no cost and no check against the last
    // level.
    void SetLevel(const char* id, int32_t level) { items->GetItemData(Get(id)).level = level; }
    // Frames of the menu, `seconds` apart.
    void Wait(float seconds, int64_t playerLevel) {
        // Time moves first and then a single update follows, so even a long wait is one frame to
        // the controller.
        now += seconds;
        items->UpdateFreeUpgrade(playerLevel);
    }

    MetaTest::MetaWorld world;
    std::unique_ptr<MetaItemsController> items;
    float now = 0;
    bool videoReady = true;
    std::vector<std::string> placements;
    // Empty while no video is waiting for its end, which the tests use to see whether one was
    // asked for.
    std::function<void(bool)> pendingVideo;
};

// The cost is 100 + 50 * level, so level 3 costs 250 and level 40 costs 2100. The endless item has
// a single level in its definition but never reaches a maximum.
TEST_F(MetaItems, AnUpgradeCostsMoreWithEachLevelUpToTheLastLevel) {
    struct Case {
        const char* item;
        int32_t level;
        int64_t cost;
        bool atMax;
    } cases[] = {
        {"meta/three", 0, 100, false}, {"meta/three", 1, 150, false}, {"meta/three", 2, 200, true},
        {"meta/five", 3, 250, false},  {"meta/five", 4, 300, true},   {"meta/endless", 40, 2100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.level));
        SetLevel(c.item, c.level);
        EXPECT_EQ(items->GetUpgradeCost(Get(c.item)).count, c.cost);
        EXPECT_EQ(items->IsItemAtMax(Get(c.item)), c.atMax);
        // Tries one coin too few and then the exact price. Below its last level an item is either
        // affordable or open to a free offer, never both; at the last level it is neither.
        for (int64_t coins : {c.cost - 1, c.cost}) {
            world.SetCoins(coins);
            EXPECT_EQ(items->CanUpgradeItem(Get(c.item)), !c.atMax && coins >= c.cost) << coins << " coins";
            EXPECT_EQ(items->CanItemBeFree(Get(c.item)), !c.atMax && coins < c.cost) << coins << " coins";
        }
    }
}

TEST_F(MetaItems, APaidUpgradeTakesItsCostAndSurvivesARestart) {
    world.SetCoins(249);
    // From level 3 the next upgrade costs 250, so 249 coins are refused and left untouched, and
    // 260 leave 10.
    SetLevel("meta/five", 3);
    EXPECT_FALSE(items->UpgradeItem(Get("meta/five")));
    EXPECT_EQ(world.Coins(), 249);
    world.SetCoins(260);
    std::vector<const ItemDef*> updated;
    // Subscribed after the refused attempt, so the single expected call belongs to the paid
    // upgrade.
    items->onItemUpdated.Subscribe(world.saved, [&updated](const ItemDef& i) { updated.push_back(&i); });
    EXPECT_TRUE(items->UpgradeItem(Get("meta/five")));
    EXPECT_EQ(world.Coins(), 10);
    EXPECT_EQ(updated, std::vector<const ItemDef*>{&Get("meta/five")});
    EXPECT_FALSE(items->UpgradeItem(Get("meta/five"))) << "at its last level";
    EXPECT_FALSE(items->UpgradeItem(Get("core/two"))) << "not a meta item";

    world.Restart();
    Make();
    EXPECT_EQ(items->GetLevel(Get("meta/five")), 4);
    EXPECT_EQ(world.Coins(), 10);
}

TEST_F(MetaItems, EverySaveOfAnUpgradeHoldsTheCoinsPaidTogetherWithTheLevelBought) {
    world.SetCoins(260);
    SetLevel("meta/five", 3);
    std::vector<std::pair<int64_t, int32_t>> written; // coins and level, as each save writes them
    // Coins and level are read together inside each save event. From 260 coins at level 3 the
    // consistent pairs are that one and 10 coins at level 4.
    world.saved->onStoredPlayerDataUpdated.Subscribe(world.saved, [this, &written] {
        written.emplace_back(world.Coins(), items->GetLevel(Get("meta/five")));
    });
    ASSERT_TRUE(items->UpgradeItem(Get("meta/five")));
    ASSERT_FALSE(written.empty());
    for (const auto& [coins, level] : written)
        EXPECT_TRUE((coins == 260 && level == 3) || (coins == 10 && level == 4))
            << "a save with " << coins << " coins and level " << level
            << ": a game stopped there would have lost the coins or got the level free";
}

TEST_F(MetaItems, ARunIsGivenEachMetaItemOncePerLevelAndUnknownSavedItemsAreSkipped) {
    SetLevel("meta/three", 2);
    SetLevel("meta/five", 0);
    SetLevel("meta/endless", 3);
    // A saved name without a definition must add nothing: the total below is 2 + 0 + 3 = 5, not 9.
    world.Data().metaItems.items.push_back({"removed_item", 4});
    const MetaItemList all = items->GetAllMetaItems();
    EXPECT_EQ(std::count(all.begin(), all.end(), &Get("meta/three")), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), &Get("meta/five")), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), &Get("meta/endless")), 3);
    EXPECT_EQ(all.size(), 5u);
    // The global ones alone, at their level, for the idle income.
    const auto tmp = items->GetTmpItemController();
    // Of the three items only the endless one is marked global. Its saved level of 3 shows up as
    // Level 2, because the level of an owned item counts from 0.
    ASSERT_EQ(tmp->OwnedItems().size(), 1u);
    EXPECT_EQ(tmp->OwnedItems()[0]->Item, &Get("meta/endless"));
    EXPECT_EQ(tmp->OwnedItems()[0]->Level, 2);
}

// GetUnlockedItems collects all core items up to the level, whereas GetUnlockedItem answers only
// for an exact match: at 4 it finds nothing, and at 8 it gives "eight" without mentioning "five".
TEST_F(MetaItems, CoreItemsUnlockByPlayerLevelOrByAReward) {
    struct Case {
        int64_t playerLevel;
        std::vector<const char*> unlocked;
        const char* justUnlocked;
    } cases[] = {
        {0, {}, nullptr},
        {2, {"core/two"}, "core/two"},
        {4, {"core/two"}, nullptr},
        {8, {"core/two", "core/five", "core/eight"}, "core/eight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerLevel);
        MetaItemList expected;
        for (const char* id : c.unlocked)
            expected.push_back(&Get(id));
        EXPECT_EQ(items->GetUnlockedItems(c.playerLevel), expected);
        EXPECT_EQ(Def().GetUnlockedItem(c.playerLevel), c.justUnlocked ? &Get(c.justUnlocked) : nullptr);
    }
    items->ForceUnlockItem("eight");
    // The second call must not store the name twice. A forced item is then listed even at player
    // level 0.
    items->ForceUnlockItem("eight");
    EXPECT_EQ(world.Data().metaItems.forcedUnlockedCoreItems, std::vector<std::string>{"eight"});
    EXPECT_EQ(items->GetUnlockedItems(0), MetaItemList{&Get("core/eight")});
}

// The ratio is the player's progress from the previous unlock level, or 0 before the first, to the
// next one: level 4 between 2 and 5 gives 2/3. An item exactly at the player's level still counts
// as next, with a ratio of 1. When its level is 0 as well, the span is 0 and the answer has to be
// 1 and not a division by zero.
TEST(NextCoreItem, TheRatioRunsFromThePreviousUnlockLevelToTheNext) {
    struct Case {
        const char* name;
        std::vector<int> unlockLevels;
        int64_t playerLevel;
        int found; // index into unlockLevels, -1 for none
        float ratio;
    } cases[] = {
        {"between two unlocks", {2, 5, 8}, 4, 1, (4.f - 2) / (5 - 2)},
        {"before the first", {2, 5, 8}, 1, 0, 1.f / 2},
        {"exactly at one", {2, 5, 8}, 5, 1, 1.f},
        {"past the last", {2, 5, 8}, 9, -1, 0.f},
        {"ties go to the first", {3, 3}, 1, 0, 1.f / 3},
        {"an item at level 0 with the player at 0", {0, 4}, 0, 0, 1.f},
        {"no core items", {}, 0, -1, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaTest::MetaWorld world;
        std::string list;
        for (size_t i = 0; i < c.unlockLevels.size(); ++i) {
            // The id carries the index of the unlock level, so `found` leads straight back to the
            // expected definition.
            const std::string id = "core/i" + std::to_string(i);
            world.Def(id, Item(1, c.unlockLevels[i]));
            list += (i ? ", \"" : "\"") + id + "\"";
        }
        world.Def("meta", R"({"type": "MetaDef", "metaItems": {"coreItems": [)" + list + "]}}");
        world.Start();
        const auto [item, ratio] = world.Get<MetaDef>("meta").GetRatioForNextItemUnlock(c.playerLevel);
        EXPECT_EQ(item, c.found < 0 ? nullptr : &world.Get<ItemDef>("core/i" + std::to_string(c.found)));
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
}

TEST_F(MetaItems, FreeOffersComeAWhileAfterAChangeOnlyForWhatCannotBeAfforded) {
    world.SetCoins(
        120); // "three" at level 0 costs 100: affordable; "five" at 1 costs 150; "endless" at 2, 200
    SetLevel("meta/five", 1);
    SetLevel("meta/endless", 2);
    items->ResetDelayRefreshUpgrade();
    // Ten seconds exceed the delay of 5, so the player level alone holds the offers back.
    Wait(10, 1);
    EXPECT_TRUE(items->CurrentFreeUpgrades().empty()) << "below the player level of free offers";
    items->ResetDelayRefreshUpgrade(); // the menu shows again
    Wait(3, 2);
    EXPECT_TRUE(items->CurrentFreeUpgrades().empty()) << "not long enough after the change";
    videoReady = false;
    // Now 6 seconds have passed since the reset, and only the video is lacking. Once it is ready,
    // one short frame is enough, so the time already waited is not lost.
    Wait(3, 2);
    EXPECT_TRUE(items->CurrentFreeUpgrades().empty()) << "no video to show";
    videoReady = true;
    Wait(0.1f, 2);
    // "three" is left out because 120 coins cover its price of 100.
    EXPECT_EQ(items->CurrentFreeUpgrades(), (MetaItemList{&Get("meta/five"), &Get("meta/endless")}));
    EXPECT_TRUE(items->IsUpgradeFree(Get("meta/five")));
    EXPECT_FALSE(items->IsUpgradeFree(Get("meta/three")));

    // Enough coins for everything: the offers are withdrawn and no new draw is waited for.
    world.SetCoins(1000);
    Wait(0.1f, 2);
    EXPECT_TRUE(items->CurrentFreeUpgrades().empty());
    // Well past the delay there is still no offer, since 1000 coins cover each of the three
    // prices.
    Wait(10, 2);
    EXPECT_TRUE(items->CurrentFreeUpgrades().empty());
}

TEST_F(MetaItems, AFreeUpgradeNeverChargesEvenWhenTheOfferVanishedDuringItsVideo) {
    struct Case {
        const char* name;
        bool coinsArriveDuringVideo;
        bool completed;
        int32_t levelAfter;
    } cases[] = {
        {"watched to the end", false, true, 2},
        {"coins won while it played", true, true, 2},
        {"closed early", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLevel("meta/five", 1);
        SetLevel("meta/three", 2); // at max: never offered
        SetLevel("meta/endless", 0);
        world.SetCoins(100); // "endless" affordable, "five" (150) not
        // Starts the delay anew for each case; the 6 seconds after it exceed the 5 needed.
        items->ResetDelayRefreshUpgrade();
        Wait(6, 2);
        ASSERT_EQ(items->CurrentFreeUpgrades(), MetaItemList{&Get("meta/five")});
        // An optional tells a callback that never ran from one that reported false, as the case
        // closed early expects.
        std::optional<bool> result;
        items->TryUpgradeItem(Get("meta/five"), [&result](bool done) { result = done; });
        ASSERT_TRUE(pendingVideo);
        // The placement is "Free_" followed by the item's name, and Item() names every item
        // "name".
        EXPECT_EQ(placements.back(), "Free_name");
        if (c.coinsArriveDuringVideo) {
            world.SetCoins(400); // "five" becomes affordable: the offer is withdrawn
            Wait(0.1f, 2);
            EXPECT_TRUE(items->CurrentFreeUpgrades().empty());
        }
        // Taken after any coins arrived during the video, so the comparison below sees nothing but
        // what the upgrade itself takes.
        const int64_t coinsBefore = world.Coins();
        // Emptying the field before the call makes each callback run once, and the checks of
        // pendingVideo afterwards see only a newer request.
        std::exchange(pendingVideo, {})(c.completed);
        EXPECT_EQ(result, c.completed);
        EXPECT_EQ(items->GetLevel(Get("meta/five")), c.levelAfter);
        EXPECT_EQ(world.Coins(), coinsBefore) << "a free upgrade costs nothing";
        if (c.completed) {
            EXPECT_TRUE(items->CurrentFreeUpgrades().empty());
        }
    }
    // A paid upgrade needs no video.
    world.SetCoins(1000);
    std::optional<bool> paid;
    items->TryUpgradeItem(Get("meta/endless"), [&paid](bool done) { paid = done; });
    // The result is already there when TryUpgradeItem returns, since no video stands in between.
    // At level 0 the item costs 100, which leaves 900.
    EXPECT_EQ(paid, true);
    EXPECT_FALSE(pendingVideo);
    EXPECT_EQ(world.Coins(), 900);
}

} // namespace
