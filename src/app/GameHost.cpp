#include "app/GameHost.h"

#include "app/Summary.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace App {

namespace {

constexpr const char* kGameSceneTemplate = "scenes/game";
// A headless run with no limit given stops after this much simulated time.
constexpr double kDefaultHeadlessSeconds = 600;

std::filesystem::path FindDataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
#ifdef WAVECITY_SOURCE_DATA_DIR
    if (std::filesystem::is_directory(WAVECITY_SOURCE_DATA_DIR)) return WAVECITY_SOURCE_DATA_DIR;
#endif
    return "data";
}

bool LimitReached(const Options& o, uint64_t frames, double seconds) {
    if (o.frames && frames >= static_cast<uint64_t>(*o.frames)) return true;
    double limit = o.seconds ? *o.seconds : (o.frames ? -1 : kDefaultHeadlessSeconds);
    return limit > 0 && seconds >= limit - 1e-9;
}

bool WriteSummary(const std::string& path, const nlohmann::json& summary) {
    std::ofstream out(path, std::ios::trunc);
    out << summary.dump(2) << '\n';
    out.flush();
    if (!out) {
        Engine::Log::Error("cannot write the summary to {}", path);
        return false;
    }
    return true;
}

} // namespace

int RunGame(const Options& o) {
    if (!o.saveDir.empty()) Engine::DataFolder::SetOverride(o.saveDir);
    const std::filesystem::path dataDir = FindDataDir(o);
    const int32_t seed = o.seed ? *o.seed : static_cast<int32_t>(std::random_device{}() & 0x7fffffff);

    Engine::AssetDatabase assets(dataDir);
    auto scene = std::make_unique<Engine::Scene>();
    try {
        const Engine::ObjectTemplate& game = assets.GetTemplate(kGameSceneTemplate);
        Engine::Instantiate(game, *scene);
    } catch (const Engine::AssetError& e) {
        std::fprintf(stderr, "wavecity: cannot load the game data: %s\n", e.what());
        return 1;
    }

    if (!o.headless) Engine::Log::Warning("no window driver is built yet: running headless");

    Summary summary;
    summary.level = o.level;
    summary.seed = seed;
    const float delta = static_cast<float>(o.frameDelta);
    while (!LimitReached(o, summary.frames, summary.simSeconds)) {
        scene->Tick(delta);
        ++summary.frames;
        summary.simSeconds += o.frameDelta;
    }
    summary.stateHash = Engine::StateHash(*scene);
    summary.objects = scene->ObjectCount();

    nlohmann::json json = summary.ToJson();
    std::printf("%s\n", json.dump().c_str());
    if (!o.summaryJson.empty() && !WriteSummary(o.summaryJson, json)) return 1;
    return 0;
}

} // namespace App
