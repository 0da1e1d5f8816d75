/*
 * Exercises ItemsController with items built in memory instead of authored data. SetUnlockedItems
 * supplies the candidates, GetItemToAddPool narrows them by maximum level, required item and the
 * caller's filter, and GetItemsToShow draws distinct offers with a seeded random source, weighted
 * or not according to the "Items_Weight" feature. AddItem feeds back into this: it raises levels,
 * which change stats, weights and what may still be offered. The definitions are passed around by
 * address, so each test declares its Items before the controller and thereby keeps them alive
 * longer.
 */
#include "player/progress/ItemsController.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "player/progress/ItemDef.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/random/Random.h"

#include "support/GameWorld.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <set>

namespace {

using namespace Wavecity;

StatUpgrade Up(std::string type, float abs, StatUpgradeTarget target = StatUpgradeTarget::SUT_SELF,
               float percent = 0) {
    StatUpgrade u;
    u.type = std::move(type);
    u.target = target;
    u.addAbs = abs;
    // Given in whole percent: 50 turns a value of 10 into 15.
    u.addPercent = percent;
    return u;
}

// Items made in code: a name, a damage stat and levels of self upgrades.
struct Items {
    // Held by pointer so that the references returned by Make stay valid when the vector grows;
    // the tests keep several of them at once.
    std::vector<std::unique_ptr<ItemDef>> defs;
    // The default is one level without upgrades, not zero levels. Tests that need an item to stay
    // on offer after its first gain pass at least two.
    ItemDef& Make(std::string name, std::vector<std::vector<StatUpgrade>> levels = {{}},
                  bool infinite = false, float damages = 10) {
        auto d = std::make_unique<ItemDef>();
        d->itemName = std::move(name);
        d->selfBaseStats = {StatValue{"Damages", damages}};
        for (auto& l : levels)
            d->levels.push_back(ItemLevelDef{std::move(l)});
        d->infinite = infinite;
        defs.push_back(std::move(d));
        return *defs.back();
    }
};

TEST(Items, SecondGainLevelsTheSameHandlerUp) {
    Items items;
    ItemDef& self = items.Make("self", {{}, {}});
    ItemsController c;
    std::vector<std::string> events;
    auto a = c.onItemAdded.Subscribe(
        [&](ItemHandler& h) { events.push_back("added " + std::to_string(h.Level)); });
    auto u = c.onItemUpgraded.Subscribe(
        [&](ItemHandler& h) { events.push_back("up " + std::to_string(h.Level)); });
    ItemHandler& first = c.AddItem(self);
    ItemHandler& second = c.AddItem(self);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(c.OwnedItems().size(), 1u);
    // Levels count from 0: the gain that creates the handler gives level 0 and raises onItemAdded,
    // and the next gives level 1 and raises onItemUpgraded instead.
    EXPECT_EQ(second.Level, 1);
    EXPECT_THAT(events, ::testing::ElementsAre("added 0", "up 1"));
}

TEST(Items, LevelsApplyCumulativelyAndInfiniteItemsRepeatTheLast) {
    Items items;
    const std::vector<std::vector<StatUpgrade>> levels = {
        {Up("Damages", 1)}, {Up("Damages", 2)}, {Up("Damages", 3)}};
    ItemDef& capped = items.Make("capped", levels);
    ItemDef& endless = items.Make("endless", levels, true);
    ItemsController c;
    c.SetUnlockedItems(ItemList{&capped, &endless});
    std::vector<float> seen;
    // With a base of 10, the five gains add 1, 2, 3, 3 and 3, hence 11, 13, 16, 19 and 22.
    for (int i = 0; i < 5; ++i) {
        c.AddItem(endless);
        seen.push_back(c.GetItemHandler(endless)->Stats->GetValue("Damages"));
    }
    // A, then A+B, A+B+C, then C again at every further level.
    EXPECT_THAT(seen, ::testing::ElementsAre(11, 13, 16, 19, 22));
    // Three levels are used up by three gains, which leaves the item at index 2, its last.
    for (int i = 0; i < 3; ++i)
        c.AddItem(capped);
    EXPECT_TRUE(c.GetItemHandler(capped)->AtMax());
    EXPECT_FALSE(c.GetItemHandler(endless)->AtMax());
    EXPECT_THAT(c.GetItemToAddPool(), ::testing::ElementsAre(&endless))
        << "an item at its maximum is never offered";
}

TEST(Items, GlobalUpgradesReachEveryItemWithTheStat) {
    Items items;
    ItemDef& gun = items.Make("gun");
    // The upgrade is global, so it also reaches the item that carries it: 10 becomes 15 for the
    // gun and 2 becomes 3 for rage itself.
    ItemDef& rage = items.Make("rage", {{Up("Damages", 0, StatUpgradeTarget::SUT_GLOBAL, 50)}}, false, 2);
    ItemsController c;
    c.AddItem(gun);
    EXPECT_FLOAT_EQ(c.GetItemHandler(gun)->Stats->GetValue("Damages"), 10);
    int updates = 0;
    // Subscribed after the gun was gained, so the count covers only the recomputation caused by
    // gaining rage.
    auto s = c.GetItemHandler(gun)->Stats->onUpdate.Subscribe([&] { ++updates; });
    c.AddItem(rage);
    EXPECT_FLOAT_EQ(c.GetItemHandler(gun)->Stats->GetValue("Damages"), 15);
    EXPECT_FLOAT_EQ(c.GetItemHandler(rage)->Stats->GetValue("Damages"), 3);
    EXPECT_EQ(updates, 1) << "every owned item is recomputed after a gain";
}

TEST(Items, FinalWeightTable) {
    Items items;
    // Five levels leave room above level 3, the one the weights are checked at.
    ItemDef& item = items.Make("w", {{}, {}, {}, {}, {}});
    item.baseWeight = 10;
    ItemsDef def;
    def.itemOwnedAddWeight = 5;
    def.itemLevelAddWeight = 2;
    def.itemJustUnlockedAddWeight = 4;
    ItemsController c;
    c.SetDef(&def);
    EXPECT_EQ(c.GetItemFinalWeight(item), 10) << "not owned";
    for (int i = 0; i < 4; ++i)
        c.AddItem(item); // level 3
    // Base 10, plus 5 for being owned, plus 2 for each of 3 levels: 10 + 5 + 6 = 21.
    EXPECT_EQ(c.GetItemFinalWeight(item), 21);
    c.SetJustUnlockedItem(&item);
    // The just-unlocked bonus of 4 is added on top of the others: 21 + 4 = 25.
    EXPECT_EQ(c.GetItemFinalWeight(item), 25);
    // Clearing this drops all the additions together, so the weight falls back to the base 10
    // although the item is still owned and just unlocked.
    item.cumulWeight = false;
    EXPECT_EQ(c.GetItemFinalWeight(item), 10);
}

TEST(Items, PoolFiltersRequiredItemsAndTheCallersFilter) {
    Items items;
    ItemDef& base = items.Make("base", {{}, {}});
    ItemDef& upgrade = items.Make("upgrade");
    upgrade.required_item_to_appear = Engine::AssetRef<ItemDef>(&base);
    ItemDef& heal = items.Make("heal");
    // Shared with the controller rather than copied into it, so that the pop_back below is seen by
    // the next pool.
    auto unlocked = std::make_shared<ItemList>(ItemList{&base, &upgrade, &heal});
    ItemsController c;
    EXPECT_TRUE(c.GetItemToAddPool().empty()) << "nothing before the meta game sets the unlocked items";
    c.SetUnlockedItems(unlocked);
    bool hurt = false;
    // Returns true for items to keep. It captures hurt by reference, so flipping the flag changes
    // the result without building a new filter.
    const ItemFilter onlyHurtHeals = [&](const ItemDef& i) { return i.itemName != "heal" || hurt; };
    EXPECT_THAT(c.GetItemToAddPool(onlyHurtHeals), ::testing::ElementsAre(&base));
    hurt = true;
    EXPECT_THAT(c.GetItemToAddPool(onlyHurtHeals), ::testing::ElementsAre(&base, &heal));
    // Owning base admits upgrade, and base itself stays in the pool because it has a second level
    // left.
    c.AddItem(base);
    EXPECT_THAT(c.GetItemToAddPool(onlyHurtHeals), ::testing::ElementsAre(&base, &upgrade, &heal));
    unlocked->pop_back();
    EXPECT_THAT(c.GetItemToAddPool(), ::testing::ElementsAre(&base, &upgrade)) << "the list itself is kept";
}

// Offers with and without the weighted draw.
class ItemOffers : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The test parameter switches the weighted draw, so each TEST_P of this fixture runs once
        // with it and once without.
        def.features.push_back({"Items_Weight", GetParam(), {}});
        GameTest::AddFeatures(scene, def);
    }
    Toolkit::ABFeaturesDef def;
    Engine::Scene scene;
};

