/*
 * Checks an inventory that pairs category-and-id identifiers with signed 64-bit counts. Rewards
 * and set counts create entries, which keep the order of their creation, while a lookup leaves the
 * list alone. Costs are taken whole or refused with the balance unchanged, and sums stop at the
 * ends of the range. The tests share no state: inventories are built locally, filled through the
 * writing calls and read back through the count, the presence check and the entry list.
 */
#include "meta/Inventory.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace Wavecity;

namespace {

// The two ends of the count range. Signed overflow is undefined in C++, so the tests start near
// these values to show that the arithmetic stops there.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Inventory, ReadingAnAbsentCountMakesNoEntry) {
    SavedDataInventory inventory;
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CURRENCY), 0);
    // The count alone proves little, since a lookup that inserted a default entry would also
    // return 0; the empty list tells the two apart.
    EXPECT_TRUE(inventory.Entries().empty());
}

TEST(Inventory, IdentifiersAreEqualByValue) {
    SavedDataInventory inventory;
    inventory.AddReward(SavedDataTUType::CURRENCY, 5);
    // Built anew, the same category and id find the shared identifier's entry.
    EXPECT_EQ(inventory.GetCount(SavedDataTUType(SavedDataTUCategory::CURRENCY, "")), 5);
    inventory.AddReward(SavedDataTU(SavedDataTUCategory::CURRENCY, "", 2));
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CURRENCY), 7);
    // Another id, even one differing only in case, is another entry.
    inventory.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, "Knight"), 1);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType(SavedDataTUCategory::SKIN, "knight")), 0);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType(SavedDataTUCategory::SKIN, "Knight")), 1);
    EXPECT_FALSE(SavedDataTUType::CURRENCY == SavedDataTUType::CITY_CURRENCY);
    EXPECT_TRUE(SavedDataTUType::LEVEL_IDX == SavedDataTUType(SavedDataTUCategory::PLAYER_LEVEL, ""));
}

TEST(Inventory, EntriesKeepTheOrderTheyWereMade) {
    SavedDataInventory inventory;
    inventory.SetCount(SavedDataTUType::LEVEL_IDX, 3);
    inventory.AddReward(SavedDataTUType::CURRENCY, 0); // a reward of 0 still makes the entry
    inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    ASSERT_EQ(inventory.Entries().size(), 2u);
    EXPECT_EQ(inventory.Entries()[0].first, SavedDataTUType::LEVEL_IDX);
    // The reward of 1 joins the 3 set earlier, and touching the entry again does not move it
    // behind the one made in between.
    EXPECT_EQ(inventory.Entries()[0].second, 4);
    EXPECT_EQ(inventory.Entries()[1].first, SavedDataTUType::CURRENCY);
    EXPECT_EQ(inventory.Entries()[1].second, 0);
}

TEST(Inventory, AddRewardsAddsEachUnitInOrder) {
    SavedDataInventory inventory;
    SavedDataTUList list;
    list.content = {SavedDataTU(SavedDataTUType::CITY_CURRENCY, 4), SavedDataTU(SavedDataTUType::CURRENCY, 9),
                    SavedDataTU(SavedDataTUType::CITY_CURRENCY, 1)};
    inventory.AddRewards(list);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CITY_CURRENCY), 5);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CURRENCY), 9);
    EXPECT_EQ(inventory.Entries()[0].first, SavedDataTUType::CITY_CURRENCY);
}

// Costs against a balance of coins (or no entry at all).
TEST(Inventory, CostsArePaidWholeOrNotAtAll) {
    struct Case {
        const char* name;
        // An absent entry and a balance of 0 both read as 0 through GetCount, so the table keeps
        // them apart and Contains is checked separately.
        std::optional<int64_t> balance; // none: no entry
        int64_t cost;
        bool affordable;
        std::optional<int64_t> after; // none: still no entry
    };
    // With an entry, a cost is affordable when it does not exceed the balance; without one, even
    // -4 is refused and only 0 passes. kMin has no positive counterpart in int64_t, so paying it
    // by negating first would overflow: 5 - kMin has to end at kMax.
    const Case cases[] = {
        {"zero cost, no entry", std::nullopt, 0, true, std::nullopt},
        {"zero cost, entry", 5, 0, true, 5},
        {"positive cost, no entry", std::nullopt, 1, false, std::nullopt},
        {"exact balance", 10, 10, true, 0},
        {"below balance", 10, 3, true, 7},
        {"above balance", 10, 11, false, 10},
        {"negative cost raises the balance", 10, -4, true, 14},
        {"negative cost, no entry", std::nullopt, -4, false, std::nullopt},
        {"negative cost saturates", kMax - 1, -10, true, kMax},
        {"the most negative cost saturates", 5, kMin, true, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedDataInventory inventory;
        if (c.balance) inventory.SetCount(SavedDataTUType::CURRENCY, *c.balance);
        SavedDataTU cost(SavedDataTUType::CURRENCY, c.cost);
        // Asked before the payment, because paying changes the answer: a balance of 10 covers a
        // cost of 10, but the 0 left afterwards would not.
        EXPECT_EQ(inventory.HasCost(cost), c.affordable);
        EXPECT_EQ(inventory.PayCost(cost), c.affordable);
        EXPECT_EQ(inventory.Contains(SavedDataTUType::CURRENCY), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(inventory.GetCount(SavedDataTUType::CURRENCY), *c.after);
        }
    }
}

TEST(Inventory, CountsSaturateInsteadOfWrapping) {
    SavedDataInventory inventory;
    inventory.SetCount(SavedDataTUType::CURRENCY, kMax - 5);
    inventory.AddReward(SavedDataTUType::CURRENCY, 100);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CURRENCY), kMax);
    inventory.SetCount(SavedDataTUType::CITY_CURRENCY, kMin + 5);
    inventory.AddReward(SavedDataTUType::CITY_CURRENCY, -100);
    EXPECT_EQ(inventory.GetCount(SavedDataTUType::CITY_CURRENCY), kMin);
    EXPECT_EQ(SaturatingSub(kMin, 1), kMin);
    EXPECT_EQ(SaturatingSub(kMax, -1), kMax);
    EXPECT_EQ(SaturatingAdd(-3, 5), 2);
}

} // namespace
