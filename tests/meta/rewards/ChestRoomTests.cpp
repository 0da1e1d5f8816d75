/*
 * Follows chest keys from the kill that drops them to the chests they open. ChestRoomController
 * draws the drops, caps them for each run, banks caught keys in the save and decides whether the
 * room is shown. A ChestRoomVisit is then built over that controller, takes its openings from the
 * keys held, and pays a key and grants a reward as chests are opened. The tuning and the keys must
 * therefore be in place before the visit is created. RewardsWorld supplies the controller, the
 * definitions, the inventory and the save that the tests share.
 */
#include "meta/rewards/ChestRoomVisit.h"
#include "support/RewardsWorld.h"
#include "toolkit/random/Random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Wavecity;

namespace {

WinCurrenciesPoolElem Elem(int32_t amount, ChestRewardType type, int32_t weight) {
    CurrencyReward r;
    r.currencies = amount;
    r.type = type;
    r.thumbnail = type == ChestRewardType::CURRENCY ? "coin" : "city_coin";
    return WinCurrenciesPoolElem(r, weight);
}

// Draws `kills` kills of one run and says how many dropped a key.
int Drops(ChestRoomController& room, int kills) {
    // Asks for each kill even after a key has dropped, so a missing cap would show up as a larger
    // count.
    int keys = 0;
    for (int i = 0; i < kills; ++i)
        keys += room.ShouldSpawnKeyOnKill();
    return keys;
}

} // namespace

