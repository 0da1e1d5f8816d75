// The nearest hit of a ray through a crowd: the walk over the grid stops once nothing further can come
// nearer, so these cases put the nearest collider in every place relative to the walk's order (either
// way along either axis, in a cell the walk meets late, behind a trigger or a layer the ray skips).
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;

namespace {

constexpr int kCrowd = 0, kWalls = 1, kGhosts = 2;

LayerMatrix CrowdLayers() {
    LayerMatrix m;
    m.AddLayer("Crowd");
    m.AddLayer("Walls");
    m.AddLayer("Ghosts");
    return m;
}

// A 21 x 21 crowd of dynamic round enemies one unit apart around the origin, with the middle row and
// column left open, so that a ray along an axis from the centre meets nothing until the pieces a case
// puts in its way.
struct Crowd {
    CollisionWorld world{CrowdLayers()};

    Crowd() {
        for (int x = -10; x <= 10; ++x)
            for (int z = -10; z <= 10; ++z) {
                if (x == 0 || z == 0) continue;
                Add(BodyKind::Dynamic, {float(x), 0, float(z)}, kCrowd, false, 0.3f);
            }
        world.Step(1.0f / 60); // the crowd is registered in the moving grid
    }

    ColliderId Add(BodyKind kind, Vector3 at, int layer, bool trigger, float radius) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(radius, {0, 0.5f, 0});
        d.layer = layer;
        d.isTrigger = trigger;
        if (kind == BodyKind::Static) {
            d.pose.position = at;
        } else {
            BodyDesc b;
            b.kind = kind;
            b.position = at;
            d.body = world.CreateBody(b);
        }
        return world.CreateCollider(d);
    }

    ColliderId Wall(Vector3 at, Vector3 size) {
        ColliderDesc d;
        d.shape = ColliderShape::Box(size, {0, 0.5f, 0});
        d.pose.position = at;
        d.layer = kWalls;
        return world.CreateCollider(d);
    }
};

struct Piece {
    Vector3 at;
    int layer;
    bool trigger;
    bool kinematic;
};

struct RayCase {
    const char* name;
    Vector3 direction;
    std::vector<Piece> pieces;
    uint32_t mask;
    QueryTriggers triggers;
    int nearest;    // index into pieces; -1 for a miss
    float distance; // from the origin to the sphere's surface
};

TEST(RayOrder, TheNearestHitWhereverTheWalkMeetsIt) {
    const uint32_t all = 0xFFFFFFFFu, crowd = 1u << kCrowd;
    const std::vector<RayCase> cases = {
        {"along +x",
         {1, 0, 0},
         {{{6, 0, 0}, kCrowd, false, false}, {{3, 0, 0}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         1,
         2.7f},
        {"along -x",
         {-1, 0, 0},
         {{{-3, 0, 0}, kCrowd, false, false}, {{-6, 0, 0}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         0,
         2.7f},
        {"along +z",
         {0, 0, 1},
         {{{0, 0, 8}, kCrowd, false, false}, {{0, 0, 4}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         1,
         3.7f},
        {"along -z",
         {0, 0, -1},
         {{{0, 0, -4}, kCrowd, false, false}, {{0, 0, -8}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         0,
         3.7f},
        // A piece just off the ray in the next cell across still counts when it reaches over the ray.
        {"beside the ray",
         {1, 0, 0},
         {{{5, 0, 0}, kCrowd, false, false}, {{4.5f, 0, 0.25f}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         1,
         4.5f - std::sqrt(0.3f * 0.3f - 0.25f * 0.25f)},
        {"a trigger ignored",
         {1, 0, 0},
         {{{2, 0, 0}, kCrowd, true, false}, {{5, 0, 0}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         1,
         4.7f},
        {"a trigger met",
         {1, 0, 0},
         {{{2, 0, 0}, kCrowd, true, false}, {{5, 0, 0}, kCrowd, false, false}},
         all,
         QueryTriggers::Collide,
         0,
         1.7f},
        {"a layer skipped",
         {0, 0, 1},
         {{{0, 0, 2}, kGhosts, false, false}, {{0, 0, 7}, kCrowd, false, false}},
         crowd,
         QueryTriggers::Ignore,
         1,
         6.7f},
        {"a static behind a near mover",
         {-1, 0, 0},
         {{{-9, 0, 0}, kWalls, false, false}, {{-2, 0, 0}, kCrowd, false, true}},
         all,
         QueryTriggers::Ignore,
         1,
         1.7f},
        {"a static before a far mover",
         {-1, 0, 0},
         {{{-2, 0, 0}, kWalls, false, false}, {{-9, 0, 0}, kCrowd, false, true}},
         all,
         QueryTriggers::Ignore,
         0,
         1.7f},
        {"nothing on the open row", {1, 0, 0}, {}, all, QueryTriggers::Ignore, -1, 0},
        {"past the end of the ray",
         {0, 0, -1},
         {{{0, 0, -19}, kCrowd, false, false}},
         all,
         QueryTriggers::Ignore,
         -1,
         0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Crowd scene;
        std::vector<ColliderId> ids;
        for (const Piece& p : c.pieces) {
            BodyKind kind = p.layer == kWalls ? BodyKind::Static
                            : p.kinematic     ? BodyKind::Kinematic
                                              : BodyKind::Dynamic;
            ids.push_back(scene.Add(kind, p.at, p.layer, p.trigger, 0.3f));
        }
        // Some pieces were added after the step: they are met through the list of changed colliders,
        // and after another step through the grid. Both must give the same answer.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "before the step" : "after the step");
            CastHit hit;
            bool found = scene.world.Raycast({0, 0.5f, 0}, c.direction, 15, c.mask, c.triggers, hit);
            if (c.nearest < 0) {
                EXPECT_FALSE(found) << "hit collider " << hit.collider.index << " at " << hit.distance;
            } else {
                ASSERT_TRUE(found);
                EXPECT_EQ(hit.collider, ids[size_t(c.nearest)]);
                EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
            }
            // Zero velocities and no overlaps: the step moves nothing.
            scene.world.Step(1.0f / 60);
        }
    }
}

// A ray from inside a crowd enemy leaves it out and finds the next one; a ray along a wall's length
// finds where the wall begins, however far the wall reaches back past the origin.
TEST(RayOrder, OriginInsideAndLongWalls) {
    Crowd scene;
    CastHit hit;
    ASSERT_TRUE(scene.world.Raycast({1, 0.5f, 1}, {1, 0, 0}, 15, 0xFFFFFFFFu, QueryTriggers::Ignore, hit));
    EXPECT_NEAR(hit.distance, 0.7f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.7f, 1e-3f);

    ColliderId wall = scene.Wall({-20, 0, 0}, {30, 1, 0.2f}); // from x = -35 to -5, across the open row
    ASSERT_TRUE(scene.world.Raycast({0, 0.5f, 0}, {-1, 0, 0}, 50, 1u << kWalls, QueryTriggers::Ignore, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

} // namespace
