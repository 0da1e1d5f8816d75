/*
 * Checks how progress through the worlds turns into rewards that are granted once. CheckNewRewards
 * compares the saved world and progress with the new ones and keeps the result as pending;
 * ApplyPending then grants it, moves the saved progress on and clears it. Coins go to the
 * inventory, while unlocks go to callbacks or, for items without one, into the save. The fixture's
 * tests share one progression of three worlds and can edit it, because the controller reads it
 * through a reference.
 */
#include "gamecore/CoreDef.h"
#include "gamecore/defs/ProgressionDef.h"
#include "meta/rewards/WorldRewardsController.h"
#include "support/RewardsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Wavecity;

namespace {

WorldRewardUnitDef Coins(float ratio, int32_t qty) {
    WorldRewardUnitDef u;
    u.worldRatio = ratio;
    u.type = WorldRewardType::CURRENCY;
    u.qty = qty;
    return u;
}

WorldRewardUnitDef Unlock(float ratio, WorldRewardType type, std::string id) {
    WorldRewardUnitDef u;
    u.worldRatio = ratio;
    u.type = type;
    u.id = std::move(id);
    return u;
}

// Three worlds whose coin rewards tell where they come from: world w pays 100 × (w + 1) + a place
// number, so a list of amounts shows which rewards were found and in which order.
class WorldRewards : public testing::Test {
protected:
    WorldRewards() {
        for (int w = 0; w < 3; ++w) {
            LevelDef level;
            const int32_t base = 100 * (w + 1);
            level.rewards.rewards = {Coins(0.25f, base + 1), Coins(0.5f, base + 2), Coins(0.75f, base + 3)};
            progression.levels.push_back(level);
        }
        // Refers to the fixture's own progression, so the changes a test makes to its levels
        // afterwards are seen by the controller.
        core.progression = Engine::AssetRef<ProgressionDef>(&progression);
        rewards = std::make_unique<WorldRewardsController>(*world.saved, *world.inventory, core);
    }

    // Returns the amounts but also has a side effect: the check replaces what is pending, which is
    // why tests call it before ApplyPending even when they ignore the result.
    std::vector<int32_t> Found(int32_t worldIdx, float progress) {
        std::vector<int32_t> out;
        for (const WorldRewardUnitDef& r : rewards->CheckNewRewards(worldIdx, progress).rewards)
            out.push_back(r.qty);
        return out;
    }
    WorldRewardData& Saved() { return world.saved->GetSavedData().worldRewardsData; }

    RewardsTest::RewardsWorld world;
    ProgressionDef progression;
    CoreDef core;
    // Declared last and so destroyed first, before the save, inventory and definitions it was
    // built from.
    std::unique_ptr<WorldRewardsController> rewards;
};

} // namespace

