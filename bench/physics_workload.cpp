// The collision world under the game's own workload, side by side with a general 2D rigid-body library
// doing the same work. N enemies of three sizes close in on a character that stands still (as in the
// stress mode), inside four walls. Each enemy is a dynamic body with a solid round collider and a
// wider child trigger that meets only the character and the walls (the enemy's "Hurt" zone). Every
// step, as in a run: the enemies' velocities are set toward the character; the oldest enemies are
// despawned and as many spawn on the outer ring, growing from a fifth of their size over 0.3 s (a
// scale change each step); shots fly out of the character, fast and swept, and are replaced when
// they expire; between steps weapons ask for the enemies around a few points and chargers cast rays
// ahead of them. Once the crowd is packed, one step at 60 steps per second (with its queries, spawns
// and despawns) is timed. After the figures of Google Benchmark, a summary line per N compares the two.
#include "engine/physics/CollisionWorld.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr float kSpeed = 3.0f;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kTimedSteps = 60;
// RadiusOf walks this list by serial, so serials 0, 1, 2, 3 get 0.35, 0.5, 0.8 and 0.35 again.
// MakeArena averages over the same list, which keeps the arena in proportion when the sizes
// change.
constexpr float kRadii[] = {0.35f, 0.5f, 0.8f}; // enemy sizes, in turn
// Added to the radius before scaling: a full-size 0.5 enemy has a 0.65 trigger, and at a scale of
// 0.2 that trigger is 0.13 wide in radius.
constexpr float kHurtGrow = 0.15f;              // the trigger is this much wider than the body
constexpr int kGrowSteps = 18;                  // 0.3 s of scale-up after a spawn
constexpr float kGrowFrom = 0.2f;
constexpr int kShots = 120;
// At 60 steps per second a shot moves 0.5 units a step, more than its own diameter of 0.4, which
// is why shots are marked for swept movement.
constexpr float kShotSpeed = 30.0f;
constexpr int kShotLife = 30; // steps
constexpr float kShotRadius = 0.2f;
constexpr int kOverlapQueries = 24; // a step's area queries (aim, explosions)
constexpr float kOverlapRadius = 3.0f;
constexpr float kRayLength = 8.0f;
constexpr float kPi = 3.14159265f;

// Threads inside our collision step for the world being built (the one-thread runs set 1).
int oursThreads = Engine::DefaultCollisionThreads();

// The serial must not be negative, since it picks the array index through a remainder.
float RadiusOf(int serial) {
    return kRadii[serial % 3];
}

// The arena of a crowd of n: the packed crowd's radius, the ring spawns come in on, the walls.
struct Arena {
    // All three distances are measured from the character at the origin; wallHalf is where the
    // centre lines of the four walls run.
    float packedRadius = 0;
    float spawnRadius = 0;
    float wallHalf = 0;
    int warmupSteps = 0;
};

// Sizes the arena from the crowd's area: the mean body covers about 1.06 square units, and the
// packed disc is taken to be 80 percent full. For n = 1000 that gives a packed radius of about
// 20.5, spawns at 26.5 and walls at 30.5.
Arena MakeArena(int n) {
    Arena a;
    float meanArea = 0;
    for (float r : kRadii)
        meanArea += kPi * r * r / 3;
    a.packedRadius = std::sqrt(n * meanArea / 0.8f / kPi);
    a.spawnRadius = a.packedRadius + 6;
    a.wallHalf = a.spawnRadius + 4;
    // The walk from the spawn ring to the packed edge is 6 units at speed 3, about 120 steps, and
    // 240 more are added for settling. The gap is fixed, so the warm-up is about 360 steps for any
    // n.
    a.warmupSteps = static_cast<int>((a.spawnRadius - a.packedRadius) / kSpeed / kDt) + 240;
    return a;
}

// Where the serial-th spawn appears: around the spawn ring, in a fixed scatter.
Engine::Vector2 SpawnPoint(const Arena& a, int serial) {
    float angle = static_cast<float>(serial) * 2.39996323f; // the golden angle
    // The remainder gives offsets of 0, 2, 4, 1, 3 for serials 0 to 4, so neighbours in time also
    // differ in distance. Spawns stay at least 2 units outside the packed radius.
    float r = a.spawnRadius - static_cast<float>((serial * 7) % 5);
    return {r * std::cos(angle), r * std::sin(angle)};
}

