// Per-frame CPU cost of drawing 10,000 instanced objects: submitting them, batching them into
// (mesh, material) batches and, with the OpenGL renderer, uploading and issuing the instanced draws.
// The OpenGL cases need a display (run under xvfb-run on a machine without one); without it they
// report an error and the null-renderer cases still run.
#include "engine/render/NullRenderer.h"
#include "engine/sdl/SdlPlatform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Engine;

struct Scene {
    std::vector<Matrix4x4> worlds;
    std::vector<MeshId> meshes;
    std::vector<MaterialId> materials;
    std::vector<InstanceParams> params;
};

// `count` objects of 3 meshes and 2 materials spread over a field, every tenth casting a shadow.
Scene MakeScene(IRenderer& r, int count) {
    Scene s;
    Material a;
    a.name = "bench.a";
    a.color = Color{0.8f, 0.3f, 0.2f, 1};
    Material b;
    b.name = "bench.b";
    b.color = Color{0.2f, 0.4f, 0.9f, 1};
    MaterialId ids[2] = {r.Materials().Add(a), r.Materials().Add(b)};
    MeshId meshes[3] = {r.Meshes().Find("box"), r.Meshes().Find("sphere"), r.Meshes().Find("capsule")};
    for (int i = 0; i < count; ++i) {
        float x = float(i % 100) - 50, z = float(i / 100) - 50;
        s.worlds.push_back(Matrix4x4::TRS({x * 0.8f, 0.5f, z * 0.8f}, Quaternion::Euler(0, float(i % 360), 0),
                                          {0.5f, 0.5f, 0.5f}));
        s.meshes.push_back(meshes[i % 3]);
        s.materials.push_back(ids[i % 2]);
        InstanceParams p;
        p.castShadow = i % 10 == 0;
        s.params.push_back(p);
    }
    return s;
}

Camera MakeCamera(int w, int h) {
    Camera c;
    c.pixelWidth = w;
    c.pixelHeight = h;
    c.position = {0, 40, -30};
    c.LookAt({0, 0, 0});
    return c;
}

void SubmitFrame(IRenderer& r, const Scene& s, const Camera& cam) {
    r.BeginFrame(cam, {});
    for (size_t i = 0; i < s.worlds.size(); ++i)
        r.Submit(s.meshes[i], s.materials[i], s.worlds[i], s.params[i]);
    r.EndFrame();
}

void BM_NullRenderer(benchmark::State& state) {
    NullRenderer r;
    Scene s = MakeScene(r, int(state.range(0)));
    Camera cam = MakeCamera(540, 960);
    SubmitFrame(r, s, cam); // warm: batches and their storage exist from here on
    for (auto _ : state) {
        SubmitFrame(r, s, cam);
        benchmark::DoNotOptimize(r.Stats().batches);
    }
    state.counters["batches"] = r.Stats().batches;
    state.counters["instances"] = r.Stats().instances;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NullRenderer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One window for all OpenGL cases: making a context is slow and not what is measured.
SdlPlatform* Platform() {
    static std::unique_ptr<SdlPlatform> platform = [] {
        PlatformOptions o;
        o.window.hidden = true;
        o.window.vsync = false;
        o.audio = false;
        o.debugOverlay = false;
        return SdlPlatform::Create(o);
    }();
    return platform.get();
}

void BM_GlRenderer(benchmark::State& state) {
    SdlPlatform* p = Platform();
    if (!p) {
        state.SkipWithError("no display or no OpenGL 3.3 context");
        return;
    }
    IRenderer& r = p->Renderer();
    Scene s = MakeScene(r, int(state.range(0)));
    Camera cam = MakeCamera(p->Window().Width(), p->Window().Height());
    SubmitFrame(r, s, cam);
    p->Window().Present();
    for (auto _ : state) {
        SubmitFrame(r, s, cam);
        state.PauseTiming();
        // Presenting waits for the GPU (here, the software rasterizer): that is not CPU submission cost.
        p->Window().Present();
        state.ResumeTiming();
    }
    state.counters["batches"] = r.Stats().batches;
    state.counters["drawCalls"] = r.Stats().drawCalls;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GlRenderer)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
