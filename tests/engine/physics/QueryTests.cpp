// Queries checked against brute force on random scenes. The reference knows the shapes only through
// their distance functions, written here from the documented placement rules, and finds cast hits by
// marching along the ray, so it shares no code with the world.
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Engine;

namespace {

// A small generator of its own, because the standard distributions may give different numbers with
// different libraries. A seed in the name of a failing case thus rebuilds the same scene.
struct Rng {
    uint64_t state;
    // The multiplication sets neighbouring seeds such as 11 and 12 far apart, and the 1 keeps seed
    // 0 from giving a zero state.
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits, since the low bits of a generator of this kind repeat after
        // short periods.
        return static_cast<uint32_t>(state >> 33);
    }
    // Next() is below 2^31, so the factor runs from 0 to 1. The largest values round up to exactly
    // 1 as floats, so `hi` itself can come out.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() / 2147483648.0f); }
    // Gives 0 to n - 1; n must be above zero.
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// A point's coordinates in a frame turned by `yaw` degrees (positive turns forward toward right).
void ToLocal(float yaw, float dx, float dz, float& lx, float& lz) {
    double a = yaw * 3.14159265358979 / 180.0;
    lx = static_cast<float>(std::cos(a) * dx - std::sin(a) * dz);
    lz = static_cast<float>(std::sin(a) * dx + std::cos(a) * dz);
}
// The inverse of ToLocal, with the height passed through. At yaw 90 local forward (0, 0, 1)
// becomes (1, 0, 0), world right.
Vector3 FromLocal(float yaw, Vector3 l) {
    double a = yaw * 3.14159265358979 / 180.0;
    return {static_cast<float>(std::cos(a) * l.x + std::sin(a) * l.z), l.y,
            static_cast<float>(-std::sin(a) * l.x + std::cos(a) * l.z)};
}

// The reference picture of one collider.
struct RefShape {
    ShapeKind kind;
    Vector3 center;
    // Spheres and capsules share these: a sphere is a capsule whose core has length 0.
    float radius = 0, halfCore = 0, yaw = 0;
    Vector3 half;
    bool empty = false; // zero-sized: touches nothing

    // Signed distance from the point to the surface, negative inside. Overlaps compare it with the
    // query radius, and March uses it as its step length.
    float Distance(Vector3 p) const {
        if (kind == ShapeKind::Box) {
            float lx, lz;
            ToLocal(yaw, p.x - center.x, p.z - center.z, lx, lz);
            // How far the point lies beyond the faces on each axis. For half sizes of 1 and a
            // point 2 along x this is (1, -1, -1), giving distance 1; at the centre it is (-1, -1,
            // -1), giving -1, the way to the nearest face.
            float q[3] = {std::fabs(lx) - half.x, std::fabs(p.y - center.y) - half.y, std::fabs(lz) - half.z};
            float outside = 0, inside = std::max(q[0], std::max(q[1], q[2]));
            for (float v : q)
                outside += v > 0 ? v * v : 0;
            return std::sqrt(outside) + std::min(inside, 0.0f);
        }
        // Height above or below the core, zero beside it, so the point is measured to the nearest
        // point of an upright segment. Yaw plays no part here.
        float dy = std::max(std::fabs(p.y - center.y) - halfCore, 0.0f);
        float dx = p.x - center.x, dz = p.z - center.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) - radius;
    }
};

// The test's own record of what the world was told about a collider. Whoever changes the collider
// in the world must change this too, or the reference describes a different scene.
struct SceneItem {
    ColliderId id;
    BodyId body;
    ColliderShape shape;
    ColliderPose pose;
    int layer;
    bool trigger, enabled;
};

// The order matters: RandomShape turns the first three into its shape number, and CaseName uses
// the values as indices.
enum class Kinds { Spheres, Capsules, Boxes, Mixed };

struct Scene {
    CollisionWorld world;
    std::vector<SceneItem> items;

    explicit Scene(const LayerMatrix& layers) : world(layers) {}

