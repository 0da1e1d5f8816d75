#pragma once
// The load test of a run: the chosen level is played with the real game scene while a crowd of
// enemies is kept at a fixed size around the character, topped up every frame from the current
// stage's races through the spawner's own spawning path (so they are counted as kills like any
// other). The level is laid as open ground (the endless map), so that no section's edge limits the
// crowd; the character is pinned in place (a kinematic body the crowd cannot shove), new enemies
// appear on a ring just outside the packed crowd, and enemies despawn only well beyond it (see
// StressLayout). The character cannot die, and carries every authored weapon at its highest level,
// given the way level-ups give them. A won run starts again, so the load lasts. Each frame's
// wall-clock cost and the process's resident memory are recorded after a warm-up.
//
//     App::GameSession session(options);
//     if (!session.Open()) return 1;
//     App::StressRun load(session, 1000);
//     load.Run();
//     print(load.Report().ToJson());
#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {
class ObjectTemplate;
struct AppRunResult;
} // namespace Engine

namespace Wavecity {
class AILevelSpawner;
class ItemDef;
} // namespace Wavecity

namespace App {

class GameSession;

// Where a crowd of `enemies` is kept: how far from the character new enemies appear, how far they
// may go before they despawn, and how many may come in one frame. Scaled with the crowd so that a
// packed crowd of that size fits inside the ring and the top-up outpaces the weapons' kills.
struct StressLayout {
    float spawnRadius = 0;
    float despawnDistance = 0;
    int32_t spawnsPerFrame = 0;

    // `spawnDistMax` and `destroyDist` are the game's own distances, kept for small crowds.
    static StressLayout For(int32_t enemies, float spawnDistMax, float destroyDist);
};

struct StressReport {
    // Enemies alive when measuring ended, and the crowd size asked for.
    int32_t enemies = 0;
    int32_t enemiesAsked = 0;
    // Frames measured (those that started after the warm-up with time running) and their wall-clock
    // cost; frames after the warm-up with time stopped (a level-up choice on screen) apart.
    uint64_t frames = 0;
    uint64_t pausedFrames = 0;
    double medianFrameMs = 0;
    double worstFrameMs = 0;
    // Resident memory: the highest over the measured frames, when the warm-up ended, at the end.
    double peakRssMb = 0;
    double rssStartMb = 0;
    double rssEndMb = 0;
    // Resident memory at even steps of simulated time over the measured frames, the last at the end.
    std::vector<double> rssSamplesMb;
    double warmupSeconds = 0;
    // Enemies alive at the end of a measured frame, on average.
    double meanAlive = 0;
    // Runs played, the first included (a won run starts the level again).
    int32_t runs = 0;
    // The world's draw calls (meshes, shadows, particles and trails; the interface aside) and mesh
    // batches of the measured frames, median and most, as the frame's renderer counted them.
    double medianWorldDrawCalls = 0;
    int32_t mostWorldDrawCalls = 0;
    double medianBatches = 0;
    // Weapon items the character holds at their last level, of those authored.
    int32_t weapons = 0;
    int32_t weaponsAuthored = 0;

    nlohmann::json ToJson() const;
};

// The process's resident memory, read from /proc/self; 0 where it cannot be read.
namespace ProcessMemory {
double ResidentMb();
// The highest resident memory since the process started or since the last ResetPeak.
double PeakResidentMb();
// False where the kernel does not allow it.
bool ResetPeak();
} // namespace ProcessMemory

class StressRun {
public:
    // Frames whose simulated time starts before `warmupSeconds` are not measured. The session must be
    // open and must outlive this object; its loop's frame hooks are this object's until it goes.
    StressRun(GameSession& session, int32_t enemies, double warmupSeconds);
    // The warm-up the executable uses for a run of `limitSeconds`: 10 s (a crowd of 10,000 comes in
    // by then), or half of a shorter run.
    static double DefaultWarmup(double limitSeconds);
    StressRun(GameSession& session, int32_t enemies);
    ~StressRun();
    StressRun(const StressRun&) = delete;
    StressRun& operator=(const StressRun&) = delete;

    // One frame; false when the loop should stop.
    bool Step();
    // Frames until the warm-up is over; false when the loop stopped first.
    bool StepThroughWarmup();
    // The loop to the session's limits.
    Engine::AppRunResult Run();
    // What was measured so far (closes the frame in progress).
    StressReport Report();

    int32_t Alive() const;
    // Runs played so far, the first included.
    int32_t Runs() const { return runs; }
    const StressLayout& Layout() const { return layout; }

private:
    void BeforeFrame();
    void AfterFrame();
    void Arm();
    void KeepGodMode();
    void PinCharacter();
    void ListenToSpawns();
    void AnswerLevelUp();
    void TopUp();
    void RefreshTemplates(Wavecity::AILevelSpawner& spawner);
    void CloseFrame(std::chrono::steady_clock::time_point now);
    void Sample(double simSeconds);

    GameSession& session;
    // The loop's hooks as the session set them: still called, next to this object's own, and given
    // back at the end.
    std::function<void(float)> previousBeforeTick, previousAfterTick;
    int32_t enemies;
    double warmupSeconds;
    StressLayout layout;
    bool listeningToSpawns = false;
    Engine::Lifetime lifetime;
    std::vector<const Wavecity::ItemDef*> weaponItems;

    // The current stage's enemy templates, in the order its waves name them, and the next to use.
    const void* templatesOf = nullptr;
    std::vector<const Engine::ObjectTemplate*> templates;
    size_t nextTemplate = 0;

    // A touch of the steering that lets time run again after a level-up: 1 press, 2 release.
    int32_t touchPhase = 0;
    int32_t runs = 1;

    // The frame in progress: when it started and whether it is measured.
    std::chrono::steady_clock::time_point frameStart;
    bool frameOpen = false;
    bool frameMeasured = false;
    uint64_t pausedFrames = 0;
    std::vector<float> frameMs;
    std::vector<int32_t> worldDrawCalls, batches;
    double aliveSum = 0;
    uint64_t aliveFrames = 0;

    bool warm = false;
    bool peakReset = false;
    double rssStart = 0;
    double rssPeakSampled = 0;
    double nextSampleAt = 0;
    double sampleEvery = 1;
    double trackEvery = 0;
    double nextTrackAt = 0;
    std::vector<double> track;
};

} // namespace App
