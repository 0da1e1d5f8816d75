/*
 * Checks the authored JSON definitions and templates against rules the game's data has to keep.
 * The tests list ids from disk with IdsUnder and load them through the database made in SetUp, so
 * a newly added file is covered without a change here. For weapons, StatsRead gathers the stat
 * names used by a template and, through TemplateRefs, by the weapon templates it refers to; the
 * result is compared with the base stats of the item that grants the weapon.
 */
#include "support/GameWorld.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "gamecore/Pickup.h"
#include "player/progress/ItemDef.h"
#include "run/pickups/BuffPickup.h"
#include "run/pickups/PickupSpawner.h"
#include "stats/BuffDef.h"
#include "stats/StatNamesDef.h"
#include "stats/UpgradableStat.h"
#include "support/TestData.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace {

using namespace Wavecity;

// Ids of the JSON files under `folder` of the data folder ("defs/items" -> "items/...").
std::vector<std::string> IdsUnder(const std::string& kind, const std::string& folder) {
    std::vector<std::string> ids;
    const auto root = TestSupport::DataDir() / kind;
    // The iterator throws if the folder does not exist, so a misspelt name fails the test. An
    // existing but empty folder gives an empty list, and a loop over it checks nothing.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && e.path().extension() == ".json") {
            auto rel = std::filesystem::relative(e.path(), root).replace_extension("");
            // generic_string writes forward slashes on every platform, the form that ids have
            // throughout, as in "player/stat_names".
            ids.push_back(rel.generic_string());
        }
    // Directory iteration has no specified order; sorting keeps the order of checks and failure
    // messages stable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every template a tree refers to through its components' fields.
class TemplateRefs : public Engine::FieldVisitor {
public:
    std::vector<const Engine::ObjectTemplate*> found;
    TemplateRefs() : Engine::FieldVisitor(true) {}

protected:
    void OnTemplate(Engine::TemplateRef& t) override {
        // Unset references are skipped, so StatsRead can dereference whatever it finds here.
        if (t) found.push_back(t.Get());
    }
};

// The stats read by a template and by the templates it launches (projectiles, pets), by name.
void StatsRead(const Engine::ObjectTemplate& t, std::set<std::string>& stats, std::set<const void*>& seen) {
    // The address is recorded before the recursion, so templates that refer to each other in a
    // circle end the walk, and one reached by two paths is read once.
    if (!seen.insert(&t).second) return;
    std::vector<UpgradableStat*> readers;
    t.Root()->GetComponentsInChildren(readers, true);
    for (const UpgradableStat* r : readers)
        stats.insert(r->type);
    TemplateRefs refs;
    std::vector<Engine::Component*> components;
    t.Root()->GetComponentsInChildren(components, true);
    for (Engine::Component* c : components)
        c->VisitFields(refs);
    // Only ids that begin with "weapons/" and have no "/fx/" part are followed: "weapons/a" would
    // be, while "weapons/fx/a" and "pickups/coin" would not. Stats used by effects or pickups
    // therefore do not become demands on the item.
    for (const Engine::ObjectTemplate* inner : refs.found)
        if (inner->Id().rfind("weapons/", 0) == 0 && inner->Id().find("/fx/") == std::string::npos)
            StatsRead(*inner, stats, seen);
}

class AuthoredProgressData : public ::testing::Test {
protected:
    // The layer names and the game types are given to the database before the first asset, the
    // stat names, is loaded from it.
    void SetUp() override {
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
        db = std::make_unique<Engine::AssetDatabase>(TestSupport::DataDir());
        db->SetLayerNames(physics.get());
        GameTest::RegisterGameTypes(*db);
        names = &db->Get<StatNamesDef>("player/stat_names");
    }
    template <typename T>
    const T* Root(const Engine::ObjectTemplate& t) {
        // The result is null when the root object lacks the component, so callers assert on it or
        // use it as a test of the template's kind.
        return t.Root()->GetComponent<T>();
    }
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AssetDatabase> db;
    const StatNamesDef* names = nullptr;
};

TEST_F(AuthoredProgressData, ItemsRaiseKnownStatsOverSeveralLevels) {
    std::set<std::string> keys;
    for (const std::string& id : IdsUnder("defs", "items")) {
        SCOPED_TRACE(id);
        const ItemDef& item = db->Get<ItemDef>(id);
        EXPECT_FALSE(item.itemName.empty());
        EXPECT_TRUE(keys.insert(item.itemName).second) << "two items share a name key";
        EXPECT_FALSE(item.levels.empty());
        // A single level is enough for an infinite item because its last level is applied again at
        // each further gain.
        EXPECT_TRUE(item.levels.size() >= 2 || item.infinite) << "an item gives more than one gain";
        EXPECT_GE(item.baseWeight, 1);
        for (const StatValue& s : item.selfBaseStats)
            EXPECT_TRUE(names->Contains(s.type)) << s.type;
        for (const ItemLevelDef& level : item.levels) {
            // An item with a weapon may have a level without upgrades; for the others such a level
            // would be a wasted gain.
            EXPECT_FALSE(level.upgrades.empty() && !item.weaponPrefab) << "a level that changes nothing";
            for (const StatUpgrade& u : level.upgrades)
                EXPECT_TRUE(names->Contains(u.type)) << u.type;
        }
        // The requirement is optional, and a null reference skips this check.
        if (const ItemDef* required = item.required_item_to_appear.Get()) {
            EXPECT_NE(required, &item) << "an item that needs itself is never offered";
        }
    }
    EXPECT_TRUE(keys.count("heal")) << "the run offers the item named \"heal\" to hurt characters only";
}

