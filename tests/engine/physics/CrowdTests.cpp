// A crowd of enemies closing in on the player: it must pack without sinking into itself, and two runs
// from equal inputs must end in exactly the same place.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Shared set-up for the crowd tests: the constructor lays the enemies out in rings round the
// player, Step drives them inward, and State and Overlap read the outcome without changing it.
// Nothing here is random, so equal counts give equal starting layouts.
struct Crowd {
    CollisionWorld world;
    std::vector<BodyId> enemies;
    BodyId player;

    explicit Crowd(int count, int threads = 1) : world(Layers(), Threads(threads)) {
        BodyDesc p;
        p.mass = 5;
        player = world.CreateBody(p);
        ColliderDesc pc;
        pc.shape = ColliderShape::Capsule(0.5f, 2, {0, 1, 0});
        pc.body = player;
        pc.layer = 1;
        world.CreateCollider(pc);
        float r = 6;
        while (static_cast<int>(enemies.size()) < count) {
            // Enemies have radius 0.5, so slots at least 1.2 apart along the ring start clear of
            // each other. Rounding down only widens the gap: at r = 6 the circumference is about
            // 37.7, which gives 31 slots about 1.22 apart.
            int onRing = static_cast<int>(2 * 3.14159265f * r / 1.2f);
            for (int i = 0; i < onRing && static_cast<int>(enemies.size()) < count; ++i) {
                // Dividing by the slots of the full ring, not by the enemies left to place, keeps
                // the spacing when the count runs out partway; the last ring is then just an arc.
                float a = i * 6.2831853f / onRing;
                BodyDesc b;
                b.position = {r * std::cos(a), 0, r * std::sin(a)};
                b.mass = 1 + (i % 3);
                ColliderDesc d;
                d.shape = ColliderShape::Capsule(0.5f, 1.6f, {0, 0.8f, 0});
                d.body = world.CreateBody(b);
                d.layer = 2;
                world.CreateCollider(d);
                enemies.push_back(d.body);
            }
            r += 1.2f;
        }
    }
    static CollisionWorldSettings Threads(int threads) {
        CollisionWorldSettings s;
        s.threads = threads;
        return s;
    }
    // The colliders name their layers by the literals 1 and 2, so the order of the AddLayer calls
    // matters. Other tests borrow this matrix and put their bodies in layer 2, whose members
    // collide with each other.
    static LayerMatrix Layers() {
        LayerMatrix m;
        int player = m.AddLayer("Player"), enemy = m.AddLayer("Enemy");
        m.SetCollides(player, enemy, true);
        m.SetCollides(enemy, enemy, true);
        return m;
    }
    void Step() {
        // The player stands still; every enemy asks for 3 units per second toward it.
        world.SetBodyVelocity(player, {});
        Vector3 target = world.GetBodyPosition(player);
        for (BodyId e : enemies) {
            Vector3 d = (target - world.GetBodyPosition(e)).Flat();
            // Within 0.001 units of the target there is no useful direction left, so the enemy
            // asks to stand still rather than normalize a vector close to zero.
            Vector3 want = d.SqrMagnitude() > 1e-6f ? d.Normalized() * 3.0f : Vector3{};
            // Adding the difference replaces whatever velocity the last step left: an enemy moving
            // at (1, 0, 0) that wants (0, 0, 3) is given (-1, 0, 3). Mass plays no part, so heavy
            // and light enemies ask for the same speed.
            world.AddVelocityChange(e, want - world.GetBodyVelocity(e));
        }
        world.Step(1.0f / 60);
        world.ClearEvents();
    }
    // Packs five floats per enemy, in creation order, so that two runs can be compared with
    // memcmp. The player and the vertical velocity are left out.
    std::vector<float> State() const {
        std::vector<float> s;
        for (BodyId b : enemies) {
            Vector3 p = world.GetBodyPosition(b), v = world.GetBodyVelocity(b);
            s.insert(s.end(), {p.x, p.y, p.z, v.x, v.z});
        }
        return s;
    }
    // Mean and largest overlap over the pairs of round bodies that overlap.
    void Overlap(double& mean, double& max, int& pairs) const {
        std::vector<Vector3> p;
        p.push_back(world.GetBodyPosition(player));
        for (BodyId b : enemies)
            p.push_back(world.GetBodyPosition(b));
        double sum = 0;
        max = 0;
        pairs = 0;
        for (size_t i = 0; i < p.size(); ++i)
            for (size_t j = i + 1; j < p.size(); ++j) {
                // The capsules stand upright with radius 0.5, so two bodies touch at a horizontal
                // distance of 1; at 0.98 they count as overlapping by 0.02.
                double d = std::hypot(double(p[j].x) - p[i].x, double(p[j].z) - p[i].z);
                if (d >= 1) continue;
                sum += 1 - d;
                max = std::max(max, 1 - d);
                ++pairs;
            }
        mean = pairs ? sum / pairs : 0;
    }
};

