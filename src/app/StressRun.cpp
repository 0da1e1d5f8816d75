#include "app/StressRun.h"

#include "app/GameHost.h"
#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "engine/app/AppRunner.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputState.h"
#include "engine/math/Vector.h"
#include "engine/physics/Body.h"
#include "engine/render/IRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "gamecore/BodyCharacterController.h"
#include "gamecore/CoreDef.h"
#include "gamecore/InputController.h"
#include "gamecore/defs/AiWavesDef.h"
#include "player/DeathHandler.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "ui/autoplay/AutoplayBot.h"
#include "ui/hud/RunFlowController.h"
#include "ui/levelup/UILevelUp.h"
#include "ui/levelup/UILevelUpItemSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace App {

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory is read once a simulated second (for the peak where the kernel keeps none); ten
// readings spread over the measured frames are reported.
constexpr double kSampleEverySeconds = 1;
constexpr int kTrackedSamples = 10;
// Frame costs kept without growing: about 4.8 hours at 60 frames a second.
constexpr size_t kReservedFrames = size_t(1) << 20;
// Enemies spawned in one frame at least (a heavy burst, 1,200 a second at 60 frames a second), and
// the share of the crowd a larger one may bring in a frame: a crowd of 10,000 comes in within two
// seconds, and the top-up stays ahead of every weapon's kills at once.
constexpr int32_t kMinSpawnsPerFrame = 20;
constexpr int32_t kCrowdPerSpawnInFrame = 100;
// Ground a packed enemy takes, square units (the widest bodies are 0.65 in radius), and the room
// between the packed crowd's edge and the spawn ring.
constexpr float kGroundPerEnemy = 1.6f;
constexpr float kRingMargin = 4;
// Enemies pushed outwards, or wandering, despawn only this far beyond the ring (as a ratio of it).
constexpr float kDespawnPerRing = 1.5f;
// The feature that lays a level as a chain of sections; off, the map is open ground around the
// character, beside the one section that play starts in.
constexpr std::string_view kSectionsFeature = "Map_Level_Design";
// How far the character is taken from that section's walls, which would hold the crowd off it: as
// far as the endless map's own section change takes it.
constexpr float kOpenGroundOffset = 200;

// Reads a small /proc file into `buffer` without allocating; the length read, 0 on failure.
size_t ReadProcFile(const char* path, char* buffer, size_t size) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t total = 0;
    while (total + 1 < size) {
        ssize_t n = ::read(fd, buffer + total, size - 1 - total);
        if (n <= 0) break;
        total += size_t(n);
    }
    ::close(fd);
    buffer[total] = '\0';
    return total;
}

double Round2(double v) {
    return std::round(v * 100) / 100;
}

double Round3(double v) {
    return std::round(v * 1000) / 1000;
}

// The middle value, or the mean of the two middle ones; 0 for none.
template <typename T>
double Median(std::vector<T> values) {
    if (values.empty()) return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(mid), values.end());
    const double upper = double(values[mid]);
    if (values.size() % 2) return upper;
    return (upper + double(*std::max_element(values.begin(), values.begin() + std::ptrdiff_t(mid)))) / 2;
}

// The weapon items the character can be given: every authored item that brings a weapon (the
// level-up items and the base ones), in file order.
std::vector<const Wavecity::ItemDef*> WeaponItems(Engine::AssetDatabase& assets) {
    std::vector<const Wavecity::ItemDef*> items;
    for (const char* folder : {"items", "baseitems"}) {
        const std::filesystem::path dir = assets.DataDir() / "defs" / folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const auto& item =
                assets.Get<Wavecity::ItemDef>(std::string(folder) + "/" + file.stem().string());
            if (item.weaponPrefab) items.push_back(&item);
        }
    }
    return items;
}

bool InPlay(const Wavecity::CoreController& core) {
    const Wavecity::GameStateType* state = core.CurrentState();
    return state == &core.GS_STARTED || state == &core.GS_SECTION_ENDING ||
           state == &core.GS_SECTION_TRANSTION;
}

} // namespace

