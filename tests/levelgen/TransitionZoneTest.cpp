// The endless-mode zone, placed wherever the character stands: one in front of a wall turns toward a
// way to its pass point that no wall closes, and the pass is tested by depth along the way it faces.
#include "support/GameWorld.h"

#include "engine/physics/BoxCollider.h"
#include "levelgen/TransitionZone.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Engine::Vector3;

// The game's endless zone, reduced to its points: reached 2 ahead, passed 12 ahead.
constexpr std::string_view kZone = R"({ "name": "Zone",
  "components": [ { "type": "TransitionZone", "transitionPointToReach": "Reach", "transitionPointToPass": "Pass",
                    "distanceToStartTransition": 4, "distanceToTransitionPass": 3, "faceOpenWay": true } ],
  "children": [ { "name": "Reach", "position": [0, 0, 2] }, { "name": "Pass", "position": [0, 0, 12] } ] })";

struct ZoneCase {
    const char* name;
    // Walls (centres of 8 x 2 x 1 boxes turned to face the zone) around the zone at the origin.
    std::vector<Vector3> walls;
    // Where the pass point ends up.
    Vector3 pass;
};

class ZoneFacing : public ::testing::TestWithParam<ZoneCase> {
protected:
    GameTest::GameWorld world;

    void AddWall(const Vector3& at) {
        Engine::SceneObject* wall = world.scene.CreateObject("Wall", nullptr, false);
        wall->SetLayer("Wall");
        wall->GetTransform().SetPosition(at + Vector3{0, 1, 0});
        auto* box = wall->AddComponent<Engine::BoxCollider>();
        // Long across the line from the zone to the wall.
        box->size = std::abs(at.x) > std::abs(at.z) ? Vector3{1, 2, 8} : Vector3{8, 2, 1};
        wall->SetActive(true);
    }
};

TEST_P(ZoneFacing, TurnsTowardAnOpenWayAndPassesAlongIt) {
    const ZoneCase& c = GetParam();
    for (const Vector3& at : c.walls)
        AddWall(at);
    world.dir.Write("templates/zone.json", kZone);
    Engine::SceneObject* zoneObj = Engine::Instantiate(world.db->GetTemplate("zone"), world.scene, nullptr);
    auto* zone = zoneObj->GetComponent<Wavecity::TransitionZone>();
    world.Tick(2);

    const Vector3 pass = zone->transitionPointToPass.Get()->GetTransform().Position();
    EXPECT_NEAR(Vector3::Distance(pass, c.pass), 0, 1e-3f) << pass.x << ", " << pass.z;

    // The character, reaching the zone where it stands, passes once within 3 of the pass point's depth
    // along the zone's way, and not before.
    Engine::SceneObject* character = world.scene.CreateObject("Character");
    int passed = 0;
    zone->DidReach(
        *character, [] {}, [&] { ++passed; });
    const Vector3 way = (c.pass - zoneObj->GetTransform().Position()).Normalized();
    character->GetTransform().SetPosition(way * 8);
    world.Tick();
    EXPECT_EQ(passed, 0) << "4 short of the pass point";
    character->GetTransform().SetPosition(way * 10);
    world.Tick();
    EXPECT_EQ(passed, 1) << "2 short of the pass point";
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ZoneFacing,
    ::testing::Values(ZoneCase{"Open", {}, {0, 0, 12}}, ZoneCase{"WallAhead", {{0, 0, 5}}, {12, 0, 0}},
                      // The character stands pressed against a wall along its way.
                      ZoneCase{"AgainstAWallBeside", {{0.6f, 0, 0}}, {0, 0, 12}},
                      ZoneCase{"WallsAheadAndRight", {{0, 0, 5}, {5, 0, 0}}, {-12, 0, 0}},
                      ZoneCase{"WalledButBehind", {{0, 0, 5}, {5, 0, 0}, {-5, 0, 0}}, {0, 0, -12}}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

} // namespace
