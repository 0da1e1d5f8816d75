/*
 * Drives the customizables controllers, and the shop view over them, against a MetaWorld whose
 * definitions are given as JSON text before Start and fetched by id afterwards. The fixture keeps
 * one controller over four special attacks: its callbacks send payment to the world's inventory
 * and record what gets applied, so a test sets coins or save entries, calls the controller and
 * reads the save back. The weapon, shop and buff tests build their own world and controllers. A
 * restart of the application is played by world.Restart() followed by a new controller on the same
 * save.
 */
#include "meta/customizables/Customizables.h"
#include "meta/items/MetaDef.h"
#include "support/MetaWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wavecity;

namespace {

// The text in `extra` is pasted in just before the closing brace, so it has to bring its own
// leading comma, as in ", \"unlockAfterLevel\": 3". Nothing is escaped, so quotes in the arguments
// must already be valid JSON.
std::string Customizable(const char* type, int64_t cost, bool unlocked, const std::string& extra = "") {
    return std::string("{\"type\": \"") + type + "\", \"purchaseCost\": " + std::to_string(cost) +
           ", \"unlocked\": " + (unlocked ? "true" : "false") + ", \"thumbnail\": \"pic\"" + extra + "}";
}

// Four special attacks priced and unlocked in every way, one controller over them as the game makes it.
class SpecialAttacks : public ::testing::Test {
protected:
    // Definitions are registered before Start and looked up after it. The order of the id list
    // matters more than it seems: the tests name an attack by its index, 0 free and unlocked, 1
    // free but locked, 2 priced at 300, 3 priced at 500 and locked.
    void SetUp() override {
        world.Def("special/first", Customizable("SpecialAttackDef", 0, true));
        world.Def("special/free_locked", Customizable("SpecialAttackDef", 0, false));
        world.Def("special/priced", Customizable("SpecialAttackDef", 300, true));
        world.Def("special/priced_locked", Customizable("SpecialAttackDef", 500, false));
        world.Start();
        for (const char* id :
             {"special/first", "special/free_locked", "special/priced", "special/priced_locked"})
            defs.push_back(&world.Get<SpecialAttackDef>(id));
        Make();
    }
    // Kept apart from SetUp so that a test can call it again after world.Restart(). The inventory
    // pointer is read on each call and copied into the callbacks, so they hold no reference to the
    // local variable once Make has returned.
    void Make() {
        AppInventoryController* bank = world.inventory;
        // The trailing `const auto&` makes the first callback return the fixture's own vector;
        // without it the lambda would return a copy.
        controller = std::make_unique<SpecialAttacksController>(
            *world.saved, [this]() -> const auto& { return defs; },
            [](SavedData& d) -> SpecialAttacksController::Collection& { return d.specialAttacksData; },
            [this](const SpecialAttackDef& def) { applied.push_back(&def); },
            [bank](const SavedDataTU& cost) { return bank->PayCost(cost); },
            [bank](const SavedDataTU& cost) { return bank->HasCost(cost); });
    }
    const SpecialAttackDef& Def(size_t i) const { return *defs[i]; }