namespace ProcessMemory {

double ResidentMb() {
    char text[128];
    if (ReadProcFile("/proc/self/statm", text, sizeof text) == 0) return 0;
    unsigned long long pages = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &pages, &resident) != 2) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMb() {
    char text[4096];
    if (ReadProcFile("/proc/self/status", text, sizeof text) == 0) return 0;
    const char* line = std::strstr(text, "VmHWM:");
    unsigned long long kb = 0;
    if (!line || std::sscanf(line + 6, "%llu", &kb) != 1) return 0;
    return double(kb) / 1024.0;
}

bool ResetPeak() {
    int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // "5" resets the peak resident size to the current one and touches nothing else.
    bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

} // namespace ProcessMemory

nlohmann::json StressReport::ToJson() const {
    nlohmann::json samples = nlohmann::json::array();
    for (double mb : rssSamplesMb)
        samples.push_back(Round2(mb));
    return {{"enemies", enemies},
            {"enemiesAsked", enemiesAsked},
            {"frames", frames},
            {"medianFrameMs", Round3(medianFrameMs)},
            {"worstFrameMs", Round3(worstFrameMs)},
            {"peakRssMb", Round2(peakRssMb)},
            {"rssStartMb", Round2(rssStartMb)},
            {"rssEndMb", Round2(rssEndMb)},
            {"rssSamplesMb", samples},
            {"warmupSeconds", Round2(warmupSeconds)},
            {"meanAlive", Round2(meanAlive)},
            {"medianWorldDrawCalls", medianWorldDrawCalls},
            {"mostWorldDrawCalls", mostWorldDrawCalls},
            {"medianBatches", medianBatches},
            {"pausedFrames", pausedFrames},
            {"runs", runs},
            {"weapons", weapons},
            {"weaponsAuthored", weaponsAuthored}};
}

StressLayout StressLayout::For(int32_t enemies, float spawnDistMax, float destroyDist) {
    StressLayout l;
    const float packed = std::sqrt(float(std::max(enemies, 0)) * kGroundPerEnemy / 3.14159265f);
    l.spawnRadius = std::max(spawnDistMax, packed + kRingMargin);
    l.despawnDistance = std::max(destroyDist, l.spawnRadius * kDespawnPerRing);
    l.spawnsPerFrame = std::max(kMinSpawnsPerFrame, enemies / kCrowdPerSpawnInFrame);
    return l;
}

double StressRun::DefaultWarmup(double limitSeconds) {
    return std::min(10.0, limitSeconds / 2);
}

namespace {
double LimitSeconds(GameSession& session) {
    const Engine::AppRunSettings& s = session.Runner().Settings();
    double limit = s.maxSeconds ? *s.maxSeconds : 1e300;
    if (s.maxFrames) limit = std::min(limit, double(*s.maxFrames) * s.fixedDelta);
    return limit;
}
} // namespace

StressRun::StressRun(GameSession& s, int32_t count) : StressRun(s, count, DefaultWarmup(LimitSeconds(s))) {}

StressRun::StressRun(GameSession& s, int32_t count, double warmup)
    : session(s), enemies(std::max(count, 0)), warmupSeconds(std::max(warmup, 0.0)) {
    weaponItems = WeaponItems(session.Assets());
    // Open ground: a section's edge would hold the crowd to what fits in the section.
    for (Toolkit::ABFeature& feature : session.Features().features)
        if (feature.id == kSectionsFeature) feature.defaultOn = false;
    if (Toolkit::ABFeaturesController* switches = Toolkit::ABFeaturesController::Instance())
        switches->ClearCache();
    const Engine::AppRunSettings& settings = session.Runner().Settings();
    const double limit = LimitSeconds(session);
    const double measured = std::max(limit - warmupSeconds, 0.0);
    // Room for every measured frame of a run with limits; the bench's has none.
    const size_t reserved = size_t(std::min(measured / settings.fixedDelta, double(kReservedFrames))) + 16;
    frameMs.reserve(reserved);
    worldDrawCalls.reserve(reserved);
    batches.reserve(reserved);
    if (limit < 1e299) trackEvery = measured / kTrackedSamples;
    track.reserve(kTrackedSamples + 2);
    nextSampleAt = warmupSeconds;

    // The loop ends at its limits, not when a run is over: a won run starts again.
    session.SetQuitWhenRunEnds(false);
    Engine::AppRunner& runner = session.Runner();
    previousBeforeTick = std::move(runner.beforeTick);
    previousAfterTick = std::move(runner.afterTick);
    runner.beforeTick = [this](float dt) {
        BeforeFrame();
        if (previousBeforeTick) previousBeforeTick(dt);
    };
    runner.afterTick = [this](float dt) {
        if (previousAfterTick) previousAfterTick(dt);
        AfterFrame();
    };

    if (Wavecity::CoreController* core = session.Hud().core.Get()) {
        const Wavecity::AiSpawningDef spawning =
            core->GetCoreDef() ? core->GetCoreDef()->aiSpawningDef : Wavecity::AiSpawningDef{};
        layout = StressLayout::For(enemies, spawning.spawnDistMax, spawning.destroyDist);
        ListenToSpawns();
        // Set before the first warm-up, which hands it to the character.
        core->DebugGodMode = true;
        // Every warm-up makes a new character: it is armed as soon as it exists, before play starts.
        core->onWarmup.Subscribe(lifetime, [this] { Arm(); });
    }
}

