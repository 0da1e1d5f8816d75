// The whole game under load: the first world played with the real game scene (run controller,
// interface, spawner, weapons, physics, null renderer) while a crowd of 300, 1,000 or 10,000
// enemies is kept alive around an invulnerable character carrying every weapon at its highest
// level. The same set-up as `wavecity --headless --stress N`. After a warm-up in which the crowd
// comes in, each iteration is one frame of the loop. Reported per crowd size: the median and worst
// wall-clock cost of a frame, the peak resident memory over the measured frames, the resident memory
// when measuring began and when it ended, and the crowd actually alive on average.
#include "StressBenchOptions.h"
#include "app/GameHost.h"
#include "app/StressRun.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_GameStress(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    App::GameSession session(BenchSupport::StressOptions("wavecity-bench-game-stress"));
    if (!session.Open()) {
        state.SkipWithError("the game data could not be loaded");
        return;
    }
    App::StressRun load(session, count, BenchSupport::kStressWarmupSeconds);
    if (!load.StepThroughWarmup()) {
        state.SkipWithError("the run stopped during the warm-up");
        return;
    }
    for (auto _ : state)
        if (!load.Step()) {
            state.SkipWithError("the run stopped");
            break;
        }
    const App::StressReport r = load.Report();
    state.counters["enemies"] = count;
    state.counters["mean_alive"] = r.meanAlive;
    state.counters["median_frame_ms"] = r.medianFrameMs;
    state.counters["worst_frame_ms"] = r.worstFrameMs;
    state.counters["peak_rss_mb"] = r.peakRssMb;
    state.counters["rss_start_mb"] = r.rssStartMb;
    state.counters["rss_end_mb"] = r.rssEndMb;
}

// Ten simulated seconds of frames per crowd size.
BENCHMARK(BM_GameStress)->Arg(300)->Arg(1000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