    // Works out where the shape is now, in world space, from the recorded pose and scale.
    RefShape Ref(const SceneItem& it) const {
        Vector3 pos = it.pose.position;
        float yaw = it.pose.yaw;
        if (!it.body.IsNull()) {
            // The one thing taken from the world is the pose of the body, because stepping moves
            // bodies and the record cannot know where they went. The collider's offset is then
            // turned with the body and the yaws add up.
            Vector3 bp = world.GetBodyPosition(it.body);
            float by = world.GetBodyYaw(it.body);
            pos = bp + FromLocal(by, it.pose.position);
            yaw += by;
        }
        Vector3 s = it.pose.scale;
        // Sizes use the scale without its sign, while the centre offset below keeps it: a scale of
        // -1 on x mirrors the offset but leaves the size as it is.
        Vector3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
        RefShape r;
        r.kind = it.shape.kind;
        r.yaw = yaw;
        r.center = pos + FromLocal(yaw, Vector3::Scale(it.shape.center, s));
        switch (it.shape.kind) {
        case ShapeKind::Sphere:
            // A sphere stays round and takes the largest axis, so a scale of (1, 0, 1) leaves its
            // radius unchanged. A box with that scale is flat and touches nothing.
            r.radius = it.shape.radius * std::max(a.x, std::max(a.y, a.z));
            r.empty = r.radius <= 0;
            break;
        case ShapeKind::Capsule:
            r.radius = it.shape.radius * std::max(a.x, a.z);
            // The height includes both caps: height 4 with radius 0.5 leaves half a core of 1.5.
            // When the caps use up the height it stops at 0 and the capsule becomes a sphere.
            r.halfCore = std::max(0.0f, it.shape.height * a.y / 2 - r.radius);
            r.empty = r.radius <= 0;
            break;
        case ShapeKind::Box:
            r.half = Vector3::Scale(it.shape.size, a) / 2;
            r.empty = r.half.x <= 0 || r.half.y <= 0 || r.half.z <= 0;
            break;
        }
        return r;
    }
};

ColliderShape RandomShape(Rng& rng, Kinds kinds) {
    int k = kinds == Kinds::Mixed ? rng.Int(3) : static_cast<int>(kinds);
    // Elements of a braced list are evaluated from left to right, so the draws come in the same
    // order with every compiler. As plain function arguments they might not.
    Vector3 center{rng.Range(-0.5f, 0.5f), rng.Range(0, 1), rng.Range(-0.5f, 0.5f)};
    if (k == 0) return ColliderShape::Sphere(rng.Range(0.1f, 1.5f), center);
    if (k == 1) {
        float r = rng.Range(0.1f, 1.0f);
        return ColliderShape::Capsule(r, rng.Range(2 * r, 4), center);
    }
    // Some long thin walls, which the grid keeps aside.
    if (rng.Int(10) == 0) return ColliderShape::Box({rng.Range(40, 60), rng.Range(0.5f, 3), 0.3f}, center);
    return ColliderShape::Box({rng.Range(0.2f, 3), rng.Range(0.2f, 3), rng.Range(0.2f, 3)}, center);
}

// Out of twelve picks one is zero, one is flat in y, three are uneven, one is mirrored in x and
// the other six leave the size alone. The odd ones are where the placement rules differ between
// the shapes.
Vector3 RandomScale(Rng& rng) {
    int pick = rng.Int(12);
    if (pick == 0) return {0, 0, 0};
    if (pick == 1) return {1, 0, 1};
    if (pick < 5) return {rng.Range(0.3f, 2), rng.Range(0.3f, 2), rng.Range(0.3f, 2)};
    if (pick == 5) return {-1, 1, 1};
    return {1, 1, 1};
}

