// A frame of the city screen against a frame of a run, on the same game set-up as the executable
// (headless, null renderer, which batches as the OpenGL one and counts its draws). The city: the
// harbour world's city shown from the menu, half its buildings standing. The run: the same world
// played by the bot, measured after 10 simulated seconds. Each iteration is one frame; reported are
// the frame's time and, as medians, the world's and the interface's draw calls and the batches.
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/core/Log.h"
#include "engine/render/IRenderer.h"
#include "engine/scene/Scene.h"
#include "meta/SavedData.h"
#include "run/CoreController.h"
#include "ui/city/UICity.h"
#include "ui/menu/UIInterimMenu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

App::Options Options(const std::string& folder, bool autoplay) {
    App::Options o;
    o.headless = true;
    o.autoplay = autoplay;
    o.seed = 1;
    o.seconds = 1e9;
    o.saveDir = (fs::temp_directory_path() / folder).string();
    fs::remove_all(o.saveDir);
    fs::create_directories(o.saveDir);
    // A player of the harbour world, the city already opened once.
    Wavecity::SavedData d;
    d.playingLevel = 1;
    d.inventory.SetCount(Wavecity::SavedDataTUType::LEVEL_IDX, 1);
    d.cityData.lastOpenTime = 1;
    Wavecity::CityData training;
    training.cityId = "training";
    training.completed = true;
    Wavecity::CityData harbor;
    harbor.cityId = "harbor";
    for (const char* id : {"warehouse_a", "warehouse_b", "warehouse_c", "crane"})
        harbor.buildings.push_back({id, 1, 40});
    d.cityData.cities = {training, harbor};
    std::ofstream(fs::path(o.saveDir) / "save.json") << Wavecity::SavedDataToText(d);
    return o;
}

void Measure(benchmark::State& state, App::GameSession& session) {
    std::vector<int> world, interface, batches;
    for (auto _ : state) {
        if (!session.Step()) {
            state.SkipWithError("the game stopped");
            break;
        }
        const Engine::RenderStats& s = session.Runner().Renderer().Stats();
        world.push_back(s.worldDrawCalls);
        interface.push_back(s.drawCalls - s.worldDrawCalls);
        batches.push_back(s.batches);
    }
    state.counters["world_draw_calls"] = Median(world);
    state.counters["interface_draw_calls"] = Median(interface);
    state.counters["batches"] = Median(batches);
}

void BM_CityFrame(benchmark::State& state) {
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    App::GameSession session(Options("wavecity-bench-city", false));
    if (!session.Open()) return state.SkipWithError("the game data could not be loaded");
    auto* menu = session.GetScene().FindComponent<Wavecity::UIInterimMenu>(true);
    for (int f = 0; f < 600 && !menu->IsShowing(); ++f)
        session.Step();
    auto* city = session.GetScene().FindComponent<Wavecity::UICity>(true);
    if (!city || !menu->IsShowing()) return state.SkipWithError("the menu never showed");
    city->Show(true);
    for (int f = 0; f < 60; ++f)
        session.Step(); // the fills settle
    Measure(state, session);
}

void BM_RunFrame(benchmark::State& state) {
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    App::GameSession session(Options("wavecity-bench-city-run", true));
    if (!session.Open()) return state.SkipWithError("the game data could not be loaded");
    Wavecity::CoreController& core = *session.Hud().core.Get();
    for (int f = 0; f < 60 * 60 && core.CurrentState() != &core.GS_STARTED; ++f)
        session.Step();
    for (int f = 0; f < 600; ++f)
        session.Step();
    if (core.CurrentState() != &core.GS_STARTED) return state.SkipWithError("the run is not being played");
    Measure(state, session);
}

BENCHMARK(BM_CityFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
