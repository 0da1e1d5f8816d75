// The collision world's worst case in a run: a crowd of enemies closing in on the player and packing
// around it, side by side with a general 2D rigid-body library doing the same work.
// N enemies (radius 0.5) start on rings around the origin and are sent toward it at 3 units per second
// (their velocity set every step, as the enemy agent does), inside four static walls. Once the crowd
// is packed, one step at 60 steps per second is timed. After the figures of Google Benchmark, a summary
// line per N compares the two step times and the mean overlap left per touching pair.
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

// Shared by both worlds, by the arena layout and by the overlap measure. At kSpeed and kDt a free
// body covers 3 / 60 = 0.05 units per step, a twentieth of its own diameter.
constexpr float kRadius = 0.5f;
constexpr float kSpeed = 3.0f;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kTimedSteps = 60;

// Start layout computed once per run by MakeArena from the body count alone, so both worlds get
// identical spawns, walls and warm-up length for the same n.
struct Arena {
    std::vector<Engine::Vector2> spawns;
    float packedRadius = 0; // radius of the crowd once packed
    float outerRadius = 0;  // of the spawn rings
    float wallHalf = 0;     // half side of the square of walls
    int warmupSteps = 0;
};

// Places n bodies on concentric rings that begin 3 units outside the disc they will later fill.
// For n = 1000 the packed radius is about 16.67, the first ring lies at 19.67 and holds 102
// bodies, and the ninth ring takes the last five.
Arena MakeArena(int n) {
    Arena a;
    // Solves n * pi * kRadius^2 = 0.9 * pi * R^2 for R, that is, the bodies are taken to cover 90%
    // of the packed disc, just under the densest possible packing of equal circles (about 0.907).
    a.packedRadius = kRadius * std::sqrt(n / 0.9f);
    // 1.2 units between centres against a diameter of 1.0, so that no two bodies overlap at the
    // start.
    float spacing = 2.4f * kRadius;
    float r = a.packedRadius + 3;
    while (static_cast<int>(a.spawns.size()) < n) {
        // Rounding down can only widen the gap between neighbours on a ring, never narrow it below
        // the spacing.
        int onRing = static_cast<int>(2 * 3.14159265f * r / spacing);
        for (int i = 0; i < onRing && static_cast<int>(a.spawns.size()) < n; ++i) {
            // Shifts a ring by half a step when the whole part of r is odd. Rings do not strictly
            // alternate: 19.67 is shifted, while 20.87 and 22.07 are not.
            float angle = (i + 0.5f * (static_cast<int>(r) % 2)) * 2 * 3.14159265f / onRing;
            a.spawns.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        r += spacing;
    }
    // The loop has already added one more spacing, so this is one step beyond the last ring that
    // was filled, which leaves the walls further out still.
    a.outerRadius = r;
    a.wallHalf = r + 5;
    // Steps for the outermost body to walk in at full speed, plus 240 steps (four simulated
    // seconds) to settle. For n = 1000 that is about 13.8 / 3 * 60 = 276, plus 240.
    a.warmupSteps = static_cast<int>((a.outerRadius - a.packedRadius) / kSpeed / kDt) + 240;
    return a;
}

// Velocity of constant length kSpeed toward the origin. It does not slow down near the goal, so
// bodies in the packed crowd keep pressing inward and the contacts stay loaded while steps are
// timed.
Engine::Vector2 Seek(float x, float z) {
    float len = std::sqrt(x * x + z * z);
    // At the origin there is no direction, and dividing by a length near zero would give huge or
    // undefined values, so the body is told to stand still.
    if (len < 1e-3f) return {};
    return {-x / len * kSpeed, -z / len * kSpeed};
}

// Mean overlap per touching pair, measured the same way for both worlds from the positions alone.
struct OverlapStats {
    double mean = 0;
    double max = 0;
    long pairs = 0;
};

// Sorts the positions into a grid and compares each body only with those in its own and the eight
// surrounding cells, instead of with the whole crowd.
OverlapStats MeasureOverlap(const std::vector<Engine::Vector2>& p) {
    // A cell must be at least one diameter wide: two overlapping bodies are then never more than
    // one cell apart on either axis, so the 3 by 3 search finds them. floor keeps this true for
    // negative coordinates, where truncation would merge the cells on both sides of zero.
    float cell = 2 * kRadius;
    std::map<std::pair<int, int>, std::vector<int>> cells;
    for (int i = 0; i < static_cast<int>(p.size()); ++i)
        cells[{static_cast<int>(std::floor(p[i].x / cell)), static_cast<int>(std::floor(p[i].y / cell))}]
            .push_back(i);
    OverlapStats s;
    double sum = 0;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
        int cx = static_cast<int>(std::floor(p[i].x / cell)),
            cz = static_cast<int>(std::floor(p[i].y / cell));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = cells.find({cx + dx, cz + dz});
                if (it == cells.end()) continue;
                for (int j : it->second) {
                    // Counts a pair once, from its lower index, and skips the body itself.
                    if (j <= i) continue;
                    double d = std::hypot(double(p[j].x) - p[i].x, double(p[j].y) - p[i].y);
                    // Strictly less, so bodies that exactly touch do not count as a pair. Centres
                    // 0.98 apart add an overlap of 0.02.
                    if (d < 2 * kRadius) {
                        double o = 2 * kRadius - d;
                        sum += o;
                        s.max = std::max(s.max, o);
                        ++s.pairs;
                    }
                }
            }
    }
    // With no overlapping pair the mean is 0 rather than a division by zero.
    s.mean = s.pairs ? sum / s.pairs : 0;
    return s;
}

