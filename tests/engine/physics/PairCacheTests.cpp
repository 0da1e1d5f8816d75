// The collision world keeps its pairs from step to step and only looks again where a collider strayed
// from its registration or was changed. Whatever scripts do between steps, the contacts must come out as
// a fresh look at the world would find them, the solver must keep treating every contact alike, and a
// crowd that merely jostles and turns must not look for its pairs again.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

struct Random {
    uint32_t seed;
    uint32_t Next() { return seed = seed * 1664525u + 1013904223u; }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

LayerMatrix Layers() {
    LayerMatrix m;
    int a = m.AddLayer("A"), b = m.AddLayer("B"), c = m.AddLayer("C");
    m.AddLayer("Ghost");
    m.SetCollides(a, a, true);
    m.SetCollides(a, b, true);
    m.SetCollides(b, c, true);
    return m;
}

uint64_t Key(ColliderId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}
using PairSet = std::set<std::pair<uint64_t, uint64_t>>;
std::pair<uint64_t, uint64_t> PairOf(ColliderId a, ColliderId b) {
    return std::minmax(Key(a), Key(b));
}

// ---------------------------------------------------------------------------------------------------
// Trigger colliders moved, teleported, switched and replaced by script: the touching pairs that the
// events describe must be, after every step, exactly those a brute-force look finds, and so must the
// colliders a sphere query finds, between steps as well.

struct ChurnCase {
    const char* name;
    int movers;
    int statics;
    float area;       // side of the square they move in
    float speed;      // top speed; above 12 a collider outruns its margin every step
    float opsPerStep; // script changes between two steps, on average
};

class TriggerChurnTest : public testing::TestWithParam<ChurnCase> {
protected:
    TriggerChurnTest() : world(Layers()) {}

    ColliderShape RandomShape() {
        float r = rng.Range(0.2f, 0.6f);
        switch (rng.Below(3)) {
        case 0:
            return ColliderShape::Sphere(r);
        case 1:
            return ColliderShape::Capsule(r, rng.Range(2 * r, 2.5f), {0, 1, 0});
        default:
            return ColliderShape::Box({rng.Range(0.3f, 1.5f), rng.Range(0.3f, 2), rng.Range(0.3f, 1.5f)});
        }
    }
    Vector3 RandomPoint() {
        float h = GetParam().area * 0.5f;
        return {rng.Range(-h, h), rng.Range(-0.5f, 0.5f), rng.Range(-h, h)};
    }
    Vector3 RandomVelocity() {
        float s = GetParam().speed;
        return {rng.Range(-s, s), 0, rng.Range(-s, s)};
    }
    void AddMover() {
        BodyDesc b;
        b.kind = BodyKind::Kinematic;
        b.position = RandomPoint();
        b.yaw = rng.Range(0, 360);
        b.velocity = RandomVelocity();
        ColliderDesc d;
        d.shape = RandomShape();
        d.pose.position =
            rng.Below(3) == 0 ? Vector3{rng.Range(-0.5f, 0.5f), 0, rng.Range(-0.5f, 0.5f)} : Vector3{};
        d.body = world.CreateBody(b);
        d.layer = 1 + rng.Below(4);
        d.isTrigger = true;
        ids.push_back(world.CreateCollider(d));
    }
    void AddStatic() {
        ColliderDesc d;
        d.shape = RandomShape();
        d.pose.position = RandomPoint();
        d.pose.yaw = rng.Range(0, 360);
        d.layer = 1 + rng.Below(3);
        d.isTrigger = true;
        ids.push_back(world.CreateCollider(d));
    }