TEST_F(WorldRewards, ACheckFindsTheRewardsPassedSinceTheSavedProgress) {
    struct Case {
        const char* what;
        int32_t savedWorld;
        float savedProgress;
        int32_t world;
        float progress;
        std::vector<int32_t> found;
    };
    // A reward is found when its ratio lies above the saved progress and at or below the new one:
    // from 0.5 to 1.0 only 103 is left. Going from world 0 at 0.4 to world 2 at 0.3 takes the rest
    // of world 0, all of world 1, and world 2 up to 0.3.
    const Case cases[] = {
        {"a new player halfway through world 0", 0, 0, 0, 0.5f, {101, 102}},
        {"the rest of world 0 later", 0, 0.5f, 0, 1.0f, {103}},
        {"two worlds on, in order", 0, 0.4f, 2, 0.3f, {102, 103, 201, 202, 203, 301}},
        {"a world below the saved one", 2, 0.1f, 1, 1.0f, {}},
        {"no progress beyond the saved one", 1, 0.5f, 1, 0.5f, {}},
        {"a world past the progression", 2, 1.0f, 5, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Saved() = {c.savedWorld, c.savedProgress};
        EXPECT_EQ(Found(c.world, c.progress), c.found);
        // A check that finds nothing still leaves something pending, with the world and progress
        // it was asked about.
        ASSERT_TRUE(rewards->Pending());
        EXPECT_EQ(rewards->Pending()->worldIdx, c.world);
        EXPECT_FLOAT_EQ(rewards->Pending()->progress, c.progress);
    }
}

TEST_F(WorldRewards, ARewardIsGrantedOnceAndTheProgressOnlyMovesOn) {
    Found(0, 0.5f);
    rewards->ApplyPending();
    EXPECT_EQ(world.inventory->GetCurrencies(), 101 + 102);
    EXPECT_EQ(Saved().maxWorldIdx, 0);
    EXPECT_FLOAT_EQ(Saved().maxWorldProgress, 0.5f);
    EXPECT_FALSE(rewards->Pending());

    // The same progress again finds nothing; applying without a check grants nothing.
    EXPECT_TRUE(Found(0, 0.5f).empty());
    // The first call applies the empty result of the check above, the second has nothing pending
    // at all.
    rewards->ApplyPending();
    rewards->ApplyPending();
    EXPECT_EQ(world.inventory->GetCurrencies(), 101 + 102);

    // The rewards of several worlds at once are all granted.
    Found(2, 0.5f);
    // Progress stands at world 0, 0.5, so this finds 103, then 201 to 203, then 301 and 302.
    ASSERT_EQ(rewards->Pending()->rewards.size(), 6u);
    rewards->ApplyPending();
    EXPECT_EQ(world.inventory->GetCurrencies(), 101 + 102 + 103 + 201 + 202 + 203 + 301 + 302);
    EXPECT_EQ(Saved().maxWorldIdx, 2);
    // What was granted is in the file.
    world.saved->LoadData();
    EXPECT_EQ(world.saved->GetSavedData().worldRewardsData.maxWorldIdx, 2);
}

TEST_F(WorldRewards, ARewardAtTheStartOfAWorldIsNeverGranted) {
    // The saved progress starts at 0 and a reward must lie beyond it, so a ratio of 0 is never
    // passed.
    progression.levels[0].rewards.rewards.insert(progression.levels[0].rewards.rewards.begin(),
                                                 Coins(0, 999));
    EXPECT_EQ(Found(0, 1.0f), (std::vector<int32_t>{101, 102, 103}));
}

TEST_F(WorldRewards, UnlocksReachTheirOwners) {
    progression.levels[1].rewards.rewards = {Unlock(0.5f, WorldRewardType::UNLOCK_ITEM, "armor"),
                                             Unlock(0.6f, WorldRewardType::UNLOCK_SKIN, "diver"),
                                             Unlock(0.7f, WorldRewardType::UNLOCK_SKIN, "nobody")};
    std::vector<std::string> skins;
    rewards->forceUnlockSkin = [&](const std::string& id) {
        skins.push_back(id);
        // Only one of the two skins is accepted. Both must still be asked for, and the refused one
        // must not turn into coins.
        return id == "diver";
    };
    // Starts at world 1 so that the coins of world 0 are not found and the inventory can be
    // expected to stay empty.
    Saved() = {1, 0};
    Found(1, 1.0f);
    rewards->ApplyPending();
    // Without an items owner, the core item's name is kept with the forced unlocks the items read.
    EXPECT_EQ(world.saved->GetSavedData().metaItems.forcedUnlockedCoreItems,
              std::vector<std::string>{"armor"});
    EXPECT_EQ(skins, (std::vector<std::string>{"diver", "nobody"}));
    EXPECT_EQ(world.inventory->GetCurrencies(), 0);

    std::vector<std::string> items;
    rewards->forceUnlockItem = [&](const std::string& id) { items.push_back(id); };
    // With a callback set, the item goes there. GiveReward grants directly, without a check or
    // anything pending.
    rewards->GiveReward(Unlock(1, WorldRewardType::UNLOCK_ITEM, "boots"));
    EXPECT_EQ(items, std::vector<std::string>{"boots"});
}

TEST_F(WorldRewards, TheWorldOfAnUnlockIsItsFirstInProgressionOrder) {
    progression.levels[1].rewards.rewards.push_back(Unlock(1, WorldRewardType::UNLOCK_SKIN, "diver"));
    progression.levels[2].rewards.rewards.push_back(Unlock(1, WorldRewardType::UNLOCK_SKIN, "diver"));
    // The result counts worlds from 1, so levels[1] gives 2, and 0 is free to mean that no world
    // holds this type and id.
    EXPECT_EQ(rewards->GetRewardWorld(WorldRewardType::UNLOCK_SKIN, "diver"), 2);
    EXPECT_EQ(rewards->GetRewardWorld(WorldRewardType::UNLOCK_ITEM, "diver"), 0);
    EXPECT_EQ(rewards->GetRewardWorld(WorldRewardType::UNLOCK_SKIN, "skater"), 0);
}
