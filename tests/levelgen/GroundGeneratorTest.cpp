/*
 * Builds small floors from rows of characters and checks which tiles, walls, finish parts and
 * world positions come out. The fixture writes JSON templates and definitions into a temporary
 * folder, opens an asset database on it and hangs a core definition on a root object; Build then
 * instantiates a section under that root and runs its Setup, after which tiles are looked up by
 * name. The later cache tests skip sections and work on a bare GroundGenerator, filling its tiles,
 * width and lenght by hand. In the character rows the last row is y = 0, so north is the first row
 * and +y.
 */
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundParts.h"
#include "levelgen/Section.h"
#include "levelgen/TransitionZone.h"

#include <gmock/gmock.h>

namespace {

using namespace Wavecity;

class GroundGeneratorTest : public ::testing::Test {
protected:
    // The files must be on disk before the database is opened on the folder, and the game types
    // are registered before the first definition is asked for.
    void SetUp() override {
        dir.Write("templates/tile.json", GameTest::kTileTemplate);
        dir.Write("templates/finish.json", GameTest::kFinishTemplate);
        dir.Write("defs/prog.json",
                  R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 1 } ] } ] })");
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog",
            "ground": { "tilesSize": 2, "tilePrefab": "tile", "finishPrefab": "finish" } })");
        db = std::make_unique<Engine::AssetDatabase>(dir.Path());
        GameTest::RegisterGameTypes(*db);
        // The root starts inactive so that the provider already holds its core definition when
        // SetActive(true) brings the hierarchy to life.
        root = scene.CreateObject("Root", nullptr, false);
        root->AddComponent<CoreDefProvider>()->coreDef = db->Ref<CoreDef>("core");
        root->SetActive(true);
    }

    // A section built from rows of characters (first row northernmost).
    Section* Build(std::string_view rows, bool openStart, bool createEnd, std::string_view name = "s",
                   float tileSize = 0) {
        // The name becomes both the file name and the template id. Tests that build more than one
        // section pass a different name each time, so that every section gets its own template.
        const std::string id = "sections/" + std::string(name);
        dir.Write("templates/" + id + ".json", GameTest::SectionTemplate(name, 0, rows));
        Engine::SceneObject* obj = Engine::Instantiate(db->GetTemplate(id), scene, root);
        Section* section = obj->GetComponent<Section>();
        // The size goes in between instantiation and Setup, so the floor is laid with it. The
        // default 0 leaves the choice to the core definition, whose tilesSize is 2 here.
        section->Ground()->tileSize = tileSize;
        section->Setup(&db->Get<CoreDef>("core"), true, openStart, createEnd);
        return section;
    }

    // Tiles are found by their object name, "Tile x,y". A cell without a tile gives null, which
    // some tests check for and others rule out before using the result.
    static Engine::SceneObject* TileAt(GroundGenerator& g, int x, int y) {
        return g.Object().Find("Tile " + std::to_string(x) + "," + std::to_string(y));
    }
    // Counts wall objects that are switched on, whether they block or not: a wall turned into a
    // trigger still counts. The tile must carry a GroundPrefab with its four colliders assigned,
    // as nothing is checked for null here.
    static int ActiveWalls(Engine::SceneObject& tile) {
        auto* p = tile.GetComponent<GroundPrefab>();
        int n = 0;
        for (auto* h : {&p->northCollider, &p->southCollider, &p->eastCollider, &p->westCollider})
            n += h->Get()->ActiveSelf() ? 1 : 0;
        return n;
    }

    // Declared before the database, so it is destroyed after it and the folder outlives the
    // database that was opened on it.
    GameTest::TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> db;
    Engine::Scene scene;
    Engine::SceneObject* root = nullptr;
};