// The caller owns the scene returned. All of it follows from the seed and the order of the draws,
// so adding a draw in the middle changes everything built after it.
Scene* BuildScene(uint64_t seed, Kinds kinds, const LayerMatrix& layers) {
    Rng rng(seed);
    auto* scene = new Scene(layers);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
        BodyDesc b;
        b.kind = rng.Int(3) == 0 ? BodyKind::Kinematic : BodyKind::Dynamic;
        b.position = {rng.Range(-15, 15), rng.Range(0, 2), rng.Range(-15, 15)};
        b.yaw = rng.Range(-180, 180);
        b.velocity = {rng.Range(-3, 3), 0, rng.Range(-3, 3)};
        bodies.push_back(scene->world.CreateBody(b));
    }
    for (int i = 0; i < 150; ++i) {
        SceneItem it;
        it.shape = RandomShape(rng, kinds);
        it.layer = rng.Int(4);
        it.trigger = rng.Int(4) == 0;
        it.enabled = rng.Int(10) != 0;
        bool attached = rng.Int(3) == 0;
        if (attached) {
            it.body = bodies[rng.Int(static_cast<int>(bodies.size()))];
            // For an attached collider the pose is relative to its body, hence the small range;
            // the others are placed in the world.
            it.pose.position = {rng.Range(-1, 1), rng.Range(0, 1), rng.Range(-1, 1)};
        } else {
            it.pose.position = {rng.Range(-20, 20), rng.Range(-1, 2), rng.Range(-20, 20)};
        }
        it.pose.yaw = rng.Range(-180, 180);
        // One in five gets an exact quarter turn instead, where a box lines up with the axes
        // again.
        if (rng.Int(5) == 0) it.pose.yaw = 90.0f * rng.Int(4);
        it.pose.scale = RandomScale(rng);
        ColliderDesc d;
        d.shape = it.shape;
        d.pose = it.pose;
        d.body = it.body;
        d.layer = it.layer;
        d.isTrigger = it.trigger;
        d.enabled = it.enabled;
        it.id = scene->world.CreateCollider(d);
        // Recorded after the collider is created, so that the copy carries its id.
        scene->items.push_back(it);
    }
    return scene;
}

LayerMatrix FourLayers() {
    LayerMatrix m;
    // Three layers are added to the one at index 0, which makes the four that BuildScene draws
    // from. With all pairs colliding, what a query leaves out is due to its own mask.
    for (const char* name : {"A", "B", "C"})
        m.AddLayer(name);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            m.SetCollides(a, b, true);
    return m;
}

// How the scene is brought to the state queried.
enum class Change {
    None,      // as built
    Stepped,   // after a few steps
    FewMoved,  // after steps, then a few bodies moved by script (checked one by one)
    ManyMoved, // after steps, then more moved than the one-by-one list holds
    Reshaped,  // after steps, then static colliders moved and resized
};

struct QueryCase {
    uint64_t seed;
    Kinds kinds;
    Change change;
};

class QueryTest : public testing::TestWithParam<QueryCase> {
protected:
    void SetUp() override {
        const QueryCase& c = GetParam();
        scene.reset(BuildScene(c.seed, c.kinds, FourLayers()));
        // A separate stream, so that the changes made here do not depend on how many draws
        // building the scene took.
        Rng rng(c.seed + 77);
        if (c.change != Change::None)
            for (int i = 0; i < 5; ++i)
                scene->world.Step(1.0f / 60);
        // Picks colliders, not bodies, and skips those without one. `count` is therefore an upper
        // limit, and the same body may be moved twice.
        auto moveBodies = [&](int count) {
            for (int i = 0; i < count; ++i) {
                BodyId b = scene->items[rng.Int(static_cast<int>(scene->items.size()))].body;
                if (b.IsNull()) continue;
                scene->world.SetBodyPosition(b, {rng.Range(-15, 15), rng.Range(0, 2), rng.Range(-15, 15)});
                scene->world.SetBodyYaw(b, rng.Range(-180, 180));
            }
        };
        if (c.change == Change::FewMoved) moveBodies(3);
        if (c.change == Change::ManyMoved) {
            // Detach nothing but move every body, and add moving colliders, past the list's size.
            moveBodies(60);
            for (int i = 0; i < 80; ++i) {
                // Taken by value, because the push_back below may move the vector's storage and
                // leave a reference dangling.
                SceneItem it = scene->items[rng.Int(static_cast<int>(scene->items.size()))];
                if (it.body.IsNull()) continue;
                ColliderDesc d;
                d.shape = RandomShape(rng, c.kinds);
                d.body = it.body;
                d.layer = rng.Int(4);
                it.shape = d.shape;
                it.layer = d.layer;
                // The description sets just shape, body and layer, so these values have to agree
                // with its defaults for the rest.
                it.trigger = false;
                it.enabled = true;
                it.pose = d.pose;
                it.id = scene->world.CreateCollider(d);
                scene->items.push_back(it);
            }
        }
        if (c.change == Change::Reshaped) {
            for (SceneItem& it : scene->items) {
                // Changes about a third of the static colliders. The loop variable is a reference,
                // so the record and the world get the same new pose and shape.
                if (!it.body.IsNull() || rng.Int(3) != 0) continue;
                it.pose.position.x += rng.Range(-5, 5);
                it.shape = RandomShape(rng, c.kinds);
                scene->world.SetColliderPose(it.id, it.pose);
                scene->world.SetColliderShape(it.id, it.shape);
            }
        }
    }

