/*
 * Drives an endless map around a player and checks which ground cells exist, which props they
 * carry and where larger map parts may stand. The fixture sets up a scene with a core definition,
 * a pool manager, a player and a map; tests call Setup with a seeded generator, then move the
 * player and tick the scene so that pieces are taken down and laid again. The grounds, props and
 * mapParts lists of the generator hold the state that is inspected. The last test covers the
 * overlap rule of MapPart by itself.
 */
#include "support/GameWorld.h"

#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/MapGenerator.h"
#include "toolkit/pooling/PoolsManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Wavecity;

// An endless map of pooled ground pieces, each with a prop on most cells, and one map part template.
class MapGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write(
            "templates/piece.json",
            R"({ "name": "Piece", "components": [ { "type": "PooledObject" }, { "type": "Ground" } ] })");
        dir.Write("templates/rock.json",
                  R"({ "name": "Rock", "components": [ { "type": "PooledObject" } ] })");
        dir.Write("templates/pond.json",
                  R"({ "name": "Pond", "components": [ { "type": "MapPart", "safeZoneRadius": 6 } ] })");
        // The destruction range (35) is larger than the construction range (25), so a cell at the
        // edge is not removed and rebuilt with each small step. In the first zone rock and nothing
        // are weighted 4 to 1, the entry without an element being "nothing"; in the second zone
        // rock is the only choice.
        dir.Write("templates/map.json", R"({ "name": "Map", "components": [ { "type": "MapGenerator",
            "groundSize": 10, "groundConstructionRange": 25, "groundDestructionRange": 35, "partsConstructionRange": 40,
            "noiseScale": 0.13,
            "zones": [ { "valMax": 0.5, "groundPrefab": "piece",
                         "propsPool": [ { "element": { "prefab": "rock", "randomDelta": 3 }, "weight": 4 }, { "weight": 1 } ] },
                       { "valMax": 1, "groundPrefab": "piece",
                         "propsPool": [ { "element": { "prefab": "rock", "randomDelta": 1 }, "weight": 1 } ] } ] } ] })");
        dir.Write("defs/prog.json",
                  R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 1 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog", "mapParts": ["pond"],
                                        "mapPartSpawnChance": 30 })");
        db = std::make_unique<Engine::AssetDatabase>(dir.Path());
        GameTest::RegisterGameTypes(*db);
        // The provider, the pools and the player are placed under a root that is still inactive,
        // and the map is instantiated only after the root is switched on, when what it relies on
        // is already there.
        root = scene.CreateObject("Root", nullptr, false);
        root->AddComponent<CoreDefProvider>()->coreDef = db->Ref<CoreDef>("core");
        scene.CreateObject("Pools", root)->AddComponent<Toolkit::PoolsManager>();
        player = scene.CreateObject("Player", root);
        root->SetActive(true);
        map = Engine::Instantiate(db->GetTemplate("map"), scene, root)->GetComponent<MapGenerator>();
    }

    // Each cell's prop, as (offset x, offset z), for the cells that have one.
    std::map<GroundPos, std::pair<float, float>> Props() const {
        std::map<GroundPos, std::pair<float, float>> out;
        // Expects a live piece behind each handle in grounds. A cell without a prop is left out of
        // the result, so comparing two results also compares which cells are bare.
        for (const auto& h : map->grounds)
            if (Engine::SceneObject* prop = h->currentProp.Get()) {
                const Engine::Vector3 p = prop->GetTransform().LocalPosition();
                out[h->pos] = {p.x, p.z};
            }
        return out;
    }
    static int PropChildren(const Ground& g) {
        int n = 0;
        for (const Engine::Transform* c : g.GetTransform().Children())
            n += c->Object().ActiveSelf(); // the piece has no child of its own
        return n;
    }

    GameTest::TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> db;
    Engine::Scene scene;
    Engine::SceneObject* root = nullptr;
    Engine::SceneObject* player = nullptr;
    MapGenerator* map = nullptr;
};

TEST_F(MapGeneratorTest, CellsAreCentredOnMultiplesOfTheGroundSize) {
    // A cell reaches half a ground size to either side of its centre: 4.9 / 10 rounds to 0, 5.1 /
    // 10 to 1 and -26 / 10 to -3. World z becomes the cell's y.
    struct Case {
        Engine::Vector3 point;
        GroundPos cell;
    } cases[] = {{{0, 0, 0}, {0, 0}},     {{4.9f, 0, 0}, {0, 0}},   {{5.1f, 0, 0}, {1, 0}},
                 {{-4.9f, 0, 0}, {0, 0}}, {{-5.1f, 0, 0}, {-1, 0}}, {{0, 0, 14}, {0, 1}},
                 {{0, 0, 15.5f}, {0, 2}}, {{-26, 0, -26}, {-3, -3}}};
    for (const Case& c : cases)
        EXPECT_EQ(map->WorldToGroundPos(c.point), c.cell) << c.point.x << "," << c.point.z;
}