    // Members are destroyed in reverse order, so the controller goes first, while the world and
    // the two vectors its callbacks use still exist. Keep the controller last.
    MetaTest::MetaWorld world;
    std::vector<const SpecialAttackDef*> defs;
    // Grows by one with each call of the apply callback, which lets a test count applications as
    // well as see their order.
    std::vector<const SpecialAttackDef*> applied;
    std::unique_ptr<SpecialAttacksController> controller;
};

// The table amounts to two rules. A definition is unlocked by its own flag or by a reward, and it
// is owned if its entry says so or if it is unlocked and costs 0. Row three shows that the two
// answers are independent: a saved entry makes a locked attack owned while it still counts as
// locked.
TEST_F(SpecialAttacks, OwnershipFollowsPriceUnlockRewardAndEntry) {
    struct Case {
        size_t def;
        bool forceUnlock, entryOwned;
        bool unlocked, owned;
    } cases[] = {
        {0, false, false, true, true},   // free and unlocked: owned without anything saved
        {1, false, false, false, false}, // free but locked
        {1, false, true, false, true},   // free, locked, reached some other way
        {1, true, false, true, true},    // free and unlocked by a reward
        {2, false, false, true, false},  // priced: owned only once bought
        {2, false, true, true, true},
        {3, true, false, true, false}, // priced and unlocked by a reward: still to be bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DefName(Def(c.def)) + (c.forceUnlock ? " rewarded" : "") +
                     (c.entryOwned ? " saved" : ""));
        // Several rows use the same definition, so the collection is emptied first. The entry has
        // to be fetched after that, because a reference taken earlier would point into the
        // replaced data.
        world.Data().specialAttacksData = {};
        CustomizableDataBase& entry = controller->GetData(Def(c.def));
        entry.forceUnlock = c.forceUnlock;
        // The entry's `unlocked` field records ownership, not what IsUnlocked reports; setting it
        // for row three leaves IsUnlocked false.
        entry.unlocked = c.entryOwned;
        EXPECT_EQ(controller->IsUnlocked(Def(c.def)), c.unlocked);
        EXPECT_EQ(controller->IsOwned(Def(c.def)), c.owned);
        // Ownership can also be asked by name, which is the id without its folder: "special/first"
        // is asked for as "first". A name that matches no definition answers false.
        EXPECT_EQ(controller->IsOwned(DefName(Def(c.def))), c.owned);
    }
    EXPECT_FALSE(controller->IsOwned(std::string("no_such_attack")));
}

