/*
 * Runs a small collision world step by step and checks which events a pair of colliders raises, in
 * what order and with which owner data. The tests place shapes with the fixture's helpers, change
 * a collider between steps, then read the queue through StepAndTake, so each expectation covers
 * only what happened since the last read. Events that a call queues by itself, such as the exit
 * from disabling or destroying, are read without stepping first. Positions are checked too,
 * because pushing and reporting are separate matters.
 */
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

using T = ContactEventType;

// A small world: a player, enemies, walls and a layer that touches nothing.
class ContactEventTest : public testing::Test {
protected:
    ContactEventTest() : world(Layers()) {}

    // The tests count on pairs not switched on here staying apart, such as Enemy with Wall or
    // Ghost with Enemy.
    static LayerMatrix Layers() {
        LayerMatrix m;
        int player = m.AddLayer("Player"), enemy = m.AddLayer("Enemy"), wall = m.AddLayer("Wall");
        m.AddLayer("Ghost");
        m.SetCollides(player, enemy, true);
        m.SetCollides(enemy, enemy, true);
        m.SetCollides(player, wall, true);
        return m;
    }
    // These numbers must follow the order of the AddLayer calls above, where the first added layer
    // gets 1. Adding one ahead of Player would shift them all.
    static constexpr int kPlayer = 1, kEnemy = 2, kWall = 3, kGhost = 4;

    // With a radius of 0.5, two of these spheres overlap when their centres are less than 1 apart.
    ColliderId Sphere(Vector3 at, int layer, BodyKind kind = BodyKind::Dynamic, bool trigger = false,
                      void* owner = nullptr) {
        // The body has to exist before the collider, which stores its id.
        BodyDesc b;
        b.kind = kind;
        b.position = at;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(0.5f);
        d.body = world.CreateBody(b);
        d.layer = layer;
        d.isTrigger = trigger;
        d.userData = owner;
        d.userTag = 7;
        return world.CreateCollider(d);
    }
    // No body is set, so the collider is static and its own pose places it. The tag differs from
    // the one in Sphere, so an event shows which helper made each side.
    ColliderId StaticBox(Vector3 at, Vector3 size, int layer, bool trigger, void* owner = nullptr) {
        ColliderDesc d;
        d.shape = ColliderShape::Box(size);
        d.pose.position = at;
        d.layer = layer;
        d.isTrigger = trigger;
        d.userData = owner;
        d.userTag = 9;
        return world.CreateCollider(d);
    }

    // The event types raised for the pair (a, b) since the last call, in order.
    std::vector<T> Take(ColliderId a, ColliderId b) {
        // Draining empties the whole queue, so events of other pairs are dropped here and cannot
        // be read later. Either order of a and b counts, since the sides of an event are not
        // fixed.
        std::vector<T> out;
        world.DrainEvents([&](const ContactEvent& e) {
            if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) out.push_back(e.type);
        });
        return out;
    }
    // Reading after each step keeps the events in step order, and the results of several steps are
    // joined into one list.
    std::vector<T> StepAndTake(ColliderId a, ColliderId b, int steps = 1) {
        std::vector<T> out;
        for (int i = 0; i < steps; ++i) {
            world.Step(1.0f / 60);
            for (T t : Take(a, b))
                out.push_back(t);
        }
        return out;
    }

    CollisionWorld world;
};