StressRun::~StressRun() {
    session.Runner().beforeTick = std::move(previousBeforeTick);
    session.Runner().afterTick = std::move(previousAfterTick);
    session.SetQuitWhenRunEnds(true);
}

int32_t StressRun::Alive() const {
    const Wavecity::AIManager* manager = Wavecity::AIManager::Instance();
    return manager ? manager->Count() : 0;
}

bool StressRun::Step() {
    return session.Step();
}

bool StressRun::StepThroughWarmup() {
    while (session.Runner().SimSeconds() < warmupSeconds - 1e-9)
        if (!session.Step()) return false;
    return true;
}

Engine::AppRunResult StressRun::Run() {
    while (session.Step()) {
    }
    return session.Runner().Result();
}

// ---- each frame

void StressRun::BeforeFrame() {
    const Clock::time_point now = Clock::now();
    CloseFrame(now);
    frameStart = now;
    frameOpen = true;
    const bool pastWarmup = session.Runner().SimSeconds() >= warmupSeconds - 1e-9;
    // A frame with time stopped (a level-up choice on screen) simulates nothing: it is counted apart.
    const bool paused = session.GetScene().GetTime().TimeScale() == 0;
    frameMeasured = pastWarmup && !paused;
    if (pastWarmup && paused) ++pausedFrames;
    if (pastWarmup && !warm) {
        warm = true;
        peakReset = ProcessMemory::ResetPeak();
        rssStart = ProcessMemory::ResidentMb();
        rssPeakSampled = rssStart;
        track.push_back(rssStart);
        nextTrackAt = warmupSeconds + trackEvery;
    }

    Wavecity::CoreController* core = session.Hud().core.Get();
    if (!core) return;
    if (Wavecity::RunHasEnded(session.Hud()) && session.Hud().flow) {
        ++runs;
        session.Hud().flow->PlayAgain();
    }
    KeepGodMode();
    PinCharacter();
    AnswerLevelUp();
    TopUp();
}

void StressRun::AfterFrame() {
    if (!warm) return;
    Sample(session.Runner().SimSeconds());
    if (!frameMeasured) return;
    aliveSum += Alive();
    ++aliveFrames;
}

void StressRun::CloseFrame(Clock::time_point now) {
    if (!frameOpen) return;
    frameOpen = false;
    if (!frameMeasured) return;
    frameMs.push_back(float(std::chrono::duration<double, std::milli>(now - frameStart).count()));
    // The frame just closed was drawn when its Step returned.
    const Engine::RenderStats& drawn = session.Runner().Renderer().Stats();
    worldDrawCalls.push_back(drawn.worldDrawCalls);
    batches.push_back(drawn.batches);
}

void StressRun::Sample(double simSeconds) {
    if (simSeconds + 1e-9 < nextSampleAt) return;
    nextSampleAt = simSeconds + kSampleEverySeconds;
    const double rss = ProcessMemory::ResidentMb();
    rssPeakSampled = std::max(rssPeakSampled, rss);
    if (trackEvery > 0 && simSeconds + 1e-9 >= nextTrackAt && track.size() < kTrackedSamples) {
        track.push_back(rss);
        nextTrackAt += trackEvery;
    }
}

// ---- the character