    // One change a script might make between two steps.
    void RandomChange() {
        ColliderId id = ids[static_cast<size_t>(rng.Below(static_cast<int>(ids.size())))];
        BodyId body = world.GetColliderBody(id);
        bool moves = !body.IsNull() && world.GetBodyKind(body) != BodyKind::Static;
        switch (rng.Below(10)) {
        case 0:
            if (moves) world.SetBodyPosition(body, RandomPoint());
            break;
        case 1:
            if (moves) world.MoveBodyPosition(body, world.GetBodyPosition(body) + Vector3{0.3f, 0, -0.2f});
            break;
        case 2:
            if (moves) world.SetBodyVelocity(body, RandomVelocity());
            break;
        case 3:
            if (!body.IsNull()) world.SetBodyYaw(body, rng.Range(0, 360));
            break;
        case 4:
            world.SetColliderEnabled(id, !world.IsColliderEnabled(id));
            break;
        case 5:
            world.SetColliderLayer(id, 1 + rng.Below(4));
            break;
        case 6: {
            ColliderPose pose = world.GetColliderPose(id);
            pose.scale = pose.scale.x == 0 ? Vector3{1, 1, 1} : Vector3{0, 0, 0};
            if (body.IsNull()) pose.position = RandomPoint();
            world.SetColliderPose(id, pose);
            break;
        }
        case 7:
            world.DestroyCollider(id);
            ids.erase(std::find(ids.begin(), ids.end(), id));
            if (rng.Below(2))
                AddMover();
            else
                AddStatic();
            break;
        case 8:
            if (!body.IsNull()) world.SetBodyKind(body, moves ? BodyKind::Static : BodyKind::Kinematic);
            if (!body.IsNull() && !moves) world.SetBodyVelocity(body, RandomVelocity());
            break;
        default:
            if (!body.IsNull()) world.DestroyBody(body); // its collider stays, as a static one
            break;
        }
    }

    // Keeps the movers in their square by turning them back at its sides, as a script would.
    void Bounce() {
        float h = GetParam().area * 0.5f;
        for (ColliderId id : ids) {
            BodyId body = world.GetColliderBody(id);
            if (body.IsNull() || world.GetBodyKind(body) == BodyKind::Static) continue;
            Vector3 p = world.GetBodyPosition(body), v = world.GetBodyVelocity(body);
            if ((p.x > h && v.x > 0) || (p.x < -h && v.x < 0)) v.x = -v.x;
            if ((p.z > h && v.z > 0) || (p.z < -h && v.z < 0)) v.z = -v.z;
            world.SetBodyVelocity(body, v);
        }
    }

    // Follows the events; a pair enters once, stays only while it is in, and exits only once in.
    void Drain(int step) {
        uint64_t lastKey = 0;
        world.DrainEvents([&](const ContactEvent& e) {
            auto pair = PairOf(e.a, e.b);
            bool in = touching.count(pair) != 0;
            switch (e.type) {
            case ContactEventType::TriggerEnter:
                EXPECT_FALSE(in) << "step " << step << ": entered twice";
                touching.insert(pair);
                break;
            case ContactEventType::TriggerStay:
                EXPECT_TRUE(in) << "step " << step << ": stays without having entered";
                break;
            case ContactEventType::TriggerExit:
                EXPECT_TRUE(in) << "step " << step << ": exits without having entered";
                touching.erase(pair);
                return;
            default:
                ADD_FAILURE() << "a trigger world raised a collision event";
                return;
            }
            // Enters and stays come out in collider pair order.
            uint64_t key = (static_cast<uint64_t>(e.a.index) << 32) | e.b.index;
            EXPECT_GT(key, lastKey) << "step " << step << ": events out of pair order";
            lastKey = key;
        });
    }

    PairSet BruteForce() const {
        PairSet out;
        auto moving = [&](ColliderId id) {
            BodyId body = world.GetColliderBody(id);
            return !body.IsNull() && world.GetBodyKind(body) != BodyKind::Static;
        };
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = i + 1; j < ids.size(); ++j) {
                ColliderId a = ids[i], b = ids[j];
                if (!moving(a) && !moving(b)) continue;
                if (!world.IsColliderEnabled(a) || !world.IsColliderEnabled(b)) continue;
                if (!world.Layers().Collides(world.GetColliderLayer(a), world.GetColliderLayer(b))) continue;
                const ShapeGeometry::WorldShape& wa = world.GetWorldShape(a);
                const ShapeGeometry::WorldShape& wb = world.GetWorldShape(b);
                if (wa.degenerate || wb.degenerate) continue;
                if (ShapeGeometry::Overlaps(wa, wb)) out.insert(PairOf(a, b));
            }
        return out;
    }

