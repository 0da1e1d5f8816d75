// Spawners fill placeholders with copies of templates: on creation, again on every reuse of a pooled
// object that holds them, and through a seeded recursive walk that must fill a level the same way
// every time.
#include "PoolFixture.h"

#include "engine/assets/Instantiate.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "toolkit/pooling/PrefabSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PoolingTest {
namespace {

using Engine::SceneObject;
using Toolkit::PooledObject;
using Toolkit::PoolsManager;
using Toolkit::PrefabPoolSpawner;
using Toolkit::PrefabSpawner;

// Keeps the shared random empty at both ends of each test. It is reached through a static call and
// outlives the fixture, so a seed left behind by one test would let spawners fill in the next one
// that expects them to wait.
class SpawnerTest : public PoolFixture {
protected:
    void SetUp() override {
        StartManager();
        PrefabPoolSpawner::SharedRandom().reset();
    }
    void TearDown() override { PrefabPoolSpawner::SharedRandom().reset(); }

    // Looks the spawner up by its common base, so it serves plain and pool spawners alike. Null
    // means that the spawner holds nothing. The slot itself must exist and carry a spawner,
    // because neither lookup is checked before it is dereferenced.
    static SceneObject* Held(SceneObject* holder, std::string_view slot = "Slot") {
        return holder->Find(slot)->GetComponent<Toolkit::GenericPrefabSpawner>()->instance.Get();
    }
};

TEST_F(SpawnerTest, APooledSpawnerRefillsOnReuseAndGivesItsChildBackOnRelease) {
    SceneObject* box = Take("box");
    SceneObject* gem = Held(box);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetTransform().Parent(), &box->Find("Slot")->GetTransform());
    EXPECT_TRUE(gem->ActiveSelf());

    PoolsManager::ReleaseObject(box);
    // The gem is returned to its pool and not destroyed, so the old pointer can still be read
    // here.
    EXPECT_FALSE(gem->GetComponent<PooledObject>()->Used()) << "the box's gem went back with it";
    EXPECT_EQ(box->Find("Slot")->GetTransform().ChildCount(), 0u);

    SceneObject* again = Take("box");
    // Getting the same box back proves that this is the reuse path. With a newly created box, the
    // checks below would only repeat the ones above.
    ASSERT_EQ(again, box);
    SceneObject* fresh = Held(again);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(fresh->GetTransform().Parent(), &again->Find("Slot")->GetTransform());
    // Exactly one child: a refill must not pile up on top of an earlier copy.
    EXPECT_EQ(again->Find("Slot")->GetTransform().ChildCount(), 1u);
}

TEST_F(SpawnerTest, ASpawnPlacesTheCopyAtTheSpawnersOrigin) {
    // Position, rotation and scale all differ from the defaults, so a copy that kept any of the
    // template's own values would fail one of the three checks below.
    folder.Write("templates/offset.json", R"({"name": "Offset", "position": [3, 0, 1], "rotation": [0, 45, 0],
        "scale": [2, 2, 2], "components": [{"type": "PooledObject"}]})");
    // The holder starts inactive so that the prefab can be assigned before the spawner wakes.
    // Activation then does the spawn, with no call to Spawn().
    SceneObject* holder = scene.CreateObject("Holder", dynamic, false);
    auto* spawner = holder->AddComponent<PrefabSpawner>();
    spawner->prefab = db.TemplateOf("offset");
    holder->SetActive(true);
    SceneObject* copy = spawner->instance.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Engine::Vector3::Zero());
    EXPECT_EQ(copy->GetTransform().LocalRotation(), Engine::Quaternion::Identity());
    EXPECT_EQ(copy->GetTransform().LocalScale(), Engine::Vector3::One());
}