TEST_P(ItemOffers, DistinctItemsNeverMoreThanThePool) {
    Items items;
    ItemList all;
    for (int i = 0; i < 5; ++i)
        all.push_back(&items.Make("i" + std::to_string(i)));
    ItemsController c;
    c.SetUnlockedItems(all);
    Toolkit::Random random(5);
    std::map<const ItemDef*, int> firstSlot;
    for (int round = 0; round < 300; ++round) {
        ItemList offer = c.GetItemsToShow(random, 3);
        ASSERT_EQ(offer.size(), 3u);
        EXPECT_EQ(std::set<const ItemDef*>(offer.begin(), offer.end()).size(), 3u);
        // The map gains a key only when an item takes the first slot, so a size of 5 means that
        // each came first at least once.
        ++firstSlot[offer[0]];
    }
    EXPECT_EQ(firstSlot.size(), 5u) << "every item comes first at times";

    ItemsController small;
    small.SetUnlockedItems(ItemList{all[0], all[1]});
    // The pool limits the offer: asking for 3 out of 2 items gives 2, with no repeats to fill the
    // gap.
    EXPECT_EQ(small.GetItemsToShow(random, 3).size(), 2u);

    Engine::LogCapture log;
    ItemsController empty;
    EXPECT_TRUE(empty.GetItemsToShow(random, 3).empty());
    EXPECT_TRUE(
        log.Contains("Cannot open item shop : all items already at max level. ", Engine::LogLevel::Warning));
}