TEST(CrowdTest, PacksAroundThePlayerWithLittleOverlap) {
    Crowd crowd(400);
    // Ten simulated seconds at 3 units per second allow 30 units of travel. The 400 enemies start
    // no further out than radius 14.4, so the outer rings have time to close in.
    for (int i = 0; i < 600; ++i)
        crowd.Step();
    double mean, max;
    int pairs;
    crowd.Overlap(mean, max, pairs);
    EXPECT_GT(pairs, 400) << "the crowd should be packed by now";
    EXPECT_LT(mean, 0.01);
    EXPECT_LT(max, 0.06);
    EXPECT_GT(crowd.world.LastStepStats().touching, 800);
}

TEST(CrowdTest, EqualRunsEndBitIdentical) {
    Crowd a(300), b(300);
    for (int i = 0; i < 400; ++i) {
        a.Step();
        b.Step();
    }
    std::vector<float> sa = a.State(), sb = b.State();
    ASSERT_EQ(sa.size(), sb.size());
    // Two crowds that never met would also end alike, so the contacts must be there for the
    // comparison to mean anything.
    EXPECT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0);
    // And the run did something.
    EXPECT_GT(a.world.LastStepStats().touching, 300);
}

// The sweep and the searches of a crowd are shared out between threads and merged in one order: the
// same crowd with one thread and with four ends bit for bit alike, step after step, with the same pairs.
TEST(CrowdTest, OneThreadAndFourEndBitIdentical) {
    Crowd one(4200, 1), four(4200, 4); // enough movers to share out their sweep
    int sharedSteps = 0;
    for (int i = 0; i < 150; ++i) {
        one.Step();
        four.Step();
        const CollisionStepStats &a = one.world.LastStepStats(), &b = four.world.LastStepStats();
        // Comparing the counts after each step stops the test at the first step where the two
        // part, which the final comparison of states could not point to.
        ASSERT_EQ(a.pairSearches, b.pairSearches) << "step " << i;
        ASSERT_EQ(a.pairs, b.pairs) << "step " << i;
        ASSERT_EQ(a.touching, b.touching) << "step " << i;
        if (b.pairSearches >= 1024) ++sharedSteps; // enough searches to share them out
    }
    EXPECT_GE(four.world.LastStepStats().movingColliders, 4096);
    EXPECT_GT(sharedSteps, 3) << "the crowd should have searched enough to use the threads";
    std::vector<float> sa = one.State(), sb = four.State();
    ASSERT_EQ(sa.size(), sb.size());
    EXPECT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0);
}

TEST(CrowdTest, OverlapIsSharedByInverseMass) {
    CollisionWorld world(Crowd::Layers());
    auto make = [&](float x, float mass) {
        BodyDesc b;
        b.position = {x, 0, 0};
        b.mass = mass;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(0.5f);
        d.body = world.CreateBody(b);
        d.layer = 2;
        world.CreateCollider(d);
        return d.body;
    };
    BodyId heavy = make(0, 9), light = make(0.8f, 1);
    // The velocities are cleared before each step so that the bodies move by the contact's push
    // alone, not by speed carried over from earlier steps.
    for (int i = 0; i < 60; ++i) {
        world.SetBodyVelocity(heavy, {});
        world.SetBodyVelocity(light, {});
        world.Step(1.0f / 60);
    }
    float moveHeavy = -world.GetBodyPosition(heavy).x, moveLight = world.GetBodyPosition(light).x - 0.8f;
    // The centres start 0.8 apart and the radii add up to 1, so 0.2 must be made up. Shared by
    // inverse mass, 1/9 to 1, the heavy body moves about 0.02 and the light one about 0.18.
    EXPECT_NEAR(moveHeavy + moveLight, 0.2f, 0.01f) << "pushed just apart";
    EXPECT_NEAR(moveLight / moveHeavy, 9.0f, 0.5f);
    EXPECT_EQ(world.GetBodyPosition(heavy).z, 0.0f) << "pushes stay on the line between them";
}