// Covers both sides of the price: 300 coins buy the 300 attack and leave 0, 450 leave 150, and 299
// buy nothing. For the locked attack 900 coins are not enough by themselves; after a reward
// unlocks it, 900 - 500 leaves 400 and it becomes owned.
TEST_F(SpecialAttacks, PurchasePaysExactlyTheCostOrChangesNothing) {
    struct Case {
        const char* name;
        size_t def;
        int64_t coins;
        bool rewarded;
        bool bought;
        int64_t coinsAfter;
    } cases[] = {
        {"exactly the price", 2, 300, false, true, 0},     {"more than the price", 2, 450, false, true, 150},
        {"one coin short", 2, 299, false, false, 299},     {"locked", 3, 900, false, false, 900},
        {"unlocked by a reward", 3, 900, true, true, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Data().specialAttacksData = {};
        world.SetCoins(c.coins);
        // Has to follow the reset above, which would wipe the reward's mark. CanPurchase is then
        // asked before Purchase, since buying changes both the coins and the ownership it depends
        // on.
        if (c.rewarded) controller->ForceUnlock(Def(c.def));
        EXPECT_EQ(controller->CanPurchase(Def(c.def)), c.bought);
        EXPECT_EQ(controller->Purchase(Def(c.def)), c.bought);
        EXPECT_EQ(world.Coins(), c.coinsAfter);
        EXPECT_EQ(controller->IsOwned(Def(c.def)), c.bought);
    }
}

TEST_F(SpecialAttacks, EverySaveOfAPurchaseHoldsTheCoinsPaidTogetherWithWhatTheyBought) {
    world.SetCoins(450);
    controller->GetData(Def(2)); // its entry exists before the purchase, as after a first look
    std::vector<std::pair<int64_t, bool>> written; // coins and ownership, as each save writes them
    // The handler reads coins and ownership at the moment of each save event, so a state between
    // paying and owning would be recorded if one were ever saved.
    world.saved->onStoredPlayerDataUpdated.Subscribe(
        world.saved, [this, &written] { written.emplace_back(world.Coins(), controller->IsOwned(Def(2))); });
    ASSERT_TRUE(controller->Purchase(Def(2)));
    // Without this the loop below would pass by checking nothing.
    ASSERT_FALSE(written.empty());
    // With 450 coins and a price of 300, just two pairs are consistent: 450 and not owned, or 150
    // and owned.
    for (const auto& [coins, owned] : written)
        EXPECT_TRUE((coins == 450 && !owned) || (coins == 150 && owned))
            << "a save with " << coins << " coins, owned " << owned
            << ": a game stopped there would have lost the coins or got it free";
}

TEST_F(SpecialAttacks, TheFirstLookAtANewSaveMakesTheFirstDefinitionOwnedAndCurrent) {
    int changed = 0;
    controller->onChanged.Subscribe(world.saved, [&changed] { ++changed; });
    EXPECT_EQ(controller->GetCurrent(), &Def(0));
    // The repeated call is deliberate: the counts below stay at one only if a settled choice is
    // neither applied nor announced again.
    EXPECT_EQ(controller->GetCurrent(), &Def(0));
    EXPECT_EQ(applied, std::vector<const SpecialAttackDef*>{&Def(0)}) << "applied once";
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(world.Data().specialAttacksData.currentId, "first");
    EXPECT_TRUE(controller->GetData(Def(0)).unlocked);

    // A choice naming a definition the game no longer has falls back to the first one, stored.
    world.Data().specialAttacksData.currentId = "removed_attack";
    EXPECT_EQ(controller->GetCurrent(), &Def(0));
    EXPECT_EQ(world.Data().specialAttacksData.currentId, "first");

    // A choice survives the next start of the application.
    controller->SetCurrentValue(Def(2));
    // The new controller has seen no choice, so Def(2) can only come from the save. The attack was
    // never bought in this test, which shows that SetCurrentValue does not itself ask for
    // ownership.
    world.Restart();
    Make();
    EXPECT_EQ(controller->GetCurrent(), &Def(2));

    // Test tools may force the choice; the saved one stays.
    controller->ForcedValue = &Def(1);
    // Def(1) is locked and not owned, yet it is returned, because a forced value goes ahead of the
    // saved choice without replacing it.
    EXPECT_EQ(controller->GetCurrent(), &Def(1));
    EXPECT_EQ(world.Data().specialAttacksData.currentId, "priced");
}

TEST(Weapons, EveryWonRunUnlocksTheWeaponsBelowThePlayerLevelAndOneAtIt) {
    MetaTest::MetaWorld world;
    world.Def("weapons/base", Customizable("WeaponDef", 0, true, ", \"unlockAfterLevel\": 0"));
    world.Def("weapons/three", Customizable("WeaponDef", 100, false, ", \"unlockAfterLevel\": 3"));
    world.Def("weapons/five_a", Customizable("WeaponDef", 100, false, ", \"unlockAfterLevel\": 5"));
    world.Def("weapons/five_b", Customizable("WeaponDef", 100, false, ", \"unlockAfterLevel\": 5"));
    world.Def("weapons/seven", Customizable("WeaponDef", 100, false, ", \"unlockAfterLevel\": 7"));
    world.Start();
    std::vector<const WeaponDef*> defs;
    for (const char* id :
         {"weapons/base", "weapons/three", "weapons/five_a", "weapons/five_b", "weapons/seven"})
        defs.push_back(&world.Get<WeaponDef>(id));
    // Both controllers in this test read `defs` by reference, so the vector has to outlive them.
    // The last three arguments can stay empty because weapons are gained here by level alone.
    WeaponController weapons(*world.saved, [&defs]() -> const auto& { return defs; }, {}, {}, {});
    auto owned = [&weapons] {
        std::vector<std::string> out;
        for (const WeaponDef* w : weapons.GetOwnedList())
            out.push_back(DefName(*w));
        return out;
    };
    EXPECT_EQ(owned(), std::vector<std::string>{"base"}) << "the first weapon is owned from the start";

    // The steps build on each other and must run in this order. At level 5 the first call takes
    // "three" silently and returns "five_a", the second returns "five_b" and the third finds
    // nothing left at that level. At 8, "seven" lies below the level, so it becomes owned but is
    // not returned as a reward.
    struct Step {
        int64_t playerLevel;
        const char* reward; // "" for none
        std::vector<std::string> owned;
    } steps[] = {
        {5, "five_a", {"base", "three", "five_a"}},
        {5, "five_b", {"base", "three", "five_a", "five_b"}},
        {5, "", {"base", "three", "five_a", "five_b"}},
        {8, "", {"base", "three", "five_a", "five_b", "seven"}}, // below the level: silent
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.playerLevel) + " " + s.reward);
        const WeaponDef* reward = weapons.TryUnlockWeapon(s.playerLevel);
        EXPECT_EQ(reward ? DefName(*reward) : "", s.reward);
        // The field is overwritten by each call, with null too, so it does not keep an earlier
        // reward.
        EXPECT_EQ(weapons.lastRewardWeapon, reward);
        EXPECT_EQ(owned(), s.owned);
    }
    // Reached weapons survive the next start.
    world.Restart();
    WeaponController again(*world.saved, [&defs]() -> const auto& { return defs; }, {}, {}, {});
    // All five are expected, which means that weapons gained silently are stored just like the
    // rewarded ones.
    EXPECT_EQ(again.GetOwnedList().size(), 5u);
}

