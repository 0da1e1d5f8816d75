#pragma once
// Runs the game: loads the data, builds the game scene and drives the frame loop, in a window or
// headless, then reports the summary of what was played. GameSession is that whole set-up as one
// object, so that the stress benchmark plays exactly the scene the executable plays.
#include "app/Options.h"
#include "engine/scene/Handle.h"
#include "meta/idle/AwayClock.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/hud/Hud.h"
#include "ui/screens/MenuScreens.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace Engine {
class AppRunner;
class AssetDatabase;
class MethodRegistry;
class PhysicsWorld;
class Scene;
struct AppRunResult;
} // namespace Engine

namespace Toolkit {
struct ABFeaturesDef;
struct LocalesList;
} // namespace Toolkit

namespace Wavecity {
class AppController;
}

namespace App {

// The data folder: --data, else $WAVECITY_DATA, else the source tree's data/ when it exists, else ./data.
std::filesystem::path FindDataDir(const Options& options);

// The template of the meta game's services and menus, made once per session.
inline constexpr std::string_view kMetaAppTemplate = "meta/app";
inline constexpr std::string_view kInterimMenuTemplate = "ui/menu";
// The quality levels a window steps through.
inline constexpr std::string_view kQualityLevelsDef = "quality/desktop";

// Returns the process exit status: 0 when the game ran, 1 when its data could not be loaded.
int RunGame(const Options& options);

// Checks the flags against the game's data: a --level beyond the authored levels is refused with a
// message and exit status 2, as a bad flag is. Nothing when the flags stand (or the data cannot be
// read, which the run itself then reports).
std::optional<int> CheckOptionsAgainstData(const Options& options);

// Restarts every generator a run leaves unseeded from the run's seed: the generators made without a
// seed, the process-wide cosmetic source and the pool spawners' shared generator. Two runs started
// with one seed in one process then draw alike, as two runs in two processes do.
void SeedRunRandomness(int32_t seed);

// The game scene with everything it refers to, and the loop that drives it. What the scene refers to
// is declared before it, so the scene goes first at the end.
class GameSession {
public:
    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Seeds the run, loads the data and builds the scene. False, with the reason on stderr, when the
    // data cannot be loaded.
    bool Open();
    // One frame of the loop; false when the run should stop.
    bool Step();
    // The loop to its end (a limit, the window closed, or the run over when headless).
    Engine::AppRunResult Run();
    // The summary of the run as it stands, `result` being what the loop reported.
    nlohmann::json SummaryJson(const Engine::AppRunResult& result) const;

    const Options& GetOptions() const { return options; }
    int32_t Seed() const { return seed; }
    Engine::AppRunner& Runner() { return *runner; }
    Engine::Scene& GetScene() { return *scene; }
    Engine::AssetDatabase& Assets() { return *assets; }
    // The feature switches' defaults the scene reads (the stress mode plays on open ground).
    Toolkit::ABFeaturesDef& Features() { return *features; }
    const Wavecity::HudObjects& Hud() const { return hud; }
    // The run ends the loop when it is over for good (headless); off, the loop runs to its limits.
    void SetQuitWhenRunEnds(bool on) { quitWhenRunEnds = on; }
    // The meta game between runs (none in a load test): the application controller, the runs that
    // ended in this session and how many were won, and the campaign's figures for the summary.
    Wavecity::AppController* App() const;
    int32_t RunsEnded() const { return runsEnded; }
    nlohmann::json CampaignJson() const;
    nlohmann::json ScreensJson() const;

private:
    // Leaves the game for --idle-hours-between-runs once per ended run, when the menu shows again.
    void LeaveBetweenRuns();
    // The save, the application controller and the menu between runs, wired to the run's interface.
    void AddMetaGame();
    // The loop's end when headless: the runs asked for have ended (one unless --runs).
    bool RunsDone() const;
    static std::filesystem::path MakeTemporarySaveDir();

    Options options;
    int32_t seed = 0;
    bool quitWhenRunEnds = true;
    std::filesystem::path dataDir;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    // The drivers come before the scene, which draws through them.
    std::unique_ptr<Engine::AppRunner> runner;
    std::unique_ptr<Engine::AssetDatabase> assets;
    std::unique_ptr<Engine::MethodRegistry> methods;
    std::unique_ptr<Toolkit::ABFeaturesDef> features;
    std::unique_ptr<Toolkit::LocalesList> locales;
    std::unique_ptr<Engine::Scene> scene;
    Wavecity::HudObjects hud;
    Wavecity::MenuScreens screens;
    Engine::ComponentHandle<Wavecity::AppController> app;
    std::filesystem::path temporarySaveDir; // removed at the end
    int32_t runsEnded = 0;
    int32_t framesAfterLastRun = 0;
    int32_t runsWon = 0;
    // --idle-hours-between-runs: the process's clock while the session lives, and the runs after
    // which the game was last left.
    std::unique_ptr<Wavecity::AwayClock> awayClock;
    int32_t leftAfterRuns = 0;
    Wavecity::RewardScreens rewardScreens;
    // Each run's place on the leaderboard as it ended: (world, kills, new rank).
    nlohmann::json leaderboardRuns = nlohmann::json::array();
    Engine::Subscription leaderboardSub;
    // Each ended run: its level, whether it was won, and what the character went with.
    std::vector<nlohmann::json> runsLog;
};

} // namespace App