    // Sphere queries must see the world as it is now, script changes since the last step included.
    void CheckQueries(int step) {
        for (int k = 0; k < 4; ++k) {
            Vector3 at = RandomPoint();
            float radius = rng.Range(0.2f, 3);
            uint32_t mask = rng.Below(4) ? ~0u : (1u << 1) | (1u << 3);
            ColliderId hits[256];
            int n = world.OverlapSphere(at, radius, mask, QueryTriggers::Collide, hits, 256);
            std::vector<ColliderId> found(hits, hits + n), expected;
            ShapeGeometry::WorldShape probe =
                ShapeGeometry::Place(ColliderShape::Sphere(radius), at, 1, 0, {1, 1, 1});
            for (ColliderId id : ids) {
                if (!world.IsColliderEnabled(id) || !((mask >> world.GetColliderLayer(id)) & 1u)) continue;
                const ShapeGeometry::WorldShape& w = world.GetWorldShape(id);
                if (!w.degenerate && ShapeGeometry::Overlaps(probe, w)) expected.push_back(id);
            }
            std::sort(expected.begin(), expected.end(),
                      [](ColliderId a, ColliderId b) { return a.index < b.index; });
            ASSERT_EQ(found, expected) << "step " << step << ", query " << k;
        }
    }

    CollisionWorld world;
    Random rng{2024};
    std::vector<ColliderId> ids;
    PairSet touching;
};

TEST_P(TriggerChurnTest, TouchingPairsMatchAFreshLookAfterEveryStep) {
    const ChurnCase& c = GetParam();
    for (int i = 0; i < c.movers; ++i)
        AddMover();
    for (int i = 0; i < c.statics; ++i)
        AddStatic();
    size_t mostTouching = 0;
    for (int step = 0; step < 240; ++step) {
        int changes = static_cast<int>(c.opsPerStep) + (rng.Unit() < c.opsPerStep - std::floor(c.opsPerStep));
        for (int k = 0; k < changes; ++k)
            RandomChange();
        Drain(step); // the exits of colliders switched off or destroyed come at once
        CheckQueries(step);
        Bounce();
        world.Step(1.0f / 60);
        Drain(step);
        PairSet expected = BruteForce();
        ASSERT_EQ(touching, expected) << "step " << step;
        CheckQueries(step);
        mostTouching = std::max(mostTouching, expected.size());
    }
    EXPECT_GT(mostTouching, 20u) << "the case should have pairs to follow";
}

INSTANTIATE_TEST_SUITE_P(Scripts, TriggerChurnTest,
                         testing::Values(ChurnCase{"Drifting", 150, 20, 20, 0.5f, 0.3f},
                                         ChurnCase{"FasterThanTheMargin", 120, 20, 16, 25, 0.3f},
                                         ChurnCase{"HeavyChurn", 120, 30, 18, 2, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryAfterChurnTest, AColliderInAReusedSlotIsFoundOnce) {
    // Between steps, queries check changed moving colliders one by one; the list of them outlives a step
    // and a freed slot may be taken by a new collider while it is still listed.
    CollisionWorld world(Layers());
    auto make = [&](Vector3 at) {
        BodyDesc b;
        b.kind = BodyKind::Kinematic;
        b.position = at;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(0.5f);
        d.body = world.CreateBody(b);
        d.layer = 1;
        return world.CreateCollider(d);
    };
    ColliderId first = make({0, 0, 0});
    make({5, 0, 0});
    world.Step(1.0f / 60);
    world.SetBodyPosition(world.GetColliderBody(first), {0.1f, 0, 0}); // listed as changed
    world.Step(1.0f / 60);
    world.SetBodyPosition(world.GetColliderBody(first), {0.2f, 0, 0});
    world.DestroyBody(world.GetColliderBody(first));
    world.DestroyCollider(first);
    ColliderId next = make({0, 0, 0});
    ASSERT_EQ(next.index, first.index) << "the case needs the freed slot taken again";
    ColliderId hits[8];
    int n = world.OverlapSphere({0, 0, 0}, 1, ~0u, QueryTriggers::Collide, hits, 8);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0], next);
}

