#include "app/GameHost.h"

#include "app/Summary.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlAppPlatform.h"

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

// The loop's settings from the flags. A headless run with no limit given stops after
// kDefaultHeadlessSeconds of simulated time; a window runs until it is closed.
Engine::AppRunSettings RunSettings(const Options& o, const std::filesystem::path& dataDir) {
    Engine::AppRunSettings s;
    s.headless = o.headless;
    s.fixedDelta = o.frameDelta;
    if (o.frames) s.maxFrames = static_cast<uint64_t>(*o.frames);
    s.maxSeconds = o.seconds;
    s.screenshot = o.screenshot;
    s.screenshotFrame = o.screenshotFrame;
    s.window.fullscreen = o.fullscreen;
    s.dataDir = dataDir;
    return s;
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

    // The layer table comes first: templates name their layers through it.
    std::unique_ptr<Engine::PhysicsWorld> physics;
    try {
        physics = Engine::PhysicsWorld::Load(dataDir / "physics/layers.json");
    } catch (const Engine::PhysicsLoadError& e) {
        std::fprintf(stderr, "wavecity: cannot load the game data: %s\n", e.what());
        return 1;
    }
    // The drivers come before the scene, which draws through them and goes first at the end.
    Engine::AppRunner runner(RunSettings(o, dataDir));
    runner.Open(Engine::CreateSdlAppPlatform);
    if (runner.IsHeadless() && !o.frames && !o.seconds)
        runner.SetLimits(std::nullopt, kDefaultHeadlessSeconds);

    Engine::AssetDatabase assets(dataDir);
    assets.SetLayerNames(physics.get());
    Engine::RegisterPhysicsComponents(assets.ComponentTypes());
    Engine::RegisterRenderComponents(assets.ComponentTypes());
    auto scene = std::make_unique<Engine::Scene>();
    physics->Attach(*scene);
    runner.AttachScene(*scene);
    try {
        const Engine::ObjectTemplate& game = assets.GetTemplate(kGameSceneTemplate);
        Engine::Instantiate(game, *scene);
    } catch (const Engine::AssetError& e) {
        std::fprintf(stderr, "wavecity: cannot load the game data: %s\n", e.what());
        return 1;
    }

    Summary summary;
    summary.level = o.level;
    summary.seed = seed;
    const Engine::AppRunResult run = runner.Run();
    summary.frames = run.frames;
    summary.simSeconds = run.simSeconds;
    summary.stateHash = Engine::StateHash(*scene);
    summary.objects = scene->ObjectCount();

    nlohmann::json json = summary.ToJson();
    std::printf("%s\n", json.dump().c_str());
    if (!o.summaryJson.empty() && !WriteSummary(o.summaryJson, json)) return 1;
    // A screenshot that was asked for and not written is a failed run, not a quiet success.
    if (!o.screenshot.empty() && !run.screenshotSaved) return 1;
    return 0;
}

} // namespace App