TEST_F(ContactEventTest, TriggerThatBecomesSolidExitsThenCollidesAndPushes) {
    int wallOwner = 0;
    // The wall spans x from -0.25 to 0.25 and the player reaches from -1.1 to -0.1, so they
    // overlap from the first step.
    ColliderId wall = StaticBox({0, 0, 0}, {0.5f, 2, 4}, kWall, true, &wallOwner);
    ColliderId player = Sphere({-0.6f, 0, 0}, kPlayer);
    BodyId body = world.GetColliderBody(player);
    world.SetBodyVelocity(body, {1, 0, 0}); // walks into the wall
    EXPECT_EQ(StepAndTake(player, wall, 2), (std::vector<T>{T::TriggerEnter, T::TriggerStay}));
    EXPECT_GT(world.GetBodyPosition(body).x, -0.6f) << "a trigger does not stop the body";

    world.SetTrigger(wall, false);
    // Trigger and solid contacts are different kinds, so one step closes the old kind before it
    // opens the new one.
    EXPECT_EQ(StepAndTake(player, wall), (std::vector<T>{T::TriggerExit, T::CollisionEnter}));
    // Setting the velocity again each step keeps the player pressing on the wall. It should settle
    // at the wall's face less its own radius, -0.25 - 0.5 = -0.75.
    for (int i = 0; i < 30; ++i) {
        world.SetBodyVelocity(body, {1, 0, 0});
        EXPECT_EQ(StepAndTake(player, wall), (std::vector<T>{T::CollisionStay})) << "step " << i;
    }
    // Pushed back out of the wall, and held against it.
    EXPECT_NEAR(world.GetBodyPosition(body).x, -0.75f, 0.02f);

    world.SetTrigger(wall, true);
    EXPECT_EQ(StepAndTake(player, wall), (std::vector<T>{T::CollisionExit, T::TriggerEnter}));
}

TEST_F(ContactEventTest, DisablingATouchingColliderExitsAtOnce) {
    int ownerA = 0, ownerB = 0;
    ColliderId a = Sphere({0, 0, 0}, kEnemy, BodyKind::Dynamic, false, &ownerA);
    ColliderId b = Sphere({0.9f, 0, 0}, kEnemy, BodyKind::Dynamic, false, &ownerB);
    EXPECT_EQ(StepAndTake(a, b, 2), (std::vector<T>{T::CollisionEnter, T::CollisionStay}));

    world.SetColliderEnabled(b, false);
    ASSERT_EQ(world.Events().size(), 1u) << "the exit is queued before the next step";
    // The event has to be examined before the Take below, which empties the queue.
    const ContactEvent& exit = world.Events()[0];
    EXPECT_EQ(exit.type, T::CollisionExit);
    EXPECT_EQ(exit.Other(a), b);
    // Which collider ends up as side A is left open, so the test picks the side that is not
    // ownerA.
    EXPECT_EQ(exit.userDataA == &ownerA ? exit.userDataB : exit.userDataA, &ownerB);
    Take(a, b);
    EXPECT_TRUE(StepAndTake(a, b, 3).empty()) << "no exit twice, nothing while disabled";

    world.SetColliderEnabled(b, true);
    // The earlier exit closed the contact, so it opens with an enter again and not with a stay.
    EXPECT_EQ(StepAndTake(a, b), (std::vector<T>{T::CollisionEnter}));
}

TEST_F(ContactEventTest, ChangingLayerEndsAndRestartsContacts) {
    ColliderId player = Sphere({0, 0, 0}, kPlayer);
    // A kinematic enemy is not moved by contacts, so any push shows up in the player's position.
    ColliderId enemy = Sphere({0.95f, 0, 0}, kEnemy, BodyKind::Kinematic);
    EXPECT_EQ(StepAndTake(player, enemy, 2), (std::vector<T>{T::CollisionEnter, T::CollisionStay}));

    // The hit player goes through enemies for a while.
    world.SetColliderLayer(player, kGhost);
    BodyId body = world.GetColliderBody(player);
    // At 0.5 the two centres are only 0.45 apart, so the overlap is deep and a wrongly applied
    // push would be plain to see.
    world.SetBodyPosition(body, {0.5f, 0, 0});
    EXPECT_EQ(StepAndTake(player, enemy), (std::vector<T>{T::CollisionExit}));
    EXPECT_TRUE(StepAndTake(player, enemy, 3).empty());
    EXPECT_EQ(world.GetBodyPosition(body).x, 0.5f) << "nothing pushes a ghost";

    world.SetColliderLayer(player, kPlayer);
    EXPECT_EQ(StepAndTake(player, enemy, 2), (std::vector<T>{T::CollisionEnter, T::CollisionStay}));
    EXPECT_LT(world.GetBodyPosition(body).x, 0.5f) << "pushed out of the kinematic enemy again";
}

