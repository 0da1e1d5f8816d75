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
#include "meta/AppSettings.h"
#include "ui/hud/UICoreGame.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// Runs the stress frames; with `damageNumbers` given, the player's damage-numbers setting is set so
// before the warm-up.
void RunStress(benchmark::State& state, std::optional<bool> damageNumbers) {
    const int32_t count = int32_t(state.range(0));
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    App::GameSession session(BenchSupport::StressOptions("wavecity-bench-game-stress"));
    if (!session.Open()) {
        state.SkipWithError("the game data could not be loaded");
        return;
    }
    if (damageNumbers) {
        Wavecity::AppSettings* settings = Wavecity::AppSettings::Instance();
        if (!settings) {
            state.SkipWithError("the game has no settings");
            return;
        }
        settings->SetDamageNumbers(*damageNumbers);
    }
    App::StressRun load(session, count, BenchSupport::kStressWarmupSeconds);
    if (!load.StepThroughWarmup()) {
        state.SkipWithError("the run stopped during the warm-up");
        return;
    }
    // Read outside the timed frames: how many damage numbers were showing, on average.
    double numbersShowing = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!load.Step()) {
            state.SkipWithError("the run stopped");
            break;
        }
        state.PauseTiming();
        if (const Wavecity::UICoreGame* game = session.Hud().coreGame.Get())
            numbersShowing += game->damageNumbers.ShowingCount();
        ++frames;
        state.ResumeTiming();
    }
    if (frames > 0) state.counters["damage_numbers_showing"] = numbersShowing / double(frames);
    const App::StressReport r = load.Report();
    state.counters["enemies"] = count;
    state.counters["mean_alive"] = r.meanAlive;
    state.counters["median_frame_ms"] = r.medianFrameMs;
    state.counters["worst_frame_ms"] = r.worstFrameMs;
    state.counters["peak_rss_mb"] = r.peakRssMb;
    state.counters["rss_start_mb"] = r.rssStartMb;
    state.counters["rss_end_mb"] = r.rssEndMb;
}

void BM_GameStress(benchmark::State& state) {
    RunStress(state, std::nullopt);
}

// The cost of the damage numbers: 1,000 enemies with the setting off (0) and on (1), in one run so
// the two read as a ratio.
void BM_GameStressDamageNumbers(benchmark::State& state) {
    RunStress(state, state.range(1) != 0);
    state.counters["damage_numbers"] = double(state.range(1));
}

// Ten simulated seconds of frames per crowd size.
BENCHMARK(BM_GameStressDamageNumbers)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStress)->Arg(300)->Arg(1000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