TEST_F(SpawnerTest, ASpawnReplacesEveryChildOfTheSpawner) {
    SceneObject* holder = scene.CreateObject("Holder", dynamic, false);
    auto* spawner = holder->AddComponent<PrefabSpawner>();
    spawner->prefab = db.TemplateOf("gem");
    holder->SetActive(true);
    // The holder now has two children, the gem from activation and a crate the spawner knows
    // nothing about. Spawn() has to clear both: the old gem leaves at once, while the crate is
    // destroyed and stays attached until the frame ends.
    SceneObject* stray = PoolsManager::InstantiatePrefab(Template("crate"), holder);
    spawner->Spawn();
    EXPECT_TRUE(stray->IsDestroying());
    SceneObject* held = spawner->instance.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(held->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(holder->GetTransform().ChildCount(), 2u); // the new copy, and the crate until the frame ends
    Frame();
    EXPECT_EQ(holder->GetTransform().ChildCount(), 1u);
}

// ---- Pool spawners: seeded draws

class PoolSpawnerTest : public SpawnerTest {
protected:
    // Red and blue are pooled and green is not, so a fill mixes copies that return to a pool with
    // copies that are plain objects. The inactive "Off" child checks that the walk passes over
    // spawners that are switched off.
    void SetUp() override {
        SpawnerTest::SetUp();
        folder.Write("templates/red.json", R"({"name": "Red", "components": [{"type": "PooledObject"}]})");
        folder.Write("templates/blue.json", R"({"name": "Blue", "components": [{"type": "PooledObject"}]})");
        folder.Write("templates/green.json", R"({"name": "Green"})");
        folder.Write("templates/street.json", R"({"name": "Street", "children": [
            {"name": "A", "components": [{"type": "PrefabPoolSpawner", "prefabPool": [
                {"element": "red", "weight": 1}, {"element": "blue", "weight": 1}, {"element": "green", "weight": 2}]}]},
            {"name": "B", "components": [{"type": "PrefabPoolSpawner", "prefabPool": [
                {"element": "red", "weight": 3}, {"element": "blue", "weight": 1}]}]},
            {"name": "Off", "active": false, "components": [{"type": "PrefabPoolSpawner", "prefabPool": [
                {"element": "red", "weight": 1}]}]}]})");
    }

    // The names of what the street's spawners hold after a seeded fill of `count` streets.
    std::vector<std::string> Fill(int32_t seed, int count) {
        // Seeding once per fill, not once per street, lets the streets continue one sequence and
        // so differ from each other.
        PrefabPoolSpawner::SetSeed(seed);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            SceneObject* street = Engine::Instantiate(Template("street"), scene, dynamic, false);
            street->SetActive(true);
            PrefabPoolSpawner::RecursiveSpawn(street);
            for (const char* slot : {"A", "B"}) {
                SceneObject* held = Held(street, slot);
                // Only the part before the first underscore is kept, so "Red_x" counts as "Red"
                // and a suffix on a copy's name cannot upset the comparison. A name without an
                // underscore stays whole, since substr accepts npos as a length. An empty slot
                // adds "-", which keeps two entries per street.
                names.push_back(held ? held->Name().substr(0, held->Name().find('_')) : "-");
            }
            EXPECT_EQ(street->Find("Off")->GetTransform().ChildCount(), 0u) << "switched-off spawners wait";
        }
        return names;
    }
};

TEST_F(PoolSpawnerTest, WithoutASeedNothingIsSpawnedUntilTheRecursiveWalkSeedsIt) {
    SceneObject* street = Engine::Instantiate(Template("street"), scene, dynamic);
    EXPECT_EQ(Held(street, "A"), nullptr);
    PrefabPoolSpawner::RecursiveSpawn(street);
    EXPECT_TRUE(PrefabPoolSpawner::SharedRandom().has_value());
    EXPECT_NE(Held(street, "A"), nullptr);
    EXPECT_NE(Held(street, "B"), nullptr);
}

TEST_F(PoolSpawnerTest, EqualSeedsFillEqually) {
    const std::vector<std::string> first = Fill(1234, 6);
    PoolsManager::ReleaseAllPooledChildren(dynamic);
    // Destroy() leaves the child attached until Frame(), so the count does not shrink during the
    // loop and the rising index reaches each child. With immediate removal, it would skip every
    // second one.
    for (size_t i = 0; i < dynamic->GetTransform().ChildCount(); ++i)
        dynamic->GetTransform().GetChild(i)->Object().Destroy();
    Frame();
    // The pools now hold copies released from the first fill, so this also shows that the result
    // depends on the seed and not on what the pools contain.
    EXPECT_EQ(Fill(1234, 6), first);
    // The draws do vary: twelve slots over three templates are not all one.
    std::vector<std::string> distinct = first;
    // Sorting comes first because std::unique only drops equal neighbours.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 1u);
}

} // namespace
} // namespace PoolingTest