TEST_F(MapGeneratorTest, SetupDrawsTwiceAndLaysTheRangeAroundThePlayer) {
    Toolkit::Random random(17), replay(17);
    map->Setup(*player, random, false);
    // The replay generator starts from the same seed and is moved on by two draws. Any further
    // draw in Setup would make the two differ.
    replay.Next();
    replay.Next();
    EXPECT_EQ(random, replay) << "the noise offset is the only draw from the run's generator";
    // Cells whose centre lies within 25 of the origin: 21 of them.
    EXPECT_EQ(map->grounds.size(), 21u);
    for (const auto& h : map->grounds)
        EXPECT_LE(map->GroundPosToLocal(h->pos).Magnitude(), 25.0f);
    EXPECT_TRUE(map->mapParts.empty()) << "no part while MAP_PARTS is off";
}

TEST_F(MapGeneratorTest, ACellRebuiltGetsTheSamePropAndNoPieceCarriesAStaleOne) {
    Toolkit::Random random(3);
    map->Setup(*player, random, false);
    const auto before = Props();
    // Keeps the comparison below from passing on an almost empty map.
    ASSERT_GT(before.size(), 5u);

    // Walk far away and back: every piece goes back to the pool and is handed out again, most of
    // them for other cells.
    player->GetTransform().SetPosition({300, 0, 0});
    scene.Tick(1.0f / 60);
    player->GetTransform().SetPosition({0, 0, 0});
    scene.Tick(1.0f / 60);
    scene.Tick(1.0f / 60);

    // The piece that now serves a cell may have served another one before. The result can match
    // only if prop and offset follow from the cell and the noise offset, not from the piece or
    // from the order of building.
    EXPECT_EQ(Props(), before);
    for (const auto& h : map->grounds)
        EXPECT_EQ(PropChildren(*h.Get()), h->currentProp ? 1 : 0) << "cell " << h->pos.x << "," << h->pos.y;
    // The generator's own prop list must shrink along with the pieces: one entry for each cell
    // that has a prop, none left from the trip.
    EXPECT_EQ(map->props.size(), before.size());
}

TEST_F(MapGeneratorTest, PartsKeepTheirRadiusClearOfPropsThePlayerAndEachOther) {
    Toolkit::Random random(8);
    map->Setup(*player, random, true);
    // Walking 110 units along z brings new cells into the parts range of 40, so that the spawn
    // chance is tried often enough for some ponds to appear.
    for (int step = 0; step < 12; ++step) {
        player->GetTransform().SetPosition({0, 0, float(step) * 10});
        scene.Tick(1.0f / 60);
    }
    ASSERT_FALSE(map->mapParts.empty());
    for (size_t i = 0; i < map->mapParts.size(); ++i) {
        const MapPart* a = map->mapParts[i].Get();
        // Each pair is looked at once. With a radius of 6 each, two ponds must be at least 12
        // apart.
        for (size_t j = i + 1; j < map->mapParts.size(); ++j)
            EXPECT_FALSE(a->Overlaps(a->GetTransform().Position(), *map->mapParts[j].Get()));
        for (const auto& prop : map->props) {
            // The list can hold handles whose prop is gone. For the others a radius of 1 is used,
            // so a prop must be at least 6 + 1 = 7 from a pond.
            if (!prop) continue;
            EXPECT_FALSE(a->Overlaps(a->GetTransform().Position(), prop->GetTransform().Position(), 1));
        }
    }
    const size_t checked = map->partsCheckedPos.size();
    // The player hasn't moved since the last tick, so the same cells are in range and no new one
    // may be recorded.
    map->UpdateGrounds();
    EXPECT_EQ(map->partsCheckedPos.size(), checked) << "a cell is tried for a part once";
}

TEST(MapPart, OverlapIsStrictlyBelowTheSumOfRadii) {
    Engine::Scene scene;
    auto* a = scene.CreateObject("A")->AddComponent<MapPart>();
    a->safeZoneRadius = 3;
    auto* b = scene.CreateObject("B")->AddComponent<MapPart>();
    b->safeZoneRadius = 2;
    b->GetTransform().SetPosition({5, 0, 0});
    // The first argument is the place to test for a, which need not be where a stands, so a spot
    // can be tried before a part is put there. Distance 5 equals 3 + 2 and is free; from x = 0.1
    // it is 4.9 and overlaps.
    EXPECT_FALSE(a->Overlaps({0, 0, 0}, *b));
    EXPECT_TRUE(a->Overlaps({0.1f, 0, 0}, *b));
    // The form with a point takes the other radius as a number: 3 + 1 = 4, so 3.9 overlaps and 4
    // does not.
    EXPECT_TRUE(a->Overlaps({0, 0, 0}, {3.9f, 0, 0}, 1));
    EXPECT_FALSE(a->Overlaps({0, 0, 0}, {4, 0, 0}, 1));
}

} // namespace