TEST_F(ContactEventTest, DestroyingAColliderInContactExitsWithItsOwner) {
    int pickupOwner = 0;
    ColliderId catcher = Sphere({0, 0, 0}, kPlayer, BodyKind::Kinematic, true);
    // The box starts at x = 0.4 and the catcher reaches 0.5, so they overlap by 0.1.
    ColliderId pickup = StaticBox({0.6f, 0, 0}, {0.4f, 0.4f, 0.4f}, kEnemy, false, &pickupOwner);
    EXPECT_EQ(StepAndTake(catcher, pickup), (std::vector<T>{T::TriggerEnter}));

    ASSERT_TRUE(world.DestroyCollider(pickup));
    EXPECT_FALSE(world.IsValid(pickup));
    EXPECT_FALSE(world.DestroyCollider(pickup)) << "destroying twice does nothing";
    ASSERT_EQ(world.Events().size(), 1u);
    const ContactEvent& exit = world.Events()[0];
    EXPECT_EQ(exit.type, T::TriggerExit);
    // The exit still carries the destroyed id, which is how the test finds the pickup's side.
    bool pickupIsA = exit.a == pickup;
    EXPECT_EQ(pickupIsA ? exit.userDataA : exit.userDataB, &pickupOwner);
    // Owner and tag must travel in the event, since the collider can no longer be asked for them.
    EXPECT_EQ(pickupIsA ? exit.userTagA : exit.userTagB, 9u);
    world.ClearEvents();
    EXPECT_THROW(world.SetColliderEnabled(pickup, true), std::invalid_argument);

    // A new collider in the reused slot starts afresh.
    ColliderId next = StaticBox({0.6f, 0, 0}, {0.4f, 0.4f, 0.4f}, kEnemy, false);
    // An id must hold more than its slot index, or a stale id would point at the new collider.
    EXPECT_NE(next, pickup);
    world.Step(1.0f / 60);
    // A copy is taken so that the events outlive the clear on the next line.
    std::vector<ContactEvent> seen = world.Events();
    world.ClearEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, T::TriggerEnter);
    EXPECT_EQ(seen[0].Other(catcher), next);
}

TEST_F(ContactEventTest, DestroyingABodyLeavesItsCollidersWhereTheyWere) {
    ColliderId player = Sphere({0, 0, 0}, kPlayer, BodyKind::Kinematic, true);
    ColliderId enemy = Sphere({3, 0, 0}, kEnemy);
    world.SetBodyYaw(world.GetColliderBody(enemy), 90);
    ASSERT_TRUE(world.DestroyBody(world.GetColliderBody(enemy)));
    // The collider outlives its body: it keeps its id, has no body from now on and can still be
    // found by queries.
    EXPECT_TRUE(world.GetColliderBody(enemy).IsNull());
    EXPECT_FLOAT_EQ(world.GetWorldShape(enemy).x, 3);
    ColliderId hits[4];
    EXPECT_EQ(world.OverlapSphere({3, 0, 0}, 0.1f, ~0u, QueryTriggers::Ignore, hits, 4), 1);
    EXPECT_TRUE(StepAndTake(player, enemy).empty());
}