struct Result {
    double ms = 0;
    OverlapStats overlap;
};
// Keyed by body count. RunCrowd fills these while the benchmarks run and main reads them
// afterwards; running the same count again replaces the earlier entry.
std::map<int, Result> oursResults, box2dResults;

class OurCrowd {
public:
    explicit OurCrowd(const Arena& arena) {
        Engine::LayerMatrix layers;
        int enemy = layers.AddLayer("Enemy");
        int wall = layers.AddLayer("Wall");
        layers.SetCollides(enemy, enemy, true);
        layers.SetCollides(enemy, wall, true);
        world = std::make_unique<Engine::CollisionWorld>(layers);
        float h = arena.wallHalf;
        // Each wall is 2h + 2 long, so its ends reach past the neighbouring walls and the corners
        // are closed. These sizes are twice the half extents that Box2dCrowd passes to SetAsBox.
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
        for (Engine::Vector2 s : arena.spawns) {
            Engine::BodyDesc b;
            // The arena's second coordinate becomes z here, with y as height; Positions maps it
            // back, so that MeasureOverlap sees the same plane for both worlds.
            b.position = {s.x, 0, s.y};
            Engine::BodyId id = world->CreateBody(b);
            Engine::ColliderDesc d;
            d.shape = Engine::ColliderShape::Capsule(kRadius, 1.6f, {0, 0.8f, 0});
            d.body = id;
            d.layer = enemy;
            // As in the game: nothing listens to enemies bumping into each other, so those pairs raise
            // no events (the scene glue switches reporting on for colliders whose objects listen).
            d.reportContacts = false;
            world->CreateCollider(d);
            bodies.push_back(id);
        }
    }
    void Step() {
        // The direction depends on where the body is now, so it is worked out again before every
        // step. This loop is part of the timed cost in both classes.
        for (Engine::BodyId id : bodies) {
            Engine::Vector3 p = world->GetBodyPosition(id);
            Engine::Vector2 v = Seek(p.x, p.z);
            world->SetBodyVelocity(id, {v.x, 0, v.y});
        }
        world->Step(kDt);
        // Nothing here reads the events of a step, so they are dropped before the next one.
        world->ClearEvents();
    }
    std::vector<Engine::Vector2> Positions() const {
        std::vector<Engine::Vector2> out;
        for (Engine::BodyId id : bodies) {
            Engine::Vector3 p = world->GetBodyPosition(id);
            out.push_back({p.x, p.z});
        }
        return out;
    }

private:
    std::unique_ptr<Engine::CollisionWorld> world;
    std::vector<Engine::BodyId> bodies;
};