// The initial crowd, packed in rings between the character and the spawn ring.
std::vector<Engine::Vector2> InitialSpawns(int n) {
    std::vector<Engine::Vector2> out;
    float r = 2.5f;
    while (static_cast<int>(out.size()) < n) {
        // Slots are about 1.8 units apart along the ring, as the rings are from each other: the
        // first ring, at radius 2.5, takes 8 enemies and the next, at 4.3, takes 15. The last ring
        // is cut short once n points exist.
        int onRing = std::max(1, static_cast<int>(2 * kPi * r / 1.8f));
        for (int i = 0; i < onRing && static_cast<int>(out.size()) < n; ++i) {
            // Rings whose whole-number radius is odd, such as 7.9, are turned by half a slot, so
            // their enemies do not line up with those of an even ring.
            float angle = (i + 0.5f * (static_cast<int>(r) % 2)) * 2 * kPi / onRing;
            out.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        r += 1.8f;
    }
    return out;
}

// Velocity toward the origin at kSpeed, where both worlds place the character: from (3, 4) it is
// (-1.8, -2.4). Very near the origin it gives up early, since dividing by a length close to zero
// would give a meaningless direction.
Engine::Vector2 Seek(float x, float z) {
    float len = std::sqrt(x * x + z * z);
    if (len < 1e-3f) return {};
    return {-x / len * kSpeed, -z / len * kSpeed};
}

// Totals over the timed steps, as RunWorkload clears them after the warm-up. The hit counts let a
// reader check that both worlds answered the same queries alike.
struct Counts {
    long searches = 0;      // colliders that looked for their pairs anew (ours only)
    long triggerEvents = 0; // trigger begins and ends seen
    long overlapHits = 0;   // enemies met by the area queries
    long rayHits = 0;
};

// ms is the mean wall-clock time of one timed step, not the total.
struct Result {
    double ms = 0;
    Counts counts;
};
// Keyed by crowd size and filled by RunWorkload for main to read after the benchmarks. A repeated
// run of the same size replaces the earlier result, and the ordered map makes the summary go up by
// size.
std::map<int, Result> oursResults, oursOneThreadResults, box2dResults;

// Drives either world through the same workload; World provides the engine-specific calls.
template <typename World>
class Workload {
public:
    // Enemy i takes serial i, so both worlds start with the same sizes in the same places. All
    // later choices also come from serials and the step number, not from random numbers, which
    // keeps the two workloads comparable.
    Workload(int n, const Arena& a) : arena(a), world(a) {
        std::vector<Engine::Vector2> spawns = InitialSpawns(n);
        enemies.resize(n);
        for (int i = 0; i < n; ++i) {
            enemies[i].serial = nextSerial++;
            enemies[i].grow = kGrowSteps; // the first crowd stands at full size
            enemies[i].handle = world.SpawnEnemy(spawns[i].x, spawns[i].y, RadiusOf(enemies[i].serial), 1.0f);
        }
        shots.resize(kShots);
        for (int s = 0; s < kShots; ++s)
            FireShot(s);
        // Turnover grows with the crowd: 2 enemies a step for 1000, 12 for 5000 and 25 for 10000.
        // The lower bound keeps at least one replacement a step for a crowd under 400.
        despawnPerStep = std::max(1, n / 400);
    }

    // One frame of work: steer and grow, renew shots, step the world, collect its counts, query,
    // then replace the oldest enemies. Enemies spawned at the end have no velocity set until the
    // next call steers them.
    void Step() {
        for (Enemy& e : enemies) {
            Engine::Vector2 p = world.EnemyPosition(e.handle);
            // The vector's y holds the world's z, as the simulation runs on the ground plane.
            Engine::Vector2 v = Seek(p.x, p.y);
            world.SetEnemyVelocity(e.handle, v.x, v.y);
            if (e.grow < kGrowSteps) {
                ++e.grow;
                float t = static_cast<float>(e.grow) / kGrowSteps;
                // The scale is absolute, not a factor on the previous one: 0.2 at the spawn, about
                // 0.24 after the first growing step, 0.6 after nine and 1 after eighteen. After
                // that the branch is skipped and the colliders are left alone.
                world.SetEnemyScale(e.handle, RadiusOf(e.serial), kGrowFrom + (1 - kGrowFrom) * t);
            }
        }
        for (int s = 0; s < kShots; ++s)
            if (++shots[s].age >= kShotLife) {
                // The old shot must go before FireShot writes the new handle into the same slot,
                // or the world would keep a shot that nothing can remove.
                world.RemoveShot(shots[s].handle);
                FireShot(s);
            }
        world.Step();
        // Both calls return what has gathered since the last call and set it back to zero, so
        // adding them once a step counts nothing twice.
        counts.triggerEvents += world.TakeTriggerEvents();
        counts.searches += world.TakeSearches();
        // Mid-frame queries: area queries over the crowd, rays ahead of some enemies.
        for (int q = 0; q < kOverlapQueries; ++q) {
            // The angle runs on across steps, so the query points move over the crowd. The
            // distances cycle through 0, 1/4, 1/2 and 3/4 of the packed radius, six queries at
            // each.
            float angle = static_cast<float>(step * kOverlapQueries + q) * 0.7f;
            float r = arena.packedRadius * static_cast<float>(q % 4) / 4.0f;
            counts.overlapHits +=
                world.CountEnemiesAround(r * std::cos(angle), r * std::sin(angle), kOverlapRadius);
        }
        // The start shifts by one each step, so 50 steps in a row visit each slot once. With 1000
        // enemies that is 20 rays a step.
        for (size_t i = static_cast<size_t>(step % 50); i < enemies.size(); i += 50) {
            Engine::Vector2 p = world.EnemyPosition(enemies[i].handle);
            float len = std::sqrt(p.x * p.x + p.y * p.y);
            if (len < 1e-3f) continue;
            counts.rayHits += world.RayHitsSomething(p.x, p.y, -p.x / len, -p.y / len, kRayLength) ? 1 : 0;
        }
        // The oldest leave, as many come in on the spawn ring, small.
        for (int k = 0; k < despawnPerStep; ++k) {
            // The vector serves as a ring: the newcomer takes the slot of the one that left, and
            // the slot after it is then the oldest. With 1000 enemies, two a step, the whole crowd
            // is renewed in 500 steps.
            Enemy& e = enemies[static_cast<size_t>(oldest)];
            world.RemoveEnemy(e.handle);
            e.serial = nextSerial++;
            e.grow = 0;
            Engine::Vector2 at = SpawnPoint(arena, e.serial);
            e.handle = world.SpawnEnemy(at.x, at.y, RadiusOf(e.serial), kGrowFrom);
            oldest = (oldest + 1) % static_cast<int>(enemies.size());
        }
        ++step;
    }

    const Counts& TakenCounts() const { return counts; }
    void ResetCounts() { counts = {}; }

private:
    // serial fixes the enemy's size for life, and grow counts its steps since spawning, stopping
    // at kGrowSteps.
    struct Enemy {
        typename World::Handle handle{};
        int serial = 0;
        int grow = 0;
    };
    struct Shot {
        typename World::Handle handle{};
        int age = 0;
    };
    // Successive shots turn by about 0.618 of a circle, which spreads them evenly. They start 0.8
    // units out, clear of the character's radius of 0.5 plus the shot's 0.2.
    void FireShot(int s) {
        float angle = static_cast<float>(shotSerial++) * 0.61803399f * 2 * kPi;
        float dx = std::cos(angle), dz = std::sin(angle);
        shots[s].handle = world.FireShot(dx * 0.8f, dz * 0.8f, dx * kShotSpeed, dz * kShotSpeed);
        // The starting age is how much of the life is already spent: a shot given age 29 lasts one
        // step, one given 0 lasts thirty. Without the spread all 120 shots would be replaced in
        // the same step.
        shots[s].age = shotSerial % kShotLife; // staggered lives
    }

    Arena arena;
    World world;
    std::vector<Enemy> enemies;
    std::vector<Shot> shots;
    int nextSerial = 0, shotSerial = 0, oldest = 0, despawnPerStep = 1;
    long step = 0;
    Counts counts;
};

// Adapter from Workload's calls to the engine's collision world, with bodies on the ground plane
// and the colliders standing in height.
class Ours {
public:
    // Shared by enemies and shots; a shot fills in body and solid and leaves hurt at its default.
    struct Handle {
        Engine::BodyId body;
        Engine::ColliderId solid, hurt;
    };

    explicit Ours(const Arena& arena) {
        Engine::LayerMatrix layers;
        player = layers.AddLayer("Player");
        enemy = layers.AddLayer("Enemy");
        hurt = layers.AddLayer("Hurt");
        shot = layers.AddLayer("Shot");
        wall = layers.AddLayer("Wall");
        // The trigger layer is paired with the player and the walls but not with enemies or shots,
        // so a packed crowd does not fill the world with trigger pairs.
        layers.SetCollides(player, enemy, true);
        layers.SetCollides(player, hurt, true);
        layers.SetCollides(player, wall, true);
        layers.SetCollides(enemy, enemy, true);
        layers.SetCollides(enemy, shot, true);
        layers.SetCollides(enemy, wall, true);
        layers.SetCollides(hurt, wall, true);
        layers.SetCollides(shot, wall, true);
        Engine::CollisionWorldSettings settings;
        // Read once, at construction, so a benchmark must set oursThreads before it builds its
        // workload.
        settings.threads = oursThreads;
        world = std::make_unique<Engine::CollisionWorld>(layers, settings);
        float h = arena.wallHalf;
        struct WallDesc {
            float x, z, sx, sz;
        } walls[] = {
            {0, h, 2 * h + 2, 1}, {0, -h, 2 * h + 2, 1}, {h, 0, 1, 2 * h + 2}, {-h, 0, 1, 2 * h + 2}};
        for (const WallDesc& w : walls) {
            Engine::ColliderDesc d;
            d.shape = Engine::ColliderShape::Box({w.sx, 2, w.sz});
            d.pose.position = {w.x, 1, w.z};
            d.layer = wall;
            world->CreateCollider(d);
        }
        Engine::BodyDesc b;
        b.kind = Engine::BodyKind::Kinematic;
        Engine::BodyId character = world->CreateBody(b);
        Engine::ColliderDesc d;
        d.shape = Engine::ColliderShape::Capsule(0.5f, 1.8f, {0, 0.9f, 0});
        d.body = character;
        d.layer = player;
        world->CreateCollider(d);
    }

    // The collider description is reused for the trigger, so the solid must be created before the
    // layer and trigger flag change. The radius is given at full size, and the pose carries the
    // scale.
    Handle SpawnEnemy(float x, float z, float radius, float scale) {
        Handle h;
        Engine::BodyDesc b;
        b.position = {x, 0, z};
        h.body = world->CreateBody(b);
        Engine::ColliderDesc d;
        d.shape = Engine::ColliderShape::Capsule(radius, 1.0f, {0, 0.5f, 0});
        d.pose.scale = {scale, scale, scale};
        d.body = h.body;
        d.layer = enemy;
        d.reportContacts = false; // nothing listens to enemies bumping into each other
        h.solid = world->CreateCollider(d);
        d.shape = Engine::ColliderShape::Capsule(radius + kHurtGrow, 1.0f, {0, 0.5f, 0});
        d.layer = hurt;
        d.isTrigger = true;
        d.reportContacts = true; // the enemy's damage zone listens
        h.hurt = world->CreateCollider(d);
        return h;
    }
    void RemoveEnemy(const Handle& h) {
        world->DestroyCollider(h.solid);
        world->DestroyCollider(h.hurt);
        world->DestroyBody(h.body);
    }
    // The radius goes unused here because the shapes keep their full size and only the pose
    // changes. Both colliders get the same scale, so the trigger keeps its proportion to the body.
    void SetEnemyScale(const Handle& h, float, float scale) {
        Engine::ColliderPose pose;
        pose.scale = {scale, scale, scale};
        world->SetColliderPose(h.solid, pose);
        world->SetColliderPose(h.hurt, pose);
    }
    Engine::Vector2 EnemyPosition(const Handle& h) const {
        Engine::Vector3 p = world->GetBodyPosition(h.body);
        return {p.x, p.z};
    }
    void SetEnemyVelocity(const Handle& h, float vx, float vz) {
        world->SetBodyVelocity(h.body, {vx, 0, vz});
    }
    Handle FireShot(float x, float z, float vx, float vz) {
        Handle h;
        Engine::BodyDesc b;
        b.kind = Engine::BodyKind::Kinematic;
        b.position = {x, 0.5f, z};
        b.velocity = {vx, 0, vz};
        b.continuous = true;
        h.body = world->CreateBody(b);
        Engine::ColliderDesc d;
        d.shape = Engine::ColliderShape::Sphere(kShotRadius);
        d.body = h.body;
        d.layer = shot;
        d.isTrigger = true;
        h.solid = world->CreateCollider(d);
        return h;
    }
    void RemoveShot(const Handle& h) {
        world->DestroyCollider(h.solid);
        world->DestroyBody(h.body);
    }
    void Step() {
        world->Step(kDt);
        // The statistics describe a single step, so they are added up here until TakeSearches
        // collects them.
        searches += world->LastStepStats().pairSearches;
    }
    long TakeSearches() {
        long n = searches;
        searches = 0;
        return n;
    }
    long TakeTriggerEvents() {
        long n = 0;
        world->DrainEvents([&](const Engine::ContactEvent& e) {
            if (e.type == Engine::ContactEventType::TriggerEnter ||
                e.type == Engine::ContactEventType::TriggerExit)
                ++n;
        });
        return n;
    }
    int CountEnemiesAround(float x, float z, float radius) {
        // The mask is built from the layer's index, and triggers are ignored, so an enemy is met
        // through its solid collider and not a second time through its wider zone.
        return world->OverlapSphere({x, 0.5f, z}, radius, 1u << enemy, Engine::QueryTriggers::Ignore, results,
                                    kCapacity);
    }
    bool RayHitsSomething(float x, float z, float dx, float dz, float length) {
        Engine::CastHit hit;
        // The mask leaves out enemies, so the ray passes through the crowd and can stop only at a
        // wall or the character.
        return world->Raycast({x, 0.5f, z}, {dx, 0, dz}, length, (1u << wall) | (1u << player),
                              Engine::QueryTriggers::Ignore, hit);
    }

private:
    static constexpr int kCapacity = 256;
    std::unique_ptr<Engine::CollisionWorld> world;
    long searches = 0;
    int player = 0, enemy = 0, hurt = 0, shot = 0, wall = 0;
    Engine::ColliderId results[kCapacity];
};

// The same workload on Box2D: the ground plane's x and z become its x and y, and height is
// dropped, so capsules turn into circles.
class Box2d {
public:
    // The world owns the body; the pointer is good until RemoveEnemy or RemoveShot destroys it.
    struct Handle {
        b2Body* body = nullptr;
    };
    // Single bits, as Box2D filters with masks: two fixtures meet only when each one's mask
    // contains the other's category.
    enum Category : uint16 { kPlayer = 1, kEnemy = 2, kHurt = 4, kShot = 8, kWall = 16 };

    // No gravity, since the plane is seen from above and a pull would drag the crowd sideways.
    explicit Box2d(const Arena& arena) : world(b2Vec2(0, 0)) {
        // The world keeps this pointer, so the object must stay where it was built; Workload
        // constructs it in place as a member.
        world.SetContactListener(&listener);
        b2BodyDef wallDef;
        b2Body* walls = world.CreateBody(&wallDef);
        float h = arena.wallHalf;
        b2PolygonShape box;
        b2FixtureDef fd;
        fd.shape = &box;
        fd.filter.categoryBits = kWall;
        fd.filter.maskBits = kPlayer | kEnemy | kHurt | kShot;
        // SetAsBox takes half extents, so these are half the sizes given to the walls in Ours.
        // CreateFixture copies the shape, which is why one box can be reset and used four times.
        box.SetAsBox(h + 1, 0.5f, b2Vec2(0, h), 0);
        walls->CreateFixture(&fd);
        box.SetAsBox(h + 1, 0.5f, b2Vec2(0, -h), 0);
        walls->CreateFixture(&fd);
        box.SetAsBox(0.5f, h + 1, b2Vec2(h, 0), 0);
        walls->CreateFixture(&fd);
        box.SetAsBox(0.5f, h + 1, b2Vec2(-h, 0), 0);
        walls->CreateFixture(&fd);
        b2BodyDef def;
        def.type = b2_kinematicBody;
        b2Body* character = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2FixtureDef cd;
        cd.shape = &circle;
        cd.filter.categoryBits = kPlayer;
        cd.filter.maskBits = kEnemy | kHurt | kWall;
        character->CreateFixture(&cd);
    }

    Handle SpawnEnemy(float x, float z, float radius, float scale) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, z);
        // Keeps contacts from spinning the round bodies.
        def.fixedRotation = true;
        Handle h{world.CreateBody(&def)};
        AddEnemyFixtures(h.body, radius, scale);
        return h;
    }
    // Destroying a body also destroys its fixtures, so there is nothing else to remove.
    void RemoveEnemy(const Handle& h) { world.DestroyBody(h.body); }
    // The library's shapes have no scale: a fixture grows by being made anew.
    void SetEnemyScale(const Handle& h, float radius, float scale) {
        // The list head changes with each removal, so it is fetched again until it is null.
        while (b2Fixture* f = h.body->GetFixtureList())
            h.body->DestroyFixture(f);
        AddEnemyFixtures(h.body, radius, scale);
    }
    Engine::Vector2 EnemyPosition(const Handle& h) const {
        b2Vec2 p = h.body->GetPosition();
        return {p.x, p.y};
    }
    void SetEnemyVelocity(const Handle& h, float vx, float vz) { h.body->SetLinearVelocity({vx, vz}); }
    Handle FireShot(float x, float z, float vx, float vz) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(x, z);
        def.linearVelocity.Set(vx, vz);
        def.bullet = true;
        Handle h{world.CreateBody(&def)};
        b2CircleShape circle;
        circle.m_radius = kShotRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.isSensor = true;
        fd.filter.categoryBits = kShot;
        fd.filter.maskBits = kEnemy | kWall;
        h.body->CreateFixture(&fd);
        return h;
    }
    void RemoveShot(const Handle& h) { world.DestroyBody(h.body); }
    // Eight velocity and three position iterations of the solver for each step.
    void Step() { world.Step(kDt, 8, 3); }
    long TakeSearches() { return 0; } // the library does not tell
    long TakeTriggerEvents() {
        long n = listener.sensorEvents;
        listener.sensorEvents = 0;
        return n;
    }
    int CountEnemiesAround(float x, float z, float radius) {
        // QueryAABB reports fixtures by their bounding boxes, which reach further than the circle,
        // so each candidate gets an exact distance test. For a query radius of 3, an enemy of
        // radius 0.5 counts when its centre is within 3.5. Returning true keeps the query going.
        struct Query : b2QueryCallback {
            b2Vec2 center;
            float radius = 0;
            int count = 0;
            bool ReportFixture(b2Fixture* f) override {
                if (f->IsSensor() || !(f->GetFilterData().categoryBits & kEnemy)) return true;
                b2Vec2 d = f->GetBody()->GetPosition() - center;
                float r = radius + f->GetShape()->m_radius;
                if (d.LengthSquared() <= r * r) ++count;
                return true;
            }
        } q;
        q.center.Set(x, z);
        q.radius = radius;
        b2AABB box;
        box.lowerBound.Set(x - radius, z - radius);
        box.upperBound.Set(x + radius, z + radius);
        world.QueryAABB(&q, box);
        return q.count;
    }
    bool RayHitsSomething(float x, float z, float dx, float dz, float length) {
        struct Ray : b2RayCastCallback {
            bool hit = false;
            float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
                // Returning -1 makes Box2D pass over this fixture and carry on, so enemies, shots
                // and triggers do not block the ray.
                if (f->IsSensor() || !(f->GetFilterData().categoryBits & (kWall | kPlayer))) return -1;
                hit = true;
                return fraction; // the nearest, as a raycast reports it
            }
        } ray;
        world.RayCast(&ray, {x, z}, {x + dx * length, z + dz * length});
        return ray.hit;
    }