TEST_F(AuthoredProgressData, WeaponItemsCarryEveryStatTheirWeaponReads) {
    // A stat the item lacks reads 0: a weapon would fire every frame or hit for nothing.
    int weapons = 0;
    for (const std::string& id : IdsUnder("defs", "items")) {
        const ItemDef& item = db->Get<ItemDef>(id);
        if (!item.weaponPrefab) continue;
        SCOPED_TRACE(id);
        ++weapons;
        std::set<std::string> read;
        // Made anew for each item, so a projectile shared by two weapons is counted for both.
        std::set<const void*> seen;
        StatsRead(*item.weaponPrefab, read, seen);
        EXPECT_FALSE(read.empty());
        for (const std::string& stat : read) {
            // Only the base stats count as carried; a stat that first appears in a level's
            // upgrades does not satisfy this.
            const bool carried = std::any_of(item.selfBaseStats.begin(), item.selfBaseStats.end(),
                                             [&](const StatValue& v) { return v.type == stat; });
            EXPECT_TRUE(carried) << stat;
        }
    }
    // Without this the test would pass even if no item had a weapon and nothing had been compared.
    EXPECT_GT(weapons, 0) << "some items add weapons";
}

TEST_F(AuthoredProgressData, EveryBuffHasItsOwnPickup) {
    std::set<BuffType> kinds;
    for (const std::string& id : IdsUnder("defs", "buffs")) {
        SCOPED_TRACE(id);
        const BuffDef& buff = db->Get<BuffDef>(id);
        kinds.insert(buff.type);
        EXPECT_GT(buff.duration, 0);
        EXPECT_GE(buff.lootRandomWeight, 1);
        // An assertion rather than an expectation, because the next line dereferences the prefab.
        // A failure here ends the whole test, so later buffs go unchecked.
        ASSERT_TRUE(buff.pickupPrefab);
        const BuffPickup* pickup = Root<BuffPickup>(*buff.pickupPrefab);
        ASSERT_NE(pickup, nullptr);
        // Compares addresses, so the pickup must refer to the very object the database returned
        // for this id; a buff with equal values would not do.
        EXPECT_EQ(pickup->buff.Get(), &buff);
    }
    // Counts kinds and not files: two definitions of the same kind add one entry.
    EXPECT_EQ(kinds.size(), 6u) << "one buff of every kind";
}

TEST_F(AuthoredProgressData, PickupTemplatesCanBeCaughtAndBurst) {
    for (const std::string& id : IdsUnder("templates", "pickups")) {
        SCOPED_TRACE(id);
        const Engine::ObjectTemplate& t = db->GetTemplate(id);
        // Spawner templates follow their own rules and skip the pickup checks below, since they
        // need not have a Pickup on their root.
        if (const auto* spawner = Root<PickupSpawner>(t)) {
            ASSERT_FALSE(spawner->pickupToSpawn.empty());
            for (const auto& entry : spawner->pickupToSpawn) {
                ASSERT_TRUE(entry.element.prefab);
                EXPECT_NE(Root<Pickup>(*entry.element.prefab), nullptr);
                EXPECT_LE(entry.element.contentQtyMin, entry.element.contentQtyMax);
                // Together with the line above this gives 1 <= min <= max, so an entry cannot ask
                // for zero content.
                EXPECT_GE(entry.element.contentQtyMin, 1);
            }
            continue;
        }
        const Pickup* p = Root<Pickup>(t);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(t.Root()->Layer(), db->Library().LayerIndex("Pickup"));
        const auto* area = Root<Engine::SphereCollider>(t);
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isTrigger);
        if (p->moveToTarget || p->allowAutoCatch) {
            EXPECT_GT(p->maxSpeed, 0) << "it flies to the character";
        }
        // A burst may release ordinary pickups but not another burst, which limits the chain to
        // one step.
        if (p->type == PickupType::PT_PICKUP_SPAWNER) {
            EXPECT_GE(p->spawnGroupSizeMax, 1);
            ASSERT_TRUE(p->toSpawn);
            const Pickup* inner = Root<Pickup>(*p->toSpawn);
            ASSERT_NE(inner, nullptr);
            EXPECT_NE(inner->type, PickupType::PT_PICKUP_SPAWNER) << "bursts end";
        }
    }
}

} // namespace
