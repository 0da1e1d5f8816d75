// The step's broad phase must find every touching pair once, whatever the crowd looks like: packed or
// spread far apart (the grid then hashes its cells), with colliders much wider than the common one
// (kept aside), and with static ones among them.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

struct BroadPhaseCase {
    const char* name;
    int count;
    float spread;     // side of the square the colliders (or their groups) are dropped in
    int groups;       // colliders gather in this many squares of side 15 far apart (0: spread evenly)
    float bigChance;  // share of colliders much wider than the rest
    bool withStatics; // every fourth collider has no body
};

class BroadPhaseTest : public testing::TestWithParam<BroadPhaseCase> {};

TEST_P(BroadPhaseTest, EveryTouchingPairEntersOnce) {
    const BroadPhaseCase& c = GetParam();
    CollisionWorld world;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<ColliderId> ids;
    for (int i = 0; i < c.count; ++i) {
        ColliderDesc d;
        float radius = next() < c.bigChance ? 2 + 6 * next() : 0.2f + 0.4f * next();
        Vector3 at{(next() - 0.5f) * c.spread, 0, (next() - 0.5f) * c.spread};
        if (c.groups > 0) {
            int g = i % c.groups;
            at = Vector3{(g * 0.37f - 0.5f) * c.spread, 0, (g * 0.61f - 0.5f) * c.spread} +
                 Vector3{15 * next(), 0, 15 * next()};
        }
        d.shape = next() < 0.8f ? ColliderShape::Sphere(radius) : ColliderShape::Box({radius * 2, 1, radius});
        d.isTrigger = true; // pairs are reported, never pushed: the shapes stay where they are
        if (c.withStatics && i % 4 == 0) {
            d.pose.position = at;
            d.pose.yaw = 360 * next();
        } else {
            BodyDesc b;
            b.kind = BodyKind::Kinematic;
            b.position = at;
            b.yaw = 360 * next();
            d.body = world.CreateBody(b);
        }
        ids.push_back(world.CreateCollider(d));
    }
    world.Step(1.0f / 60);

    std::set<std::pair<uint32_t, uint32_t>> expected, seen;
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j) {
            bool moving = !world.GetColliderBody(ids[i]).IsNull() || !world.GetColliderBody(ids[j]).IsNull();
            if (moving && ShapeGeometry::Overlaps(world.GetWorldShape(ids[i]), world.GetWorldShape(ids[j])))
                expected.insert({ids[i].index, ids[j].index});
        }
    int enters = 0;
    world.DrainEvents([&](const ContactEvent& e) {
        EXPECT_EQ(e.type, ContactEventType::TriggerEnter);
        ++enters;
        seen.insert({std::min(e.a.index, e.b.index), std::max(e.a.index, e.b.index)});
    });
    EXPECT_EQ(enters, static_cast<int>(seen.size())) << "a pair entered twice";
    EXPECT_EQ(seen, expected);
    EXPECT_GT(expected.size(), 10u) << "the case should have pairs to find";
}

INSTANTIATE_TEST_SUITE_P(Crowds, BroadPhaseTest,
                         testing::Values(BroadPhaseCase{"Packed", 600, 20, 0, 0, false},
                                         BroadPhaseCase{"SpreadFar", 400, 3000, 3, 0.1f, false},
                                         BroadPhaseCase{"WithWideOnes", 500, 40, 0, 0.05f, false},
                                         BroadPhaseCase{"WithStatics", 500, 30, 0, 0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Colliders thrown to huge coordinates, or at huge speeds, stay in the grids' last cells: the world keeps
// stepping, answers queries, and the colliders near the origin meet as before.
struct FarCase {
    const char* name;
    Vector3 position; // of the far body
    Vector3 velocity; // of the far body
    bool farStatic;   // a static collider far away as well
};

class FarAwayTest : public testing::TestWithParam<FarCase> {};

TEST_P(FarAwayTest, NearPairsAndQueriesStillWork) {
    const FarCase& c = GetParam();
    CollisionWorld world;
    auto sphereOn = [&](BodyId body, float radius, bool trigger) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(radius);
        d.body = body;
        d.isTrigger = trigger;
        return world.CreateCollider(d);
    };
    BodyDesc near;
    near.kind = BodyKind::Kinematic;
    ColliderId a = sphereOn(world.CreateBody(near), 0.5f, true);
    near.position = {0.6f, 0, 0};
    ColliderId b = sphereOn(world.CreateBody(near), 0.5f, false);
    // A few ordinary movers, so that the grid has cells near the origin too.
    for (int i = 0; i < 6; ++i) {
        BodyDesc d;
        d.position = {3.0f + 2.0f * i, 0, 5};
        sphereOn(world.CreateBody(d), 0.4f, false);
    }
    BodyDesc far;
    far.position = c.position;
    far.velocity = c.velocity;
    far.continuous = true;
    sphereOn(world.CreateBody(far), 0.5f, false);
    far.position = -c.position;
    far.velocity = -c.velocity;
    sphereOn(world.CreateBody(far), 0.5f, true);
    if (c.farStatic) {
        ColliderDesc d;
        d.shape = ColliderShape::Box({1, 1, 1});
        d.pose.position = c.position * 0.5f;
        world.CreateCollider(d);
        d.pose.position = -c.position * 0.5f;
        world.CreateCollider(d);
    }

    int enters = 0;
    for (int step = 0; step < 30; ++step) {
        world.Step(1.0f / 60);
        world.DrainEvents([&](const ContactEvent& e) {
            bool near = (e.a == a && e.b == b) || (e.a == b && e.b == a);
            if (near && e.type == ContactEventType::TriggerEnter) ++enters;
        });
        ColliderId hits[8];
        EXPECT_EQ(world.OverlapSphere({0.3f, 0, 0}, 0.1f, ~0u, QueryTriggers::Collide, hits, 8), 2);
        CastHit hit;
        EXPECT_TRUE(world.Raycast({-5, 0, 0}, {1, 0, 0}, HUGE_VALF, ~0u, QueryTriggers::Ignore, hit));
        EXPECT_EQ(hit.collider, b);
    }
    EXPECT_EQ(enters, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Far, FarAwayTest,
    testing::Values(FarCase{"HugeCoordinates", {3e9f, 0, -7e9f}, {}, false},
                    FarCase{"HugestCoordinates", {3e37f, 0, -3e37f}, {}, true},
                    FarCase{"HugeSpeed", {10, 0, 10}, {4e12f, 0, -9e12f}, false},
                    FarCase{"HugeSpeedAmongFarStatics", {20, 0, 0}, {1e30f, 0, 1e30f}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