TEST(QueryAfterChurnTest, ABodyShovedFarInAStepIsFoundWhereItLanded) {
    // A fast kinematic body shoves a dynamic one that means to stand still: it ends the step outside
    // what the broad phase holds for it, and queries must still find it there.
    CollisionWorld world(Layers());
    auto make = [&](BodyKind kind, Vector3 at, Vector3 velocity) {
        BodyDesc b;
        b.kind = kind;
        b.position = at;
        b.velocity = velocity;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(0.5f);
        d.body = world.CreateBody(b);
        d.layer = 1;
        return world.CreateCollider(d);
    };
    ColliderId shoved = make(BodyKind::Dynamic, {0, 0, 0}, {});
    make(BodyKind::Kinematic, {-3.2f, 0, 0}, {60, 0, 0}); // reaches it in the third step
    for (int step = 0; step < 3; ++step) {
        world.SetBodyVelocity(world.GetColliderBody(shoved), {}); // it means to stand still
        world.Step(1.0f / 60);
    }
    Vector3 at = world.GetBodyPosition(world.GetColliderBody(shoved));
    ASSERT_GT(at.x, 0.5f) << "the case needs a long shove";
    ColliderId hits[4];
    int n = world.OverlapSphere(at + Vector3{0.45f, 0, 0}, 0.1f, 1u << 1, QueryTriggers::Collide, hits, 4);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0], shoved);
    CastHit hit;
    ASSERT_TRUE(world.Raycast(at + Vector3{0, 0, -5}, {0, 0, 1}, 10, 1u << 1, QueryTriggers::Collide, hit));
    EXPECT_EQ(hit.collider, shoved);
}

// ---------------------------------------------------------------------------------------------------
// Solid contacts.

struct SolidWorld {
    CollisionWorld world{Layers()};
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    std::vector<float> radii;

    BodyId Add(Vector3 at, float radius, float mass, Vector3 colliderOffset = {}) {
        BodyDesc b;
        b.position = at;
        b.mass = mass;
        ColliderDesc d;
        d.shape = ColliderShape::Sphere(radius);
        d.pose.position = colliderOffset;
        d.body = world.CreateBody(b);
        d.layer = 1;
        colliders.push_back(world.CreateCollider(d));
        bodies.push_back(d.body);
        radii.push_back(radius);
        return d.body;
    }
    void Remove(size_t i) {
        world.DestroyCollider(colliders[i]);
        world.DestroyBody(bodies[i]);
        bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i));
        colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
        radii.erase(radii.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Every contact pushes both of its bodies with equal and opposite impulses, so that bodies starting
    // still keep a zero total momentum, unless two contacts of the same body were solved side by side.
    float Momentum() const {
        Vector3 sum;
        for (BodyId b : bodies)
            if (world.GetBodyKind(b) == BodyKind::Dynamic)
                sum += world.GetBodyVelocity(b) * world.GetBodyMass(b);
        return sum.Magnitude();
    }
    void Hold() {
        for (BodyId b : bodies)
            world.SetBodyVelocity(b, {});
    }
    float DeepestOverlap() const {
        float deepest = 0;
        for (size_t i = 0; i < bodies.size(); ++i)
            for (size_t j = i + 1; j < bodies.size(); ++j) {
                Vector3 d = world.GetBodyPosition(bodies[j]) - world.GetBodyPosition(bodies[i]);
                deepest = std::max(deepest, radii[i] + radii[j] - d.Flat().Magnitude());
            }
        return deepest;
    }
};

TEST(SolidPairCacheTest, AHubThatTurnsDynamicIsPushedByEveryContactAlike) {
    // The hub's contacts are made while it is kinematic (moved by no contact), then it turns dynamic:
    // none of its contacts may then be solved side by side with another of them.
    SolidWorld s;
    BodyId hub = s.Add({0, 0, 0}, 2, 20);
    s.world.SetBodyKind(hub, BodyKind::Kinematic);
    Random rng{7};
    for (int i = 0; i < 24; ++i) {
        float a = i * 6.2831853f / 24;
        float r = rng.Range(2.2f, 2.4f);
        s.Add({r * std::cos(a), 0, r * std::sin(a)}, 0.5f, 1.0f + static_cast<float>(i % 3));
    }
    s.world.Step(1.0f / 60);
    s.world.SetBodyKind(hub, BodyKind::Dynamic);
    for (int step = 0; step < 20; ++step) {
        s.Hold();
        s.world.Step(1.0f / 60);
        EXPECT_LT(s.Momentum(), 1e-3f) << "step " << step;
    }
    EXPECT_GT(s.world.LastStepStats().touching, 20);
}