// The shop's view of a kind: a state per slot, text keys, and buying and choosing through it.
TEST(Shop, SlotsShowEachDefinitionsStateAndBuyingOrChoosingMovesIt) {
    MetaTest::MetaWorld world;
    world.Def("skins/basic", Customizable("PlayerSkinDef", 0, true));
    // The capital letter is there on purpose: the slot id keeps it, while the text keys are in
    // lower case, "skin_fancy" and "skin_power_fancy".
    world.Def("skins/Fancy", Customizable("PlayerSkinDef", 200, true));
    world.Def("skins/hidden", Customizable("PlayerSkinDef", 200, false));
    world.Def("weapons/base", Customizable("WeaponDef", 0, true, ", \"unlockAfterLevel\": 0"));
    world.Def("weapons/far", Customizable("WeaponDef", 10, true, ", \"unlockAfterLevel\": 2"));
    world.Def("meta", R"({"type": "MetaDef", "playerSkins": ["skins/basic", "skins/Fancy", "skins/hidden"],
                          "weapons": ["weapons/base", "weapons/far"]})");
    world.Start();
    Customizables shop(
        *world.saved, *world.inventory, world.Get<MetaDef>("meta"), [] { return nullptr; },
        [] { return false; });
    // Lists the slots afresh on each call, so it shows the state after the latest action. The
    // `skins` vector below is a copy from before any purchase and does not change.
    auto states = [&shop](CustomizableKind kind) {
        std::vector<SlotState> out;
        for (const CustomizableSlot& s : shop.List(kind))
            out.push_back(s.state);
        return out;
    };
    using S = SlotState;
    const std::vector<CustomizableSlot> skins = shop.List(CustomizableKind::CK_PLAYER_SKIN);
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[1].id, "Fancy");
    EXPECT_EQ(skins[1].cost, 200);
    EXPECT_EQ(skins[1].thumbnail, "pic");
    EXPECT_EQ(skins[1].nameKey, "skin_fancy");
    EXPECT_EQ(skins[1].descriptionKey, "skin_power_fancy");
    EXPECT_FALSE(skins[1].affordable);
    // The first skin is selected although nobody chose it.
    EXPECT_EQ(states(CustomizableKind::CK_PLAYER_SKIN),
              (std::vector<S>{S::SS_SELECTED, S::SS_PURCHASABLE, S::SS_LOCKED}));

    EXPECT_FALSE(shop.Select(CustomizableKind::CK_PLAYER_SKIN, "Fancy")) << "not owned";
    EXPECT_FALSE(shop.Buy(CustomizableKind::CK_PLAYER_SKIN, "Fancy")) << "no coins";
    world.SetCoins(250);
    EXPECT_TRUE(shop.List(CustomizableKind::CK_PLAYER_SKIN)[1].affordable);
    // Tried while 250 coins would still cover the price of 200, so the refusal comes from the lock
    // and not from the money.
    EXPECT_FALSE(shop.Buy(CustomizableKind::CK_PLAYER_SKIN, "hidden"));
    EXPECT_TRUE(shop.Buy(CustomizableKind::CK_PLAYER_SKIN, "Fancy"));
    EXPECT_FALSE(shop.Buy(CustomizableKind::CK_PLAYER_SKIN, "Fancy")) << "owned already";
    // Of the purchases tried since the coins were set, one went through: 250 - 200 = 50.
    EXPECT_EQ(world.Coins(), 50);
    EXPECT_EQ(states(CustomizableKind::CK_PLAYER_SKIN),
              (std::vector<S>{S::SS_SELECTED, S::SS_OWNED, S::SS_LOCKED}));
    EXPECT_TRUE(shop.Select(CustomizableKind::CK_PLAYER_SKIN, "Fancy"));
    EXPECT_EQ(states(CustomizableKind::CK_PLAYER_SKIN),
              (std::vector<S>{S::SS_OWNED, S::SS_SELECTED, S::SS_LOCKED}));
    EXPECT_EQ(shop.SelectedId(CustomizableKind::CK_PLAYER_SKIN), "Fancy");
    EXPECT_EQ(shop.OwnedIds(CustomizableKind::CK_PLAYER_SKIN), (std::vector<std::string>{"basic", "Fancy"}));

    // Weapons are reached by level, never sold, even when priced and unlocked.
    const std::vector<CustomizableSlot> weapons = shop.List(CustomizableKind::CK_WEAPON);
    EXPECT_EQ(weapons[1].state, S::SS_LOCKED);
    EXPECT_EQ(weapons[1].unlockLevel, 2);
    EXPECT_EQ(weapons[1].nameKey, "weapon_far");
    // The 50 coins left would cover the price of 10, so the refusal does not come from the money.
    EXPECT_FALSE(shop.Buy(CustomizableKind::CK_WEAPON, "far"));
    EXPECT_EQ(world.Coins(), 50);
    // Neither of these weapons can be held (no arm item): none can be chosen for the hands.
    EXPECT_FALSE(shop.Select(CustomizableKind::CK_WEAPON, "base"));
}