// Bodies in many contacts at once, with neighbours that touch each other too: the solver must keep
// apart every contact of a body from the others it shares the body with.
struct PileCase {
    const char* name;
    float hubRadius; // 0: no hub, the others start almost on top of each other
    int others;
    float ring; // distance of the others from the centre
};

class PileTest : public testing::TestWithParam<PileCase> {};

TEST_P(PileTest, EveryBodyIsPushedOutOfEveryNeighbour) {
    const PileCase& c = GetParam();
    CollisionWorld world(Crowd::Layers());
    std::vector<BodyId> bodies;
    std::vector<float> radii;
    auto make = [&](Vector3 at, float radius, float mass) {
        BodyDesc b;
        b.position = at;
        b.mass = mass;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(radius);
        d.body = world.CreateBody(b);
        d.layer = 2;
        world.CreateCollider(d);
        bodies.push_back(d.body);
        radii.push_back(radius);
    };
    // The hub weighs 50 against 1 to 3 for the others, so it is mostly they who have to give way.
    if (c.hubRadius > 0) make({0, 0, 0}, c.hubRadius, 50);
    for (int i = 0; i < c.others; ++i) {
        float a = i * 6.2831853f / c.others;
        make({c.ring * std::cos(a), 0, c.ring * std::sin(a)}, 0.5f, 1 + i % 3);
    }
    for (int step = 0; step < 600; ++step)
        world.Step(1.0f / 60);
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            float d =
                (world.GetBodyPosition(bodies[j]) - world.GetBodyPosition(bodies[i])).Flat().Magnitude();
            // The radii are looked up per body because the hub's differs: a hub of radius 2 and a
            // neighbour of 0.5 must end more than 2.45 apart, two neighbours more than 0.95.
            EXPECT_GT(d, radii[i] + radii[j] - 0.05f) << "bodies " << i << " and " << j << " still overlap";
        }
}

// In Hub, 24 spheres sit 0.2 deep in the hub and only about 0.6 from their ring neighbours, so
// both kinds of contact push at once. In Heap, all 12 centres start within 0.1 of each other.
INSTANTIATE_TEST_SUITE_P(Piles, PileTest,
                         testing::Values(PileCase{"Hub", 2, 24, 2.3f}, PileCase{"Heap", 0, 12, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrowdTest, ImpulsesAndVelocityChanges) {
    CollisionWorld world;
    BodyDesc b;
    b.mass = 4;
    BodyId body = world.CreateBody(b);
    world.AddImpulse(body, {8, 0, 0});
    // An impulse is divided by the mass, 8 / 4 = 2, unlike the velocity change below. The values
    // chosen are exact in binary floating point, so the test can compare with equality.
    EXPECT_EQ(world.GetBodyVelocity(body), (Vector3{2, 0, 0}));
    world.AddVelocityChange(body, {-2, 0, 1});
    EXPECT_EQ(world.GetBodyVelocity(body), (Vector3{0, 0, 1}));
    world.Step(0.5f);
    EXPECT_EQ(world.GetBodyPosition(body), (Vector3{0, 0, 0.5f}));
    world.SetBodyKind(body, BodyKind::Kinematic);
    world.AddImpulse(body, {100, 0, 0});
    EXPECT_EQ(world.GetBodyVelocity(body), (Vector3{0, 0, 1})) << "kinematic bodies ignore impulses";
    world.Step(0.5f);
    EXPECT_EQ(world.GetBodyPosition(body), (Vector3{0, 0, 1})) << "but still move with their velocity";
    world.SetBodyKind(body, BodyKind::Static);
    EXPECT_EQ(world.GetBodyVelocity(body), (Vector3{}));
    EXPECT_THROW(world.Step(0), std::invalid_argument);
    EXPECT_THROW(world.SetBodyMass(body, 0), std::invalid_argument);
}

} // namespace
