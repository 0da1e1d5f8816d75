// What the renderer is asked to draw while a crowd of 1,000 or 10,000 enemies is kept alive: the
// stress set-up of `wavecity --headless --stress N` (first world, every weapon at its highest level),
// drawn by the null renderer, which batches exactly as the OpenGL one and counts its draws. After a
// warm-up in which the crowd comes in, each iteration is one frame. Reported per crowd size, as the
// median over the measured frames: the world's draw calls (meshes, blob shadows, particles and
// trails), the interface's, the mesh batches, the instances, and the crowd alive.
#include "StressBenchOptions.h"
#include "app/GameHost.h"
#include "app/StressRun.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/render/IRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

double Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_GameDrawCalls(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    App::GameSession session(BenchSupport::StressOptions("wavecity-bench-draw-calls"));
    if (!session.Open()) {
        state.SkipWithError("the game data could not be loaded");
        return;
    }
    App::StressRun load(session, count, BenchSupport::kStressWarmupSeconds);
    if (!load.StepThroughWarmup()) {
        state.SkipWithError("the run stopped during the warm-up");
        return;
    }
    std::vector<int> world, interface, batches, instances;
    for (auto _ : state) {
        if (!load.Step()) {
            state.SkipWithError("the run stopped");
            break;
        }
        const Engine::RenderStats& s = session.Runner().Renderer().Stats();
        world.push_back(s.worldDrawCalls);
        interface.push_back(s.drawCalls - s.worldDrawCalls);
        batches.push_back(s.batches);
        instances.push_back(s.instances);
    }
    state.counters["alive"] = load.Alive();
    state.counters["world_draw_calls"] = Median(world);
    state.counters["world_draw_calls_max"] =
        world.empty() ? 0 : *std::max_element(world.begin(), world.end());
    state.counters["interface_draw_calls"] = Median(interface);
    state.counters["batches"] = Median(batches);
    state.counters["instances"] = Median(instances);
}

BENCHMARK(BM_GameDrawCalls)->Arg(1000)->Arg(10000)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
