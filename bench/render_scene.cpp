// Per-frame CPU cost of the scene glue: a crowd of objects with MeshRenderers (some moving, with
// procedural motion on their visuals), particle emitters and trails, ticked and drawn through the
// render system into the null renderer. The "allocs/frame" counter counts heap allocations in the
// measured frames: the steady state should make none.
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<uint64_t> allocations{0};
}

// Out of line, so the compiler never pairs an inlined free with a new it saw elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;

// `count` walkers (a body moving in a circle, a visual child with a capsule and procedural motion),
// every tenth with a trail, every twentieth with a looping emitter.
void BuildCrowd(Scene& scene, int count) {
    const char* materials[] = {"enemy.rat", "enemy.slime", "enemy.boar"};
    for (int i = 0; i < count; ++i) {
        SceneObject* body = scene.CreateObject("Walker" + std::to_string(i), nullptr, false);
        body->GetTransform().SetPosition({float(i % 50) - 25, 0, float(i / 50) - 25});
        SceneObject* visual = scene.CreateObject("Visual", body);
        visual->GetTransform().SetLocalPosition({0, 0.8f, 0});
        visual->AddComponent<ProceduralMotion>();
        auto* mesh = visual->AddComponent<MeshRenderer>();
        mesh->mesh = i % 4 == 0 ? "sphere" : "capsule";
        mesh->material = materials[i % 3];
        mesh->castShadow = true;
        if (i % 10 == 0) body->AddComponent<TrailRenderer>()->time = 0.3f;
        if (i % 20 == 0) {
            auto* e = body->AddComponent<ParticleEmitter>();
            e->looping = true;
            e->rate = 30;
            e->maxParticles = 32;
        }
        body->SetActive(true);
    }
}

void MoveCrowd(Scene& scene, float t) {
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        Transform& tr = scene.GetRoot(i)->GetTransform();
        Vector3 p = tr.Position();
        float a = t * 2 + float(i);
        tr.SetPosition({p.x + 0.05f * std::cos(a), 0, p.z + 0.05f * std::sin(a)});
    }
}

void BM_RenderSystemFrame(benchmark::State& state) {
    NullRenderer renderer;
    for (const char* name : {"enemy.rat", "enemy.slime", "enemy.boar"}) {
        Material m;
        m.name = name;
        renderer.Materials().Add(m);
    }
    Scene scene;
    RenderSystem render(renderer);
    render.Attach(scene);
    BuildCrowd(scene, int(state.range(0)));
    float t = 0;
    // Warm: batches, particle storage and trail rings exist from here on.
    for (int i = 0; i < 120; ++i, t += 1.0f / 60) {
        MoveCrowd(scene, t);
        scene.Tick(1.0f / 60);
        render.Render(540, 960);
    }
    uint64_t before = allocations.load();
    for (auto _ : state) {
        MoveCrowd(scene, t);
        scene.Tick(1.0f / 60);
        render.Render(540, 960);
        t += 1.0f / 60;
        benchmark::DoNotOptimize(renderer.Stats().instances);
    }
    uint64_t made = allocations.load() - before;
    state.counters["allocs/frame"] = double(made) / double(state.iterations());
    state.counters["instances"] = renderer.Stats().instances;
    state.counters["batches"] = renderer.Stats().batches;
    state.counters["particles"] = renderer.Stats().particles;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderSystemFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