void StressRun::Arm() {
    Wavecity::CoreController* core = session.Hud().core.Get();
    Wavecity::Player* player = core ? core->CurrentPlayer.Get() : nullptr;
    if (player) {
        Engine::Transform& t = player->GetTransform();
        t.SetPosition(t.Position() + Engine::Vector3::Forward() * kOpenGroundOffset);
    }
    Wavecity::ItemsController* items = player ? player->Items() : nullptr;
    if (!items) return;
    // Level after level, as the level-up panel would give them: the first gain brings the weapon,
    // each further one raises it, up to its last authored level.
    for (const Wavecity::ItemDef* item : weaponItems) {
        const int32_t last = int32_t(item->GetLevels().size()) - 1;
        Wavecity::ItemHandler* owned = items->GetItemHandler(*item);
        while (!owned || owned->Level < last)
            owned = &items->AddItem(*item);
    }
}

void StressRun::KeepGodMode() {
    Wavecity::CoreController* core = session.Hud().core.Get();
    Wavecity::Player* player = core->CurrentPlayer.Get();
    Wavecity::DeathHandler* death = player ? player->deathHandler.Get() : nullptr;
    // Buffs and stage changes switch the character's protection off again; the load test keeps it.
    if (death && !death->godMode) core->SetGodMode(true);
}

void StressRun::PinCharacter() {
    Wavecity::Player* player = session.Hud().core->CurrentPlayer.Get();
    Wavecity::BodyCharacterController* controller = player ? player->bodyCharacterController.Get() : nullptr;
    Engine::Body* body = controller ? controller->body.Get() : nullptr;
    // Each start of play makes the body dynamic again; a crowd of thousands would shove it away.
    if (!body || body->Kind() == Engine::BodyKind::Kinematic) return;
    body->SetVelocity(Engine::Vector3::Zero());
    body->SetKind(Engine::BodyKind::Kinematic);
}

void StressRun::AnswerLevelUp() {
    Wavecity::CoreController* core = session.Hud().core.Get();
    Engine::InputState& input = session.Runner().Input();
    // The touch that follows a choice: pressed for one frame, then released.
    if (touchPhase == 1) {
        input.SetScriptedSteering(std::nullopt);
        touchPhase = 0;
    }
    Wavecity::UILevelUp* panel = session.Hud().levelUp.Get();
    if (panel && panel->IsShowing()) {
        // Chosen at once, without waiting for the cards to stop spinning: under load the run should
        // be played, not spend most of its time on the panel.
        std::vector<const Wavecity::ItemDef*> offer;
        for (const auto& handle : panel->slots)
            if (const Wavecity::UILevelUpItemSlot* slot = handle.Get(); slot && slot->GetItemDef())
                offer.push_back(slot->GetItemDef());
        const int32_t choice = Wavecity::AutoplayBot::ChooseItem(offer, core->CurrentPlayer.Get());
        if (choice < 0) return;
        panel->TakeItem(*offer[size_t(choice)]);
        panel->Quit();
        return;
    }
    // After a choice time stands still until the character's next touch (the bot's own, when it
    // plays).
    if (session.GetOptions().autoplay) return;
    Engine::Scene& scene = session.GetScene();
    if (scene.GetTime().TimeScale() == 0 && core->CurrentState() == &core->GS_STARTED &&
        Wavecity::InputController::BlockerCount() == 0) {
        // Too short a deflection to move the character: a touch, not a step.
        input.SetScriptedSteering(Engine::Vector2{0, 1e-3f});
        touchPhase = 1;
    }
}

// ---- the crowd

void StressRun::RefreshTemplates(Wavecity::AILevelSpawner& spawner) {
    const Wavecity::AiWavesDef* waves = spawner.wavesDef;
    if (waves == templatesOf) return;
    templatesOf = waves;
    templates.clear();
    nextTemplate = 0;
    if (!waves) return;
    auto add = [&](const Wavecity::AIBurstDef& burst) {
        for (const Wavecity::AIRaceBurstDef& race : burst.races)
            if (const Engine::ObjectTemplate* prefab = spawner.GetAIFromBurstRace(race))
                if (std::find(templates.begin(), templates.end(), prefab) == templates.end())
                    templates.push_back(prefab);
    };
    for (const Wavecity::SpawningWave& wave : waves->waves) {
        add(wave.firstBurst);
        add(wave.continuousBurst);
    }
}