TEST(ChestRoomKeys, KillsDropAtMostTheRunsKeys) {
    struct Case {
        const char* what;
        bool featureOn;
        int32_t maxKeys;
        float chance;
        int expected;
    };
    // A chance of 1 makes each draw succeed and 0 makes it fail, so the expected counts are exact
    // whatever the random source gives. With 50 kills, a cap of 3 is what stops the sure drops.
    const Case cases[] = {
        {"switched off", false, 3, 1.0f, 0},   {"a sure drop stops at the run's keys", true, 3, 1.0f, 3},
        {"one key per run", true, 1, 1.0f, 1}, {"no keys per run", true, 0, 1.0f, 0},
        {"no chance", true, 3, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardsTest::RewardsWorld world(c.featureOn);
        world.chestDef.maxKeyPerLevel = c.maxKeys;
        world.chestDef.killSpawnKeyChance = c.chance;
        EXPECT_EQ(Drops(*world.chests, 50), c.expected);
        EXPECT_EQ(world.chests->currentGameKeyCount, c.expected);
        // The count belongs to one run. Without this reset the second batch of kills would drop
        // nothing.
        world.chests->NewGame(); // the next run drops again
        EXPECT_EQ(world.chests->currentGameKeyCount, 0);
        EXPECT_EQ(Drops(*world.chests, 50), c.expected);
    }
}

TEST(ChestRoomKeys, NoDrawIsMadeOnceTheRunsKeysDropped) {
    RewardsTest::RewardsWorld world;
    world.chestDef.maxKeyPerLevel = 1;
    world.chestDef.killSpawnKeyChance = 1;
    world.chests->random = std::make_unique<Toolkit::Random>(11);
    // Starts from the same seed as the controller's source. As long as both have made the same
    // draws, their next values agree, so a surplus draw in the controller shows up in the last
    // comparison.
    Toolkit::Random twin(11);
    ASSERT_TRUE(world.chests->ShouldSpawnKeyOnKill());
    twin.NextDouble(); // the one draw of the one key
    EXPECT_EQ(Drops(*world.chests, 20), 0);
    EXPECT_EQ(world.chests->random->Next(), twin.Next()) << "the kills after the key drew nothing";
}

TEST(ChestRoomKeys, CaughtKeysAreBankedAndOpenTheRoom) {
    struct Case {
        bool featureOn;
        int64_t caught;
        bool opens;
    };
    // With the feature off, caught keys are still announced and banked, but the room stays closed
    // even with 5 keys. With it on, 3 keys are enough and 2 are not.
    for (const Case& c :
         {Case{true, 2, false}, Case{true, 3, true}, Case{true, 5, true}, Case{false, 5, false}}) {
        SCOPED_TRACE(testing::Message() << "feature " << c.featureOn << ", keys " << c.caught);
        RewardsTest::RewardsWorld world(c.featureOn);
        int raised = 0;
        auto sub = world.chests->onWinChestKey.Subscribe(
            [&](int32_t count, Engine::SceneObject*) { raised += count; });
        for (int64_t i = 0; i < c.caught; ++i)
            world.chests->OnWinChestKey(1, nullptr);
        EXPECT_EQ(raised, c.caught);
        EXPECT_EQ(world.chests->GetChestKeysCount(), c.caught);
        EXPECT_EQ(world.chests->ShouldDisplayChestRoom(), c.opens);
        // Reloading replaces the data in memory, so the count below comes from the save.
        world.saved->LoadData();
        EXPECT_EQ(world.Keys(), c.caught) << "saved at once";
    }
}

TEST(ChestRoomKeys, PayingKeys) {
    RewardsTest::RewardsWorld world;
    world.chests->WinChestKey(2);
    EXPECT_TRUE(world.chests->PayChestRoomKey(0));
    EXPECT_TRUE(world.chests->PayChestRoomKey(-4));
    EXPECT_EQ(world.Keys(), 2) << "a cost of 0 or less takes nothing";
    // A payment is all or nothing: with 2 keys held, a cost of 3 fails and leaves both.
    EXPECT_FALSE(world.chests->PayChestRoomKey(3));
    EXPECT_EQ(world.Keys(), 2);
    EXPECT_TRUE(world.chests->PayChestRoomKey(2));
    EXPECT_EQ(world.Keys(), 0);
}

class ChestRoomVisitTest : public testing::Test {
protected:
    ChestRoomVisitTest() {
        world.chestDef.numberOfChests = 9;
        world.chestDef.nbrKeyForHaveChestRoom = 3;
        world.chestDef.gainedAttemptsOnRewardedAd = 3;
        world.chestDef.rewardsPool.currencyRewardUnlocks = {Elem(50, ChestRewardType::CURRENCY, 1),
                                                            Elem(40, ChestRewardType::CITY_CURRENCY, 1)};
    }
    RewardsTest::RewardsWorld world;
};

TEST_F(ChestRoomVisitTest, EveryKeyHeldOpensOneChest) {
    world.chests->WinChestKey(3);
    ChestRoomVisit visit(*world.chests);
    EXPECT_EQ(visit.OpeningsLeft(), 3);
    ASSERT_EQ(visit.Chests().size(), 9u);
    int64_t coins = 0, cityCoins = 0;
    // Opens chests out of order to show that any index may come first. The type of each reward is
    // left to chance, so the amounts are summed by type and compared with the inventory
    // afterwards.
    for (size_t i : {4u, 0u, 8u}) {
        const ChestRoomVisit::Chest* chest = visit.Open(i, nullptr);
        ASSERT_NE(chest, nullptr);
        EXPECT_TRUE(chest->revealed);
        (chest->reward.type == ChestRewardType::CURRENCY ? coins : cityCoins) += chest->reward.currencies;
        // The second try on the same chest must not use up an opening either, or the third chest
        // of the loop could not be opened.
        EXPECT_EQ(visit.Open(i, nullptr), nullptr) << "an open chest stays open";
    }
    EXPECT_EQ(visit.OpeningsLeft(), 0);
    EXPECT_TRUE(visit.Finished());
    EXPECT_EQ(visit.Open(1, nullptr), nullptr) << "no opening left";
    EXPECT_EQ(world.Keys(), 0) << "the visit spent every key";
    EXPECT_EQ(world.inventory->GetCurrencies(), coins);
    EXPECT_EQ(world.inventory->GetCityCurrencies(), cityCoins);
    EXPECT_EQ(coins + cityCoins > 0, true);
    EXPECT_EQ(visit.Opened(), 3);
    EXPECT_FALSE(world.chests->ShouldDisplayChestRoom()) << "the room opens again with new keys only";
}

TEST_F(ChestRoomVisitTest, AKeySpentElsewhereEndsTheOpenings) {
    world.chests->WinChestKey(3);
    ChestRoomVisit visit(*world.chests);
    // The visit already counted 3 openings when it was built. The first chest still opens, but
    // with no key left to pay, the openings drop to 0 at once instead of to 2.
    world.chests->PayChestRoomKey(3); // gone before the first chest
    ASSERT_NE(visit.Open(0, nullptr), nullptr);
    EXPECT_EQ(visit.OpeningsLeft(), 0);
    EXPECT_TRUE(visit.Finished());
}

TEST_F(ChestRoomVisitTest, TheVideoBuysMoreOpeningsOncePerVisit) {
    world.chests->WinChestKey(3);
    ChestRoomVisit visit(*world.chests);
    EXPECT_FALSE(visit.CanOfferMoreAttempts(true)) << "not while openings are left";
    // Uses up all 3 openings, because the offer is made only when none are left.
    for (size_t i = 0; i < 3; ++i)
        visit.Open(i, nullptr);
    EXPECT_FALSE(visit.CanOfferMoreAttempts(false)) << "not without a video";
    ASSERT_TRUE(visit.CanOfferMoreAttempts(true));
    int won = 0;
    auto sub =
        world.chests->onWinChestKey.Subscribe([&](int32_t count, Engine::SceneObject*) { won += count; });
    visit.GrantMoreAttempts(nullptr);
    EXPECT_EQ(won, 3);
    EXPECT_EQ(visit.OpeningsLeft(), 3);
    EXPECT_EQ(world.Keys(), 3) << "the keys are added, then spent by the openings";
    EXPECT_FALSE(visit.Finished());
    for (size_t i = 3; i < 6; ++i)
        EXPECT_NE(visit.Open(i, nullptr), nullptr);
    EXPECT_EQ(world.Keys(), 0);
    // Only 6 of the 9 chests are open here, so the refusal comes from the offer having been used
    // and not from a lack of chests.
    EXPECT_FALSE(visit.CanOfferMoreAttempts(true)) << "used once";
    visit.GrantMoreAttempts(nullptr);
    EXPECT_EQ(visit.OpeningsLeft(), 0);
}

// Five keys give more openings than the 2 chests can take. The visit must end on the chests alone,
// or the player would be stuck with openings that cannot be used.
TEST_F(ChestRoomVisitTest, MoreKeysThanChestsEndWhenEveryChestIsOpen) {
    world.chestDef.numberOfChests = 2;
    world.chests->WinChestKey(5);
    ChestRoomVisit visit(*world.chests);
    visit.Open(0, nullptr);
    visit.Open(1, nullptr);
    EXPECT_TRUE(visit.Finished()) << "nothing is left to open: the visit can be left";
    EXPECT_FALSE(visit.CanOfferMoreAttempts(true)) << "and more openings would open nothing";
    EXPECT_EQ(world.Keys(), 3) << "the keys left stay held";
}

TEST_F(ChestRoomVisitTest, ChestsDrawFromTheWeightedPool) {
    // Weights 3 : 1 : 0 — the last never comes; the pool's draw of 0 falls to the first entry, so the
    // first takes 4 of the 5 outcomes. The best-reward teaser follows its ratio.
    world.chestDef.rewardsPool.currencyRewardUnlocks = {Elem(10, ChestRewardType::CURRENCY, 3),
                                                        Elem(20, ChestRewardType::CITY_CURRENCY, 1),
                                                        Elem(30, ChestRewardType::CURRENCY, 0)};
    world.chestDef.rewardsPool.winBestRewardRatio = 0.25f;
    int tens = 0, twenties = 0, best = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const ChestRoomController::Reward r = world.chests->GetReward();
        ASSERT_NE(r.currencyReward.currencies, 30);
        tens += r.currencyReward.currencies == 10;
        twenties += r.currencyReward.currencies == 20;
        best += r.hasBestReward;
    }
    EXPECT_EQ(tens + twenties, draws);
    // The first entry takes draws 0 to 3 and the second takes 4, hence 4 / 5 = 0.8. Over 4000
    // draws the standard deviation is below 0.007, so a tolerance of 0.03 leaves more than four of
    // them.
    EXPECT_NEAR(double(tens) / draws, 0.8, 0.03);
    EXPECT_NEAR(double(best) / draws, 0.25, 0.03);
}
