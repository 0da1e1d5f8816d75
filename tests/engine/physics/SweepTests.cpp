// Fast shots against thin enemies: what one step jumps over must still be found.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

constexpr float kDt = 1.0f / 60;

// The enemy stands at x = 5, halfway along the 10 units a shot covers in one step, so a shot
// overlaps it at neither end of that step.
class SweepTest : public testing::Test {
protected:
    SweepTest() : world(Layers()) {
        ColliderDesc d;
        // The capsule reaches from y = 0 to 1.6 and from x = 4.9 to 5.1, so a shot at height 1 is
        // on course to hit it.
        d.shape = ColliderShape::Capsule(0.1f, 1.6f, {0, 0.8f, 0});
        BodyDesc b;
        b.position = {5, 0, 0};
        d.body = world.CreateBody(b);
        d.layer = kEnemy;
        enemy = world.CreateCollider(d);
    }
    // Static, because the constructor calls it to initialise the world before the fixture is
    // complete.
    static LayerMatrix Layers() {
        LayerMatrix m;
        int shot = m.AddLayer("Shot"), enemyLayer = m.AddLayer("Enemy"), wall = m.AddLayer("Wall");
        m.SetCollides(shot, enemyLayer, true);
        m.SetCollides(shot, wall, true);
        return m;
    }
    // These must match the numbers AddLayer gives out in Layers(), so adding or reordering layers
    // there means changing them here. Query masks are built from them: 1u << kEnemy is 4.
    static constexpr int kShot = 1, kEnemy = 2, kWall = 3;

    // A small shot flying along +x at 600 units per second: 10 units per step.
    ColliderId Shot(bool continuous, BodyKind kind = BodyKind::Kinematic, bool trigger = true) {
        BodyDesc b;
        b.kind = kind;
        b.position = {0, 1, 0};
        b.velocity = {600, 0, 0};
        b.continuous = continuous;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(0.05f);
        d.body = world.CreateBody(b);
        d.layer = kShot;
        d.isTrigger = trigger;
        return world.CreateCollider(d);
    }
    // Only enters between this shot and the enemy count. The call drains the events, so a test
    // that needs other events from the same step must gather them in the same pass.
    int Enters(ColliderId shot) {
        int n = 0;
        world.DrainEvents([&](const ContactEvent& e) {
            if (e.type == ContactEventType::TriggerEnter && e.Other(shot) == enemy) ++n;
        });
        return n;
    }

    CollisionWorld world;
    ColliderId enemy;
};

TEST_F(SweepTest, SphereCastFindsTheEnemyAcrossOneStep) {
    CastHit hit;
    ASSERT_TRUE(
        world.SphereCast({0, 1, 0}, 0.05f, {1, 0, 0}, 600 * kDt, 1u << kEnemy, QueryTriggers::Ignore, hit));
    EXPECT_EQ(hit.collider, enemy);
    // The cast stops when the surfaces meet, so both radii come off the distance: 5 - 0.1 - 0.05 =
    // 4.85. The hit point lies on the enemy's surface at 4.9, and the normal points back at the
    // caster.
    EXPECT_NEAR(hit.distance, 5 - 0.1f - 0.05f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.9f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    // Passing over the enemy's head misses it.
    EXPECT_FALSE(
        world.SphereCast({0, 1.8f, 0}, 0.05f, {1, 0, 0}, 10, 1u << kEnemy, QueryTriggers::Ignore, hit));
}

TEST_F(SweepTest, ContinuousShotRaisesEnterForWhatItCrossed) {
    ColliderId shot = Shot(true);
    world.Step(kDt);
    EXPECT_NEAR(world.GetWorldShape(shot).x, 10, 1e-4f) << "the shot went through in one step";
    EXPECT_EQ(Enters(shot), 1);
    int exits = 0;
    // This step carries the shot from x = 10 to 20, clear of the enemy, so the contact found by
    // the sweep has to end with exactly one exit.
    world.Step(kDt);
    world.DrainEvents([&](const ContactEvent& e) { exits += e.type == ContactEventType::TriggerExit; });
    EXPECT_EQ(exits, 1);
}

// The control for the test above: only the continuous flag differs, which shows that the sweep is
// what finds the enemy.
TEST_F(SweepTest, WithoutTheSweepTheSameShotJumpsOverTheEnemy) {
    ColliderId shot = Shot(false);
    world.Step(kDt);
    EXPECT_EQ(Enters(shot), 0);
}

TEST_F(SweepTest, ShotMovedByScriptIsSweptFromItsLastPosition) {
    ColliderId shot = Shot(true);
    BodyId body = world.GetColliderBody(shot);
    // Without velocity the first step leaves the shot at x = 0. That gives the sweep a known last
    // position, and the move below is then the only motion.
    world.SetBodyVelocity(body, {});
    world.Step(kDt);
    world.ClearEvents();
    world.MoveBodyPosition(body, {10, 1, 0});
    world.Step(kDt);
    EXPECT_EQ(Enters(shot), 1);
    // A teleport is no path.
    world.SetBodyPosition(body, {0, 1, 0});
    world.Step(kDt);
    // Drops whatever the earlier crossing and the jump back raised, so that the count below
    // belongs to the second jump alone. It covers the same 0 to 10 as the move above, yet must
    // find nothing.
    world.ClearEvents();
    world.SetBodyPosition(body, {10, 1, 0});
    world.Step(kDt);
    EXPECT_EQ(Enters(shot), 0);
}

TEST_F(SweepTest, FastSolidBodyStopsAtAThinWall) {
    ColliderDesc d;
    d.shape = ColliderShape::Box({0.05f, 3, 4});
    d.pose.position = {3, 1, 0};
    d.layer = kWall;
    world.CreateCollider(d);
    // A solid dynamic body is held back even with the continuous flag off, unlike the kinematic
    // trigger above.
    ColliderId shot = Shot(false, BodyKind::Dynamic, false);
    for (int i = 0; i < 3; ++i)
        world.Step(kDt);
    // The wall's near face is at 3 - 0.025 = 2.975, so the sphere's centre may reach 2.925 plus a
    // small tolerance. Unhindered, three steps would take it to x = 30.
    EXPECT_LE(world.GetWorldShape(shot).x, 3 - 0.025f - 0.05f + 1e-3f);
}

} // namespace