private:
    // Box2D also reports an end of contact when a touching fixture is destroyed, so removals and
    // the rebuilding in SetEnemyScale add to this count between steps.
    struct Listener : b2ContactListener {
        long sensorEvents = 0;
        void BeginContact(b2Contact* c) override {
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++sensorEvents;
        }
        void EndContact(b2Contact* c) override {
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++sensorEvents;
        }
    };
    void AddEnemyFixtures(b2Body* body, float radius, float scale) {
        b2CircleShape circle;
        circle.m_radius = radius * scale;
        b2FixtureDef fd;
        fd.shape = &circle;
        // Density is one over the circle's area, so the body's mass is 1 at any size and stays so
        // while it grows.
        fd.density = 1.0f / (kPi * circle.m_radius * circle.m_radius);
        fd.friction = 0;
        fd.filter.categoryBits = kEnemy;
        fd.filter.maskBits = kPlayer | kEnemy | kShot | kWall;
        body->CreateFixture(&fd);
        b2CircleShape zone;
        zone.m_radius = (radius + kHurtGrow) * scale;
        b2FixtureDef hd;
        hd.shape = &zone;
        hd.isSensor = true;
        hd.filter.categoryBits = kHurt;
        hd.filter.maskBits = kPlayer | kWall;
        body->CreateFixture(&hd);
    }

    b2World world;
    Listener listener;
};