void StressRun::ListenToSpawns() {
    Wavecity::AILevelSpawner* spawner = session.Hud().core->aiLevelSpawner.Get();
    if (!spawner || listeningToSpawns) return;
    listeningToSpawns = true;
    // Every enemy, the spawner's own waves' and split pieces included, keeps the crowd's distance.
    const float despawnSqr = layout.despawnDistance * layout.despawnDistance;
    spawner->onSpawnAi.Subscribe(lifetime,
                                 [despawnSqr](Wavecity::AI* ai) { ai->aiDisableSqrDist = despawnSqr; });
}

void StressRun::TopUp() {
    Wavecity::CoreController* core = session.Hud().core.Get();
    Wavecity::AILevelSpawner* spawner = core->aiLevelSpawner.Get();
    if (!spawner || !InPlay(*core)) return;
    RefreshTemplates(*spawner);
    // A crowd spawned in one frame would stand stacked on the ring and burst apart: it comes in as
    // heavy bursts, and is then kept topped up.
    int32_t missing = std::min(enemies - Alive(), layout.spawnsPerFrame);
    if (templates.empty() || missing <= 0) return;

    // The spawner's own caps would hold the crowd to the stage's kill count: the ceiling here is the
    // crowd size alone, and the spawner's own clock is left as it was.
    std::function<int32_t()> remaining = std::move(spawner->reminingToKillDelegate);
    spawner->reminingToKillDelegate = nullptr;
    const float lastSpawn = spawner->lastSpawn;
    // The races take turns, a share each, so the crowd stays mixed however many are missing.
    const int32_t share =
        std::max<int32_t>(1, (missing + int32_t(templates.size()) - 1) / int32_t(templates.size()));
    for (size_t tries = 0; missing > 0 && tries < templates.size(); ++tries) {
        const Engine::ObjectTemplate* prefab = templates[nextTemplate];
        nextTemplate = (nextTemplate + 1) % templates.size();
        missing -= spawner->SpawnAi(prefab, std::min(share, missing), false, enemies, layout.spawnRadius);
    }
    spawner->lastSpawn = lastSpawn;
    spawner->reminingToKillDelegate = std::move(remaining);
}

// ---- the figures

StressReport StressRun::Report() {
    CloseFrame(Clock::now());
    StressReport r;
    r.enemies = Alive();
    r.enemiesAsked = enemies;
    r.warmupSeconds = warmupSeconds;
    r.runs = runs;
    r.frames = frameMs.size();
    r.pausedFrames = pausedFrames;
    if (!frameMs.empty()) {
        r.medianFrameMs = Median(frameMs);
        r.worstFrameMs = *std::max_element(frameMs.begin(), frameMs.end());
    }
    if (warm) {
        r.rssStartMb = rssStart;
        r.rssEndMb = ProcessMemory::ResidentMb();
        const double peak = peakReset ? ProcessMemory::PeakResidentMb() : 0;
        r.peakRssMb = std::max({peak, rssPeakSampled, r.rssEndMb});
        r.rssSamplesMb = track;
        r.rssSamplesMb.push_back(r.rssEndMb);
    }
    r.meanAlive = aliveFrames ? aliveSum / double(aliveFrames) : 0;
    r.medianWorldDrawCalls = Median(worldDrawCalls);
    r.mostWorldDrawCalls =
        worldDrawCalls.empty() ? 0 : *std::max_element(worldDrawCalls.begin(), worldDrawCalls.end());
    r.medianBatches = Median(batches);
    r.weaponsAuthored = int32_t(weaponItems.size());
    const Wavecity::CoreController* core = session.Hud().core.Get();
    const Wavecity::Player* player = core ? core->CurrentPlayer.Get() : nullptr;
    if (const Wavecity::ItemsController* items = player ? player->Items() : nullptr)
        for (const Wavecity::ItemDef* item : weaponItems)
            if (const Wavecity::ItemHandler* owned = items->GetItemHandler(*item);
                owned && owned->Level >= int32_t(item->GetLevels().size()) - 1)
                ++r.weapons;
    return r;
}

} // namespace App