// A wall stands only where a full cell has no full neighbour. In the 3 by 3 grid the corners have
// two such sides, the edge cells one and the centre none: 4 * 2 + 4 * 1 = 12, the perimeter of the
// square.
TEST_F(GroundGeneratorTest, FullGridWallsOnlyItsBorder) {
    GroundGenerator& g = *Build(R"("###", "###", "###")", false, false)->Ground();
    struct Case {
        int x, y, walls;
    } cases[] = {{1, 1, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2},
                 {1, 0, 1}, {0, 1, 1}, {2, 1, 1}, {1, 2, 1}};
    for (const Case& c : cases) {
        Engine::SceneObject* tile = TileAt(g, c.x, c.y);
        ASSERT_NE(tile, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(ActiveWalls(*tile), c.walls) << "tile " << c.x << "," << c.y;
    }
}

// The rows put the start at (1, 0) and the end at (1, 2). "Open" does not mean that the wall
// object is gone: it stays active and its collider becomes a trigger, so both the active flag and
// the trigger flag have to be checked.
TEST_F(GroundGeneratorTest, StartOpensBackwardsOnlyWhenAskedAndTheWayIntoTheEndIsOpen) {
    struct Case {
        bool openStart;
        bool southTrigger;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        // The two passes run in the same scene and database, hence a section name for each.
        GroundGenerator& g =
            *Build(R"("#E#", "###", "#S#")", c.openStart, true, c.openStart ? "open" : "closed")->Ground();
        auto* start = TileAt(g, 1, 0)->GetComponent<GroundPrefab>();
        EXPECT_TRUE(start->southCollider->ActiveSelf()) << "the border is walled";
        // Only the south side of the start depends on openStart. The west side must stay solid in
        // both cases.
        EXPECT_EQ(GroundParts::IsTrigger(*start->southCollider.Get()), c.southTrigger);
        EXPECT_FALSE(GroundParts::IsTrigger(*start->westCollider.Get()));
        auto* belowEnd = TileAt(g, 1, 1)->GetComponent<GroundPrefab>();
        EXPECT_TRUE(belowEnd->northCollider->ActiveSelf());
        EXPECT_TRUE(GroundParts::IsTrigger(*belowEnd->northCollider.Get()))
            << "the way into the end cell is open";
        // The cell to the west, (0, 1), has an ordinary cell to its north, so opening the way to
        // the end must not touch it.
        EXPECT_FALSE(
            GroundParts::IsTrigger(*TileAt(g, 0, 1)->GetComponent<GroundPrefab>()->northCollider.Get()));
    }
}

TEST_F(GroundGeneratorTest, TilesSitAtCellCentresScaledToTileSize) {
    // The empty character is in the northern row, so the missing tile is (1, 1), while (1, 0) is
    // the full cell to the right of the start.
    Section* s = Build(R"("#.", "S#")", false, false);
    s->GetTransform().SetPosition({10, 0, 0}); // moving the section afterwards carries the floor along
    GroundGenerator& g = *s->Ground();
    Engine::SceneObject* tile = TileAt(g, 1, 0);
    ASSERT_NE(tile, nullptr);
    // With tile size 2 the centre of cell (1, 0) is ((1 + 0.5) * 2, 0, (0 + 0.5) * 2) = (3, 0, 1),
    // and the section's move adds 10 to x.
    EXPECT_EQ(tile->GetTransform().Position(), Engine::Vector3(10 + 3, 0, 1));
    EXPECT_EQ(tile->GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
    EXPECT_EQ(TileAt(g, 1, 1), nullptr) << "an empty cell makes no tile";
    EXPECT_EQ(g.StartPos.Get(), TileAt(g, 0, 0));
}

// Only a size above zero on the generator counts. Both 0 and -1 give the 2 of the core definition,
// while 5 is used as it is.
TEST_F(GroundGeneratorTest, TileSizeFallsBackToTheCoreDefinition) {
    EXPECT_FLOAT_EQ(Build(R"("S")", false, false, "a", 0)->Ground()->TileSize(), 2);
    EXPECT_FLOAT_EQ(Build(R"("S")", false, false, "b", 5)->Ground()->TileSize(), 5);
    EXPECT_FLOAT_EQ(Build(R"("S")", false, false, "c", -1)->Ground()->TileSize(), 2);
}

// The end cell keeps its tile object, and EndPos points to it, but its graphic and its north and
// south walls are switched off. The finish is a separate object named "Finish", placed at the same
// spot, and the transition zone must be available from the generator.
TEST_F(GroundGeneratorTest, EndCellBecomesTheFinishWithItsZone) {
    GroundGenerator& g = *Build(R"(".E.", "###", ".S.")", true, true)->Ground();
    Engine::SceneObject* end = TileAt(g, 1, 2);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(g.EndPos.Get(), end);
    auto* endParts = end->GetComponent<GroundPrefab>();
    EXPECT_FALSE(endParts->graphic->ActiveSelf());
    EXPECT_FALSE(endParts->northCollider->ActiveSelf());
    EXPECT_FALSE(endParts->southCollider->ActiveSelf());
    ASSERT_NE(g.GetTransitionZone(), nullptr);
    Engine::SceneObject* finish = g.Object().Find("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->GetTransform().Position(), end->GetTransform().Position());

    // The cell south of the end keeps its north wall up (the end is not walkable floor).
    EXPECT_TRUE(TileAt(g, 1, 1)->GetComponent<GroundPrefab>()->northCollider->ActiveSelf());
}

TEST_F(GroundGeneratorTest, EndCellKeepsItsSideWallsSolidWhenItsLookGoes) {
    // The game's tile draws its walls: hiding the end cell's looks must not take its side walls, which
    // hold the finish between them.
    dir.Write("templates/tile.json", R"({
      "name": "Tile",
      "components": [ { "type": "GroundPrefab", "northCollider": "North", "southCollider": "South",
                        "eastCollider": "East", "westCollider": "West", "graphic": "Graphic" } ],
      "children": [
        { "name": "North", "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "box" } ] },
        { "name": "South", "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "box" } ] },
        { "name": "East", "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "box" } ] },
        { "name": "West", "components": [ { "type": "BoxCollider" }, { "type": "MeshRenderer", "mesh": "box" } ] },
        { "name": "Graphic", "components": [ { "type": "MeshRenderer", "mesh": "box" } ] },
        { "name": "Lamp", "components": [ { "type": "MeshRenderer", "mesh": "box" } ] } ]
    })");
    // A fresh database is opened so that the new tile template is the one used, and the types are
    // registered again because registration belongs to one database. The provider's reference came
    // from the replaced database, so it has to be taken anew before Build runs.
    db = std::make_unique<Engine::AssetDatabase>(dir.Path());
    GameTest::RegisterGameTypes(*db);
    root->GetComponent<CoreDefProvider>()->coreDef = db->Ref<CoreDef>("core");

    GroundGenerator& g = *Build(R"(".E.", "###", ".S.")", true, true, "drawn")->Ground();
    Engine::SceneObject* end = TileAt(g, 1, 2);
    ASSERT_NE(end, nullptr);
    // Hiding works per part. A wall has both a collider and a mesh, so its object stays active and
    // solid and only the renderer is hidden.
    for (const char* side : {"East", "West"}) {
        Engine::SceneObject* wall = end->Find(side);
        ASSERT_NE(wall, nullptr);
        EXPECT_TRUE(wall->ActiveSelf()) << side << " wall keeps its collider";
        EXPECT_FALSE(GroundParts::IsTrigger(*wall)) << side;
        EXPECT_FALSE(wall->GetComponent<Engine::MeshRenderer>()->IsVisible()) << side << " wall is not drawn";
    }
    // The lamp has a mesh and no collider, so the whole object can go inactive without changing
    // what blocks the way.
    EXPECT_FALSE(end->Find("Lamp")->ActiveSelf()) << "a part with nothing but looks is switched off";
    EXPECT_TRUE(TileAt(g, 1, 1)->Find("East")->GetComponent<Engine::MeshRenderer>()->IsVisible())
        << "other tiles keep their looks";
}

// An 'E' in the layout is not enough to get a finish: with createEnd false the cell (0, 1) keeps
// its graphic, and there is neither a transition zone nor a "Finish" object.
TEST_F(GroundGeneratorTest, WithoutCreateEndTheEndIsAPlainTile) {
    GroundGenerator& g = *Build(R"("E", "S")", false, false)->Ground();
    EXPECT_EQ(g.GetTransitionZone(), nullptr);
    EXPECT_EQ(g.Object().Find("Finish"), nullptr);
    EXPECT_TRUE(TileAt(g, 0, 1)->GetComponent<GroundPrefab>()->graphic->ActiveSelf());
}

TEST_F(GroundGeneratorTest, ValidWorldPositionsSkipTheEndAndFollowTheTransform) {
    Section* s = Build(R"("E", "#", "S")", false, true);
    GroundGenerator& g = *s->Ground();
    // The turn is made after the floor was built, so the positions must be worked out from the
    // current transform and not from values stored during Setup.
    g.GetTransform().SetLocalEulerAngles({0, 90, 0});
    const auto points = g.GetValidTileWorldPositions();
    ASSERT_EQ(points.size(), 2u);
    // Cell (0, 0) has local centre (1, 0, 1); turned a quarter about y it lands at (1, 0, -1).
    EXPECT_NEAR(points[0].x, 1, 1e-5);
    EXPECT_NEAR(points[0].z, -1, 1e-5);
    // Cell (0, 1) has local centre (1, 0, 3). A quarter turn about y maps (x, z) to (z, -x), which
    // gives (3, 0, -1).
    EXPECT_NEAR(points[1].x, 3, 1e-5);
    EXPECT_NEAR(points[1].z, -1, 1e-5);
    // The end cell (0, 2) is left out of the world positions only. It still counts as a valid
    // ground tile, hence 3 here against 2 points above.
    EXPECT_EQ(g.GetValidGroundTiles().size(), 3u);
}

TEST_F(GroundGeneratorTest, LayoutIsSavedColumnByColumn) {
    GroundGenerator g;
    // Rows are read from the bottom up and stored by x first, then y: (0, 0) is 'S', (0, 1) is
    // '#', (1, 1) is 'E'. The '.' at (1, 0) leaves no entry, so 4 cells give 3 tiles.
    g.layout = {"#E", "S."};
    ASSERT_TRUE(g.ApplyLayout());
    EXPECT_EQ(g.width, 2);
    EXPECT_EQ(g.lenght, 2);
    ASSERT_EQ(g.tiles.size(), 3u);
    EXPECT_EQ(g.tiles[0].Pos(), (TilePos{0, 0}));
    EXPECT_EQ(g.tiles[0].type, TileType::START);
    EXPECT_EQ(g.tiles[1].Pos(), (TilePos{0, 1}));
    EXPECT_EQ(g.tiles[2].Pos(), (TilePos{1, 1}));
    EXPECT_EQ(g.tiles[2].type, TileType::END);

    // The capture has to exist before ApplyLayout runs, or the error for '?' would not be
    // recorded.
    Engine::LogCapture log;
    GroundGenerator bad;
    bad.layout = {"#?"};
    EXPECT_FALSE(bad.ApplyLayout());
    EXPECT_TRUE(log.Contains("unknown ground character", Engine::LogLevel::Error));
}

// SetTile answers whether it changed something, so filling a full cell or a cell beyond the width
// gives false. SaveCache writes the full cells back to tiles: one entry out of the 9 cells.
TEST(GroundGeneratorCache, SaveCacheKeepsTheOneTileSet) {
    GroundGenerator g;
    g.width = 3;
    g.lenght = 3;
    EXPECT_TRUE(g.SetTile({2, 1}, true));
    EXPECT_FALSE(g.SetTile({2, 1}, true)) << "already full";
    EXPECT_FALSE(g.SetTile({5, 1}, true)) << "outside the cache";
    g.SaveCache();
    ASSERT_EQ(g.tiles.size(), 1u);
    EXPECT_EQ(g.tiles[0].Pos(), (TilePos{2, 1}));
    EXPECT_TRUE(g.tiles[0].full);
    EXPECT_TRUE(g.IsTileFull({2, 1}));
    EXPECT_TRUE(g.SetTile({2, 1}, false));
    // A cell that has been cleared and a cell outside the cache both read as null, so callers
    // can't tell the two apart.
    EXPECT_EQ(g.GetCachedTile({2, 1}), nullptr);
    EXPECT_EQ(g.GetCachedTile({-1, 0}), nullptr);
}

// The cache is indexed by x first and reaches the largest x in use: a tile at x = 4 makes 5
// columns although the width is 2. A negative x can't be stored. Only (0, 0) lies inside 2 by 2,
// so one valid tile remains.
TEST(GroundGeneratorCache, OutOfRangeCellsGrowTheCacheButMakeNoValidTile) {
    GroundGenerator g;
    g.width = 2;
    g.lenght = 2;
    g.tiles = {
        {0, 0, true, TileType::START}, {4, 1, true, TileType::DEFAULT}, {-1, 0, true, TileType::DEFAULT}};
    EXPECT_EQ(g.GetCache().size(), 5u);
    EXPECT_NE(g.GetCachedTile({4, 1}), nullptr);
    EXPECT_EQ(g.GetValidGroundTiles().size(), 1u);
    // Validity is a matter of range, not of content: x = 2 equals the width and is out, while (1,
    // 1) is valid though no tile was put there.
    EXPECT_FALSE(g.IsTileValid(TilePos{2, 0}));
    EXPECT_TRUE(g.IsTileValid(TilePos{1, 1}));
}

TEST(GroundGeneratorCache, ClosestTilePrefersTheEarlierOnTies) {
    Engine::Scene scene;
    Engine::SceneObject* obj = scene.CreateObject("G");
    auto* g = obj->AddComponent<GroundGenerator>();
    // This scene has no core definition to fall back to, so the size is set on the generator
    // itself.
    g->tileSize = 2;
    g->width = 3;
    g->lenght = 1;
    g->tiles = {
        {0, 0, true, TileType::DEFAULT}, {1, 0, true, TileType::DEFAULT}, {2, 0, true, TileType::DEFAULT}};
    // The centres lie at x = 1, 3 and 5 with z = 1, so x = 2 is 1 away from both of the first two.
    const GroundTile* closest = g->GetClosestTile({2, 0, 1}); // equally far from cells 0 and 1
    ASSERT_NE(closest, nullptr);
    EXPECT_EQ(closest->x, 0);
    EXPECT_EQ(g->GetClosestTile({5.5f, 0, 1})->x, 2);
    // World to cell divides by the tile size and rounds down: 5.5 / 2 gives 2 and 1.9 / 2 gives 0.
    EXPECT_EQ(g->WorldToTilePos({5.5f, 0, 1.9f}), (TilePos{2, 0}));
}

} // namespace