// Building the world and warming it up happen before the timed loop. The clock around the loop
// gives the summary its own figure, separate from the library's report.
template <typename World>
void RunWorkload(benchmark::State& state, std::map<int, Result>& results) {
    int n = static_cast<int>(state.range(0));
    Arena arena = MakeArena(n);
    Workload<World> load(n, arena);
    for (int i = 0; i < arena.warmupSteps; ++i)
        load.Step();
    load.ResetCounts();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        load.Step();
    auto end = std::chrono::steady_clock::now();
    Result r;
    r.ms = std::chrono::duration<double, std::milli>(end - start).count() /
           static_cast<double>(state.iterations());
    r.counts = load.TakenCounts();
    results[n] = r;
    // A step of 5 ms with 1000 enemies reads as 5 microseconds each. Trigger events and hits below
    // are totals over the timed steps, while searches are divided by the number of steps.
    state.counters["us_per_enemy"] = r.ms * 1000.0 / n;
    state.counters["trigger_events"] = static_cast<double>(r.counts.triggerEvents);
    state.counters["searches_per_step"] =
        static_cast<double>(r.counts.searches) / static_cast<double>(state.iterations());
    state.counters["overlap_hits"] = static_cast<double>(r.counts.overlapHits);
    state.counters["ray_hits"] = static_cast<double>(r.counts.rayHits);
}