// Offers the same constructor, Step and Positions as OurCrowd, which is all that RunCrowd asks of
// its template argument. Gravity is zero because the plane is seen from above.
class Box2dCrowd {
public:
    explicit Box2dCrowd(const Arena& arena) : world(b2Vec2(0, 0)) {
        b2BodyDef wallDef;
        b2Body* walls = world.CreateBody(&wallDef);
        float h = arena.wallHalf;
        // CreateFixture clones the shape it is given, so one box can be reshaped for each wall and
        // one circle can serve every body.
        b2PolygonShape box;
        box.SetAsBox(h + 1, 0.5f, b2Vec2(0, h), 0);
        walls->CreateFixture(&box, 0);
        box.SetAsBox(h + 1, 0.5f, b2Vec2(0, -h), 0);
        walls->CreateFixture(&box, 0);
        box.SetAsBox(0.5f, h + 1, b2Vec2(h, 0), 0);
        walls->CreateFixture(&box, 0);
        box.SetAsBox(0.5f, h + 1, b2Vec2(-h, 0), 0);
        walls->CreateFixture(&box, 0);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        for (Engine::Vector2 s : arena.spawns) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(s.x, s.y);
            // Without rotation or friction the circles only push each other apart, with no spin to
            // solve for.
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &circle;
            // Density times area gives each circle a mass of 1.
            fixture.density = 1.0f / (3.14159265f * kRadius * kRadius);
            fixture.friction = 0;
            body->CreateFixture(&fixture);
            bodies.push_back(body);
        }
    }
    void Step() {
        for (b2Body* body : bodies) {
            b2Vec2 p = body->GetPosition();
            Engine::Vector2 v = Seek(p.x, p.y);
            body->SetLinearVelocity({v.x, v.y});
        }
        // 8 velocity and 3 position iterations; changing them shifts both the step time and the
        // overlap that is left.
        world.Step(kDt, 8, 3);
    }
    std::vector<Engine::Vector2> Positions() const {
        std::vector<Engine::Vector2> out;
        for (b2Body* body : bodies)
            out.push_back({body->GetPosition().x, body->GetPosition().y});
        return out;
    }

private:
    b2World world;
    // The world owns the bodies; these pointers are valid only as long as it lives.
    std::vector<b2Body*> bodies;
};

template <typename Crowd>
void RunCrowd(benchmark::State& state, std::map<int, Result>& results) {
    int n = static_cast<int>(state.range(0));
    Arena arena = MakeArena(n);
    Crowd crowd(arena);
    // Runs before the benchmark loop, so neither clock counts the walk inward.
    for (int i = 0; i < arena.warmupSteps; ++i)
        crowd.Step();
    // A clock of its own, because the summary in main needs the time per step, which the benchmark
    // state does not hand back here.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        crowd.Step();
    auto end = std::chrono::steady_clock::now();
    Result r;
    r.ms = std::chrono::duration<double, std::milli>(end - start).count() /
           static_cast<double>(state.iterations());
    // Taken after the clock has stopped, on the positions left by the last timed step.
    r.overlap = MeasureOverlap(crowd.Positions());
    results[n] = r;
    state.counters["overlap_mean"] = r.overlap.mean;
    state.counters["overlap_max"] = r.overlap.max;
    state.counters["pairs"] = static_cast<double>(r.overlap.pairs);
    state.counters["us_per_body"] = r.ms * 1000.0 / n;
}

void BM_CrowdOurs(benchmark::State& state) {
    RunCrowd<OurCrowd>(state, oursResults);
}
void BM_CrowdBox2d(benchmark::State& state) {
    RunCrowd<Box2dCrowd>(state, box2dResults);
}

// A fixed number of iterations makes both worlds time the same stretch of the simulation, steps 1
// to 60 after equal warm-ups.
BENCHMARK(BM_CrowdOurs)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CrowdBox2d)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// Written out instead of BENCHMARK_MAIN because the summary has to be printed after all the
// benchmarks have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [n, ours] : oursResults) {
        auto it = box2dResults.find(n);
        // A command-line filter may have left out the Box2D run for this count; then only our own
        // figures are printed. Counts that ran only in Box2D get no line.
        if (it == box2dResults.end()) {
            std::printf("crowd %d: ours %.3f ms, overlap per contact %.5f\n", n, ours.ms, ours.overlap.mean);
            continue;
        }
        const Result& b = it->second;
        // The ratio is Box2D's time over ours: 6 ms against 2 ms prints 3.0, and a value below 1
        // means that Box2D was faster.
        std::printf(
            "crowd %d: ours %.3f ms, box2d %.3f ms, ratio %.1f; overlap per contact ours %.5f, box2d %.5f\n",
            n, ours.ms, b.ms, b.ms / ours.ms, ours.overlap.mean, b.overlap.mean);
    }
    return 0;
}