TEST(SolidPairCacheTest, AHeapKeepsEveryContactThroughChurnAndRunsRepeat) {
    // A packed heap whose bodies are teleported, replaced, turned and made kinematic for a step.
    auto run = [](std::vector<float>& state) {
        SolidWorld s;
        Random rng{99};
        auto spot = [&] { return Vector3{rng.Range(-6, 6), 0, rng.Range(-6, 6)}; };
        for (int i = 0; i < 250; ++i)
            s.Add(spot(), rng.Range(0.3f, 0.6f), 1.0f + static_cast<float>(rng.Below(3)));
        BodyId paused;
        for (int step = 0; step < 200; ++step) {
            if (!paused.IsNull()) {
                s.world.SetBodyKind(paused, BodyKind::Dynamic);
                paused = {};
            }
            size_t victim = static_cast<size_t>(rng.Below(static_cast<int>(s.bodies.size())));
            switch (step % 4) {
            case 0:
                s.world.SetBodyPosition(s.bodies[victim], spot());
                break;
            case 1:
                s.Remove(victim);
                s.Add(spot(), rng.Range(0.3f, 0.6f), 1.0f + static_cast<float>(rng.Below(3)));
                break;
            case 2:
                paused = s.bodies[victim];
                s.world.SetBodyKind(paused, BodyKind::Kinematic);
                break;
            default:
                s.world.SetBodyYaw(s.bodies[victim], rng.Range(0, 360));
                break;
            }
            s.Hold();
            s.world.Step(1.0f / 60);
            s.world.ClearEvents();
            if (paused.IsNull()) {
                EXPECT_LT(s.Momentum(), 1e-2f) << "step " << step;
            }
        }
        EXPECT_GT(s.world.LastStepStats().touching, 200) << "the heap should still be packed";
        for (int step = 0; step < 400; ++step) {
            s.Hold();
            s.world.Step(1.0f / 60);
        }
        EXPECT_LT(s.DeepestOverlap(), 0.02f) << "every contact kept pushing until the heap came apart";
        state.clear();
        for (BodyId b : s.bodies) {
            Vector3 p = s.world.GetBodyPosition(b);
            state.insert(state.end(), {p.x, p.z});
        }
    };
    std::vector<float> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0)
        << "equal scripts must give bit-equal results";
}

TEST(SolidPairCacheTest, ABodyTeleportedIntoAnotherCrowdMeetsItAtOnce) {
    using T = ContactEventType;
    SolidWorld s;
    // Two rows far apart, each body touching the next.
    for (int i = 0; i < 5; ++i) {
        s.Add({i * 0.95f, 0, 0}, 0.5f, 1);
        s.Add({i * 0.95f, 0, 40}, 0.5f, 1);
    }
    for (int step = 0; step < 3; ++step) {
        s.Hold();
        s.world.Step(1.0f / 60);
    }
    s.world.ClearEvents();
    // The middle body of the first row lands between two of the second.
    ColliderId moved = s.colliders[4];
    s.world.SetBodyPosition(s.bodies[4], {1.4f, 0, 40.2f});
    s.Hold();
    s.world.Step(1.0f / 60);
    std::multiset<std::pair<uint32_t, T>> seen; // other collider's slot, event
    for (const ContactEvent& e : s.world.Events())
        if (e.a == moved || e.b == moved) seen.insert({e.Other(moved).index, e.type});
    std::multiset<std::pair<uint32_t, T>> expected = {{s.colliders[2].index, T::CollisionExit},
                                                      {s.colliders[6].index, T::CollisionExit},
                                                      {s.colliders[3].index, T::CollisionEnter},
                                                      {s.colliders[5].index, T::CollisionEnter}};
    EXPECT_EQ(seen, expected);
    for (int step = 0; step < 120; ++step) {
        s.Hold();
        s.world.Step(1.0f / 60);
    }
    EXPECT_LT(s.DeepestOverlap(), 0.02f) << "pushed out of its new neighbours";
}

// A crowd whose bodies turn every step, as enemies do to face where they go. Round colliders on a body's
// axis come out of a turn where they were: nothing is looked for again and the contacts just stay. A
// collider away from the axis swings round with its body and meets what it swings into.
struct TurnCase {
    const char* name;
    float offset; // of the turning body's collider from the body
    bool reachesTheWitness;
};

class TurningCrowdTest : public testing::TestWithParam<TurnCase> {};