    bool Accepted(const SceneItem& it, uint32_t mask, QueryTriggers triggers) const {
        // The mask has one bit per layer: 5, binary 101, lets in layers 0 and 2.
        return it.enabled && ((mask >> it.layer) & 1u) && (triggers == QueryTriggers::Collide || !it.trigger);
    }

    // First distance along the ray at which the shape, grown by `radius`, is reached (marching).
    static float March(const RefShape& r, Vector3 o, Vector3 d, float maxDistance, float radius) {
        // The distance to the shape is how far one can go without passing through it, so each step
        // is that long. For a radius of 1 centred 10 ahead, the first step of 9 lands on the
        // surface. `d` must have length 1. A start already touching returns 0, and -1 means that
        // nothing was reached.
        float t = 0;
        for (int i = 0; i < 4000 && t <= maxDistance; ++i) {
            float dist = r.Distance(o + d * t) - radius;
            if (dist < 1e-5f) return t;
            t += dist;
        }
        return -1;
    }

    std::unique_ptr<Scene> scene;
};

TEST_P(QueryTest, OverlapSphereMatchesBruteForce) {
    Rng rng(GetParam().seed + 1);
    // More room than the scene can fill, with 150 colliders and at most 80 added, so these results
    // are not cut short.
    ColliderId buffer[512];
    int checkedHits = 0;
    for (int q = 0; q < 60; ++q) {
        Vector3 c{rng.Range(-22, 22), rng.Range(-1, 3), rng.Range(-22, 22)};
        float r = q % 10 == 0 ? rng.Range(8, 25) : rng.Range(0, 4);
        // The random masks run from 1 to 15, so at least one of the four layers is let in.
        uint32_t mask = q % 3 == 0 ? 0xFFFFFFFFu : (1u + rng.Next() % 15u);
        QueryTriggers triggers = q % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;
        int n = scene->world.OverlapSphere(c, r, mask, triggers, buffer, 512);
        std::vector<ColliderId> got(buffer, buffer + n);
        for (int i = 1; i < n; ++i)
            EXPECT_LT(got[i - 1].index, got[i].index) << "results in id order";
        for (const SceneItem& it : scene->items) {
            RefShape ref = scene->Ref(it);
            bool accepted = Accepted(it, mask, triggers) && !ref.empty;
            float dist = ref.Distance(c);
            bool found = std::find(got.begin(), got.end(), it.id) != got.end();
            if (!accepted) {
                EXPECT_FALSE(found) << "query " << q << " collider " << it.id.index << " is filtered out";
                continue;
            }
            if (std::fabs(dist - r) < 1e-3f) continue; // on the boundary either answer is right
            EXPECT_EQ(found, dist < r)
                << "query " << q << " collider " << it.id.index << " distance " << dist << " radius " << r;
            checkedHits += found;
        }
        // A buffer smaller than the hits gets exactly its capacity, never more.
        if (n > 2) {
            EXPECT_EQ(scene->world.OverlapSphere(c, r, mask, triggers, buffer, 2), 2);
        }
    }
    // Without this the test would also pass on queries that find nothing at all.
    EXPECT_GT(checkedHits, 20) << "the scene should give the queries something to find";
}

