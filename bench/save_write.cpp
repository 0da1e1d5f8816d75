// What one save costs. The game saves on every coin caught, so this is paid many times a run:
// serializing the record, and the whole durable write (a new file, flushed to the disk, the previous
// file kept as the backup, the rename, the folder flushed).
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "meta/SavedDataController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace Wavecity;

// A player well into the game: every world's city under way, many items and customizables.
SavedData LatePlayer() {
    SavedData d;
    d.playingLevel = 2;
    for (int i = 0; i < 40; ++i)
        d.metaItems.items.push_back({"item_" + std::to_string(i), i % 7});
    d.inventory.AddReward(SavedDataTUType::CURRENCY, 123456);
    d.inventory.AddReward(SavedDataTUType::CITY_CURRENCY, 789);
    d.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 2);
    d.inventory.AddReward(SavedDataTUType::BEST_SCORE_DEFAULT, 4321);
    for (int i = 0; i < 30; ++i) {
        d.playerSkins.customizablesList.push_back({{"skin_" + std::to_string(i), false, i % 2 == 0}});
        d.weaponsData.customizablesList.push_back({});
        d.weaponsData.customizablesList.back().id = "weapon_" + std::to_string(i);
    }
    for (int c = 0; c < 3; ++c) {
        CityData city{"city_" + std::to_string(c), {}, false};
        for (int b = 0; b < 20; ++b)
            city.buildings.push_back({"building_" + std::to_string(b), b % 4, b * 3});
        d.cityData.cities.push_back(city);
    }
    d.lastIdleGetTime = 638'000'000'000'000'000;
    return d;
}

void BM_SerializeSave(benchmark::State& state) {
    const SavedData data = LatePlayer();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = SavedDataToText(data);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SerializeSave);

void BM_SaveData(benchmark::State& state) {
    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wavecity-bench-save-" + std::to_string(::getpid()));
    Engine::DataFolder::SetOverride(folder);
    {
        Engine::Scene scene;
        auto* saved = scene.CreateObject("SavedData")->AddComponent<SavedDataController>();
        saved->SetSavedData(LatePlayer());
        for (auto _ : state) {
            saved->GetSavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1); // a coin caught
            if (!saved->SaveData()) state.SkipWithError("the save could not be written");
        }
    }
    std::filesystem::remove_all(folder);
    Engine::DataFolder::SetOverride({});
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