TEST_P(TurningCrowdTest, TurnsMoveOnlyWhatTheyMove) {
    const TurnCase& c = GetParam();
    SolidWorld s;
    for (int i = 0; i < 40; ++i)
        s.Add({static_cast<float>(i % 8) * 0.98f, 0, static_cast<float>(i / 8) * 0.98f}, 0.5f, 1);
    BodyId turner = s.Add({20, 0, 0}, 0.5f, 1, {c.offset, 0, 0});
    s.Add({20 - 1.2f, 0, 0}, 0.5f, 1); // just out of reach of the turning body's axis
    ColliderId witness = s.colliders.back();
    for (int step = 0; step < 30; ++step) {
        s.Hold();
        s.world.Step(1.0f / 60);
    }
    s.world.ClearEvents();
    int searches = 0, entered = 0;
    Random rng{5};
    for (int step = 0; step < 60; ++step) {
        for (size_t i = 0; i + 2 < s.bodies.size(); ++i)
            s.world.SetBodyYaw(s.bodies[i], rng.Range(0, 360));
        s.world.SetBodyYaw(turner, 180.0f * static_cast<float>(step % 2));
        s.Hold();
        s.world.Step(1.0f / 60);
        searches += s.world.LastStepStats().pairSearches;
        for (const ContactEvent& e : s.world.Events())
            if (e.type == ContactEventType::CollisionEnter && (e.a == witness || e.b == witness)) ++entered;
        s.world.ClearEvents();
    }
    EXPECT_GT(s.world.LastStepStats().touching, 50);
    if (c.reachesTheWitness) {
        EXPECT_GT(entered, 0) << "the swinging collider never met the body beside it";
        EXPECT_GE(searches, 30) << "a swinging collider looks for its pairs where it lands";
        EXPECT_LT(searches, 200) << "but only it";
    } else {
        EXPECT_EQ(entered, 0);
        EXPECT_EQ(searches, 0) << "turning round colliders on their axis looked for pairs again";
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, TurningCrowdTest,
                         testing::Values(TurnCase{"OnTheAxis", 0, false}, TurnCase{"OffTheAxis", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A collider scaled by script within its registration keeps its pairs without looking for them again;
// its contacts must still follow its new size, and a pair its growth makes possible must begin.
struct PoseCase {
    const char* name;
    Vector3 other;             // where the scaled sphere stands (the dynamic one is at the origin)
    float fromScale, toScale;  // of the scaled sphere, over the steps
    ContactEventType expected; // the event the change brings
    bool expectedAtAll;
};

class PosedColliderTest : public testing::TestWithParam<PoseCase> {};

TEST_P(PosedColliderTest, ContactsFollowTheNewSize) {
    const PoseCase& c = GetParam();
    CollisionWorld world;
    BodyDesc still;
    still.kind = BodyKind::Dynamic;
    ColliderDesc d;
    d.shape = ColliderShape::Sphere(0.5f);
    d.body = world.CreateBody(still);
    world.CreateCollider(d);
    BodyDesc scaled;
    scaled.kind = BodyKind::Kinematic;
    scaled.position = c.other;
    d.body = world.CreateBody(scaled);
    d.pose.scale = {c.fromScale, c.fromScale, c.fromScale};
    ColliderId grown = world.CreateCollider(d);
    world.Step(1.0f / 60);
    world.ClearEvents();

    std::vector<ContactEventType> seen;
    const int steps = 6;
    for (int step = 1; step <= steps; ++step) {
        float s = c.fromScale + (c.toScale - c.fromScale) * static_cast<float>(step) / steps;
        ColliderPose pose;
        pose.scale = {s, s, s};
        world.SetColliderPose(grown, pose);
        world.Step(1.0f / 60);
        world.DrainEvents([&](const ContactEvent& e) {
            if (e.type != ContactEventType::CollisionStay) seen.push_back(e.type);
        });
    }
    if (c.expectedAtAll) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.expected);
    } else {
        EXPECT_TRUE(seen.empty()) << "a contact that goes on neither ends nor begins again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, PosedColliderTest,
    testing::Values(
        PoseCase{"GrowsInContact", {0.9f, 0, 0}, 1.0f, 1.05f, ContactEventType::CollisionStay, false},
        PoseCase{"GrowsIntoContact", {1.08f, 0, 0}, 1.0f, 1.2f, ContactEventType::CollisionEnter, true},
        PoseCase{"GrowsIntoOneBelowIt", {0.3f, 1.05f, 0}, 1.0f, 1.2f, ContactEventType::CollisionEnter, true},
        PoseCase{"ShrinksOutOfContact", {0.95f, 0, 0}, 1.0f, 0.8f, ContactEventType::CollisionExit, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