TEST_P(QueryTest, CastsMatchMarching) {
    Rng rng(GetParam().seed + 2);
    int hits = 0;
    for (int q = 0; q < 60; ++q) {
        Vector3 o{rng.Range(-22, 22), rng.Range(-0.5f, 2.5f), rng.Range(-22, 22)};
        // Three casts in four are level; the rest slope a little up or down.
        Vector3 d{rng.Range(-1, 1), q % 4 == 0 ? rng.Range(-0.3f, 0.3f) : 0, rng.Range(-1, 1)};
        d = d.Normalized();
        if (d.SqrMagnitude() == 0) continue;
        float maxDistance = q % 5 == 0 ? INFINITY : rng.Range(2, 40);
        float radius = q % 2 ? 0 : rng.Range(0.05f, 1);
        uint32_t mask = q % 3 == 0 ? 0xFFFFFFFFu : (1u + rng.Next() % 15u);
        // Together with the radius, which depends on odd or even, four casts in a row cover both
        // kinds: sphere and ray with triggers, then sphere and ray without.
        QueryTriggers triggers = q % 4 < 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;

        // The runner-up is kept to tell whether the nearest collider is clear enough to be checked
        // by its id.
        float best = INFINITY, second = INFINITY;
        ColliderId bestId;
        for (const SceneItem& it : scene->items) {
            RefShape ref = scene->Ref(it);
            if (!Accepted(it, mask, triggers) || ref.empty) continue;
            // A ray ignores what holds its origin; a sphere reports what it already touches.
            if (radius == 0 && ref.Distance(o) < 0) continue;
            // Marching needs a finite end even for casts without one. 200 lies beyond what the
            // scene holds: the longest wall, 60 scaled by 2, reaches 60 from its centre.
            float t = March(ref, o, d, std::min(maxDistance, 200.0f), radius);
            if (t < 0 || t > maxDistance) continue;
            if (t < best)
                second = best, best = t, bestId = it.id;
            else
                second = std::min(second, t);
        }
        CastHit hit;
        bool found = radius == 0 ? scene->world.Raycast(o, d, maxDistance, mask, triggers, hit)
                                 : scene->world.SphereCast(o, radius, d, maxDistance, mask, triggers, hit);
        if (std::isinf(best)) {
            EXPECT_FALSE(found) << "cast " << q << " hit collider " << hit.collider.index << " at "
                                << hit.distance;
            continue;
        }
        // Stops the test, because `hit` holds nothing worth comparing after a miss.
        ASSERT_TRUE(found) << "cast " << q << " should hit collider " << bestId.index << " at " << best;
        ++hits;
        EXPECT_NEAR(hit.distance, best, 2e-3f) << "cast " << q;
        // With two colliders less than a hundredth apart, rounding may put either one first, so
        // then just the distance is checked.
        if (second - best > 1e-2f) {
            EXPECT_EQ(hit.collider, bestId) << "cast " << q;
        }
        // At distance 0 the cast began in contact, and there is no point of arrival whose surface
        // could be checked.
        if (hit.distance > 0) {
            // The normal is the outward normal of the surface hit: stepping along it moves away by as much.
            auto it = std::find_if(scene->items.begin(), scene->items.end(),
                                   [&](const SceneItem& s) { return s.id == hit.collider; });
            ASSERT_NE(it, scene->items.end());
            RefShape ref = scene->Ref(*it);
            EXPECT_NEAR(hit.normal.Magnitude(), 1.0f, 1e-3f);
            // The point lies on the collider's surface, for a sphere cast too, and not at the
            // centre of the moving sphere.
            EXPECT_NEAR(ref.Distance(hit.point), 0.0f, 2e-3f) << "cast " << q;
            EXPECT_NEAR(ref.Distance(hit.point + hit.normal * 0.01f), 0.01f, 2e-3f) << "cast " << q;
        }
    }
    EXPECT_GT(hits, 5);
}

// Every kind with every change makes 20 cases, with seeds 11 to 30. Inserting a case shifts the
// seeds of those after it, and with them their scenes.
std::vector<QueryCase> Cases() {
    std::vector<QueryCase> cases;
    uint64_t seed = 11;
    for (Kinds k : {Kinds::Spheres, Kinds::Capsules, Kinds::Boxes, Kinds::Mixed})
        for (Change c :
             {Change::None, Change::Stepped, Change::FewMoved, Change::ManyMoved, Change::Reshaped})
            cases.push_back({seed++, k, c});
    return cases;
}

// Builds names such as "SpheresAsBuiltSeed11" from letters and digits, as GoogleTest requires.
// Both tables must keep the order of their enums.
std::string CaseName(const testing::TestParamInfo<QueryCase>& info) {
    static const char* const kinds[] = {"Spheres", "Capsules", "Boxes", "Mixed"};
    static const char* const changes[] = {"AsBuilt", "Stepped", "FewMoved", "ManyMoved", "Reshaped"};
    return std::string(kinds[static_cast<int>(info.param.kinds)]) +
           changes[static_cast<int>(info.param.change)] + "Seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(RandomScenes, QueryTest, testing::ValuesIn(Cases()), CaseName);

} // namespace