void BM_WorkloadOurs(benchmark::State& state) {
    // Set again here because the one-thread benchmark leaves the shared value at 1.
    oursThreads = Engine::DefaultCollisionThreads();
    state.counters["threads"] = oursThreads;
    RunWorkload<Ours>(state, oursResults);
}
void BM_WorkloadOursOneThread(benchmark::State& state) {
    oursThreads = 1;
    RunWorkload<Ours>(state, oursOneThreadResults);
}
void BM_WorkloadBox2d(benchmark::State& state) {
    RunWorkload<Box2d>(state, box2dResults);
}

// A fixed iteration count gives each variant the same steps, so their hit counts can be compared.
// Real time is used because the CPU time of the main thread would leave out work done on other
// threads.
BENCHMARK(BM_WorkloadOurs)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WorkloadOursOneThread)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WorkloadBox2d)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// Written out instead of using the library's macro, so that the summary can be printed once all
// benchmarks have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [n, ours] : oursResults) {
        auto it = box2dResults.find(n);
        // A filter on the command line can leave out the Box2D runs; the line then gives one time
        // and no ratio.
        if (it == box2dResults.end()) {
            std::printf("workload %d: ours %.3f ms\n", n, ours.ms);
            continue;
        }
        const Result& b = it->second;
        // The ratio is Box2D's time over ours, so 12 ms against 4 ms prints 3.0 and a value above
        // 1 means ours was faster.
        std::printf(
            "workload %d: ours %.3f ms, box2d %.3f ms, ratio %.1f; area query hits ours %ld, box2d %ld; "
            "ray hits ours %ld, box2d %ld\n",
            n, ours.ms, b.ms, b.ms / ours.ms, ours.counts.overlapHits, b.counts.overlapHits,
            ours.counts.rayHits, b.counts.rayHits);
        if (auto one = oursOneThreadResults.find(n); one != oursOneThreadResults.end())
            std::printf("workload %d: ours on one thread %.3f ms, ratio %.1f\n", n, one->second.ms,
                        b.ms / one->second.ms);
    }
    return 0;
}