TEST_F(ContactEventTest, ZeroScaleTouchesNothingUntilScaledBack) {
    ColliderId player = Sphere({0, 0, 0}, kPlayer);
    // At zero scale each shape shrinks to a point at the origin, right inside the player, so a
    // plain distance test would still report a touch.
    for (ShapeKind kind : {ShapeKind::Sphere, ShapeKind::Capsule, ShapeKind::Box}) {
        ColliderDesc d;
        d.shape = kind == ShapeKind::Sphere    ? ColliderShape::Sphere(1)
                  : kind == ShapeKind::Capsule ? ColliderShape::Capsule(1, 3)
                                               : ColliderShape::Box({2, 2, 2});
        d.pose.scale = {0, 0, 0};
        d.layer = kWall;
        d.isTrigger = true;
        ColliderId zone = world.CreateCollider(d);
        EXPECT_TRUE(StepAndTake(player, zone, 2).empty());
        ColliderId hits[4];
        // The mask has only the Wall bit set, so the player at the same spot cannot be counted as
        // a hit.
        EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 5, 1u << kWall, QueryTriggers::Collide, hits, 4), 0);
        CastHit hit;
        // The ray passes exactly through the origin, 5 units along its length of 10.
        EXPECT_FALSE(world.Raycast({-5, 0, 0}, {1, 0, 0}, 10, 1u << kWall, QueryTriggers::Collide, hit));
        EXPECT_FALSE(
            world.SphereCast({-5, 0, 0}, 0.5f, {1, 0, 0}, 10, 1u << kWall, QueryTriggers::Collide, hit));

        d.pose.scale = {1, 1, 1};
        world.SetColliderPose(zone, d.pose);
        EXPECT_EQ(StepAndTake(player, zone), (std::vector<T>{T::TriggerEnter}));
        // Removing the zone and its exit event lets the next shape kind start with the player
        // alone.
        world.DestroyCollider(zone);
        world.ClearEvents();
    }
}

TEST_F(ContactEventTest, PairsNobodyListensToRaiseNoEventsButStillPush) {
    ColliderId a = Sphere({0, 0, 0}, kEnemy), b = Sphere({0.8f, 0, 0}, kEnemy);
    world.SetReportsContacts(a, false);
    world.SetReportsContacts(b, false);
    EXPECT_FALSE(world.ReportsContacts(a));
    EXPECT_TRUE(StepAndTake(a, b, 3).empty());
    EXPECT_GT(world.GetBodyPosition(world.GetColliderBody(b)).x, 0.8f) << "still pushed apart";
    // One side listening is enough; a pair already touching goes on with stays.
    Vector3 pa = world.GetBodyPosition(world.GetColliderBody(a));
    // The pushes moved both bodies, so b is placed relative to a's present position to get an
    // overlap of 0.1 again.
    world.SetBodyPosition(world.GetColliderBody(b), pa + Vector3{0.9f, 0, 0});
    world.SetReportsContacts(b, true);
    EXPECT_EQ(StepAndTake(a, b, 2), (std::vector<T>{T::CollisionStay, T::CollisionStay}));
    // Reporting stops from the next step on; a contact that reported ends with its exit.
    world.SetReportsContacts(b, false);
    world.SetColliderEnabled(a, false);
    // No step runs in between: disabling the collider queues the exit by itself.
    EXPECT_EQ(Take(a, b), (std::vector<T>{T::CollisionExit}));
    world.SetColliderEnabled(a, true);
    EXPECT_TRUE(StepAndTake(a, b, 2).empty()) << "a quiet pair enters without a word";
}

TEST_F(ContactEventTest, PairsNeedALayerMatchAndSomethingThatMoves) {
    ColliderId wallA = StaticBox({0, 0, 0}, {1, 1, 1}, kWall, true);
    ColliderId player = StaticBox({0.2f, 0, 0}, {1, 1, 1}, kPlayer, false);
    // Their layers do match and the boxes overlap, so only the lack of a body on both sides keeps
    // this pair silent.
    EXPECT_TRUE(StepAndTake(wallA, player).empty()) << "two static colliders never meet";

    ColliderId k1 = Sphere({5, 0, 0}, kEnemy, BodyKind::Kinematic);
    ColliderId k2 = Sphere({5.5f, 0, 0}, kEnemy, BodyKind::Kinematic);
    EXPECT_TRUE(StepAndTake(k1, k2).empty()) << "solid kinematic bodies pass through each other";

    ColliderId enemy = Sphere({0.3f, 0, 0}, kEnemy);
    // The enemy also overlaps the solid player box, but Take keeps only the events of the pair
    // asked for.
    EXPECT_TRUE(StepAndTake(enemy, wallA).empty()) << "Enemy and Wall do not touch in this matrix";
}

} // namespace