// Buff ownership follows the level passed with each call: at 1 there is just "early", and at 2
// "late" joins it, since reaching the level is enough. With the collection off, both lists are
// empty whatever the level.
TEST(Buffs, OnlyWithTheCollectionOnDoTheyUnlockByLevelAndCarryOver) {
    MetaTest::MetaWorld world;
    world.Def("buffs/early", R"({"type": "BuffDef", "unlockAfterLevel": 0})");
    world.Def("buffs/late", R"({"type": "BuffDef", "unlockAfterLevel": 2})");
    world.Start();
    const BuffDef* early = &world.Get<BuffDef>("buffs/early");
    const BuffDef* late = &world.Get<BuffDef>("buffs/late");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "collection on" : "collection off");
        BuffsController buffs({early, late}, [on] { return on; });
        EXPECT_EQ(buffs.GetOwnedList(1),
                  on ? std::vector<const BuffDef*>{early} : std::vector<const BuffDef*>{});
        EXPECT_EQ(buffs.GetOwnedList(2).size(), on ? 2u : 0u);
        std::shared_ptr<PendingBuffData> run = buffs.PendingData(2);
        // The buff is added through the shared pointer handed out before, and the next PendingData
        // call has to find it there when the collection is on.
        run->pendingBuffs.push_back({early, 4});
        std::shared_ptr<PendingBuffData> next = buffs.PendingData(2);
        EXPECT_EQ(next->pendingBuffs.size(), on ? 1u : 0u) << "a running buff carries over only when on";
        EXPECT_EQ(next->availableBuffs.size(), on ? 2u : 0u);
        EXPECT_EQ(buffs.TryUnlockBuff(), nullptr);
    }
}

} // namespace