TEST_P(ItemOffers, SameSeedSameOffer) {
    Items items;
    ItemList all;
    for (int i = 0; i < 6; ++i)
        all.push_back(&items.Make("i" + std::to_string(i)));
    ItemsController c;
    c.SetUnlockedItems(all);
    // Two generators with the same seed advance separately, so neither call uses up the other's
    // numbers. The offers also have to leave the controller unchanged, or the second draw would
    // differ.
    Toolkit::Random a(11), b(11);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(c.GetItemsToShow(a, 3), c.GetItemsToShow(b, 3));
}

INSTANTIATE_TEST_SUITE_P(UniformAndWeighted, ItemOffers, ::testing::Bool());

TEST(ItemOffersWeighted, WeightsSteerTheDrawAndZeroWeightsNeverCome) {
    Toolkit::ABFeaturesDef def;
    def.features.push_back({"Items_Weight", true, {}});
    Engine::Scene scene;
    GameTest::AddFeatures(scene, def);
    Items items;
    ItemDef& heavy = items.Make("heavy");
    heavy.baseWeight = 9;
    ItemDef& light = items.Make("light");
    ItemDef& never = items.Make("never");
    never.baseWeight = 0;
    ItemsController c;
    // The light item stands first in the list, so heavy coming first is due to its weight and not
    // to its position.
    c.SetUnlockedItems(ItemList{&light, &heavy, &never});
    Toolkit::Random random(3);
    Engine::LogCapture log;
    int heavyFirst = 0;
    for (int i = 0; i < 400; ++i) {
        ItemList offer = c.GetItemsToShow(random, 3);
        ASSERT_EQ(offer.size(), 2u) << "an entry of weight 0 is never drawn";
        heavyFirst += offer[0] == &heavy;
    }
    // An even draw would put heavy first about 200 times in 400. The upper bound makes sure that
    // light still leads at times.
    EXPECT_GT(heavyFirst, 300);
    EXPECT_LT(heavyFirst, 400);
    EXPECT_TRUE(log.Contains("== Item 0 pool : == "));
    // Three were asked for but only two can be drawn, and the shortfall is logged as an error
    // while the shorter offer is still returned.
    EXPECT_TRUE(log.Contains("Not enough item in pool for target quantity", Engine::LogLevel::Error));
}

} // namespace
