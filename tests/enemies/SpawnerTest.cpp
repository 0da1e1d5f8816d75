// The wave spawner: races drawn per level, the first and continuous bursts of each wave (the
// continuous one comes twice, in two consecutive frames), the two caps, spawn groups, stage starts
// that clear without counting, and the final boss placed once.
#include "support/EnemyWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "gamecore/defs/AIWorldRacesDef.h"

#include <map>
#include <set>
#include <vector>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

// Minimum and maximum are set to the same count, so the draw has one outcome and tests can compare
// exact numbers. The difficulty has to match a template of the drawn race: with group g drawn as
// grunt, 0 finds grunt0 and 1 finds grunt1.
Wavecity::AIRaceBurstDef Race(std::string group, int count, int difficulty = 0) {
    Wavecity::AIRaceBurstDef r;
    r.raceGroupId = std::move(group);
    r.countMin = r.countMax = count;
    r.difficulty = difficulty;
    return r;
}

// Tests that want nothing after the opening burst pass an empty continuous list, often with a
// delay longer than they run.
Wavecity::SpawningWave Wave(float duration, std::vector<Wavecity::AIRaceBurstDef> first,
                            std::vector<Wavecity::AIRaceBurstDef> continuous, float delay) {
    Wavecity::SpawningWave w;
    w.duration = duration;
    w.firstBurst.races = std::move(first);
    w.continuousBurst.races = std::move(continuous);
    w.continuousBurstDelay = delay;
    return w;
}

struct SpawnerFixture : ::testing::Test {
    EnemyWorld world;
    Wavecity::AIWorldRacesDef races;
    Wavecity::AiWavesDef waves;
    // The callback given to the spawner reads this field at each call, so a test can lower the
    // budget after Setup. At 1000 it stays out of the way.
    int32_t remaining = 1000;
    // Frame of every announced enemy.
    std::vector<uint64_t> spawnFrames;
    // Plain pointers in order of announcement. Entries outlive the enemies they point to, so
    // dereference only those that are still alive.
    std::vector<Wavecity::AI*> spawned;
    int hardDestroyed = 0, killed = 0;
    Engine::TemplateRef boss;

    void SetUp() override {
        // Tests pick templates by position (0 is grunt0, 2 is pack), so keep the order. The two
        // grunts share a race and differ in difficulty, which lets a test tell from a spawned
        // enemy which wave it came from.
        world.core.allAis = {
            world.Template("grunt0",
                           EnemyTemplate("Grunt0", R"("raceId": "grunt", "difficulty": 0, "maxSpeed": 1)")),
            world.Template("grunt1",
                           EnemyTemplate("Grunt1", R"("raceId": "grunt", "difficulty": 1, "maxSpeed": 1)")),
            world.Template("pack", EnemyTemplate("Pack", R"("raceId": "pack", "difficulty": 0, "maxSpeed": 0,
                                                               "spawnGroupSizeMax": 2)")),
        };
        // The boss stays out of allAis and reaches the spawner only as the prefab argument of
        // Setup.
        boss = world.Template("boss", EnemyTemplate("Boss", R"("raceId": "boss", "maxSpeed": 0)", 50));
        world.core.specialBossSpawnDp = {0, 0, 7};
        world.Build();
        Wavecity::AIRaceGroup group;
        group.groupId = "g";
        // With a single race in the pool the draw is certain, whatever the seed.
        group.racePool = {"grunt"};
        Wavecity::AIRaceGroup packs;
        packs.groupId = "p";
        packs.racePool = {"pack"};
        races.racesGroup = {group, packs};
        // Subscribed here and not in Setup, because several tests call Setup again and a second
        // subscription would record every enemy twice.
        world.spawner->onSpawnAi.Subscribe(world.manager, [this](Wavecity::AI* ai) {
            spawnFrames.push_back(world.scene.GetTime().FrameCount());
            spawned.push_back(ai);
            ai->GetDamageable()->onDestroy.Subscribe(
                world.manager, [this](bool hard) { (hard ? hardDestroyed : killed)++; });
        });
        Setup(boss);
    }
    // Level index 3 is the worldIdx that the log checks look for, and 77 is the health the boss
    // test expects. The races go in by address, so a test that edits them calls Setup again to
    // have them drawn anew.
    void Setup(Engine::TemplateRef bossPrefab) {
        world.spawner->Setup(3, world.player, bossPrefab, 77, world.infinite, &races,
                             [this] { return remaining; });
    }
    int Live() const { return world.manager->Count(); }
};

TEST_F(SpawnerFixture, FirstBurstThenContinuousBurstTwiceInConsecutiveFrames) {
    waves.waves = {Wave(100, {Race("g", 2)}, {Race("g", 1)}, 0.54f)};
    world.spawner->StartStage(&waves, false);
    EXPECT_TRUE(world.spawner->Started);
    EXPECT_TRUE(spawnFrames.empty()); // a burst waits for the next frame
    world.Tick(100);
    // The map is ordered by frame number, so the vector built from it is in time order.
    std::map<uint64_t, int> perFrame;
    for (uint64_t f : spawnFrames)
        perFrame[f]++;
    std::vector<std::pair<uint64_t, int>> frames(perFrame.begin(), perFrame.end());
    // With a wait of 34 frames the spawns fall on frames 1, 35, 36, 70 and 71. The next would be
    // frame 105, beyond the 100 ticks, so five entries are all that fit.
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames[0], (std::pair<uint64_t, int>{1, 2}));
    // Every continuous tick yields the burst twice, one frame apart. The tick comes in the first frame
    // more than 0.54 s (33 frames) after the last spawn, its burst one frame later.
    for (size_t i = 1; i + 1 < frames.size(); i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].second, 1);
        EXPECT_EQ(frames[i + 1].first, frames[i].first + 1);
        // The wait runs from the second burst of the previous pair, not the first: 35 - 1 and 70 -
        // 36 are both 34.
        uint64_t previousSpawn = frames[i - 1].first;
        EXPECT_EQ(frames[i].first - previousSpawn, 34u);
    }
}

TEST_F(SpawnerFixture, WavesAdvanceOnTheSpawnerClockAndTheLastOneRepeats) {
    // 1.01 s is 60.6 frames, so a wave ends on its 61st tick, clear of any rounding at a whole
    // frame. 61 ticks reach index 1 and 183 reach index 3.
    waves.waves = {Wave(1.01f, {Race("g", 1)}, {}, 10), Wave(1.01f, {Race("g", 2, 1)}, {}, 10)};
    world.spawner->StartStage(&waves, false);
    world.Tick(61);
    EXPECT_EQ(world.spawner->CurrentWaveIdx, 1);
    EXPECT_EQ(world.spawner->CurrentWave, &waves.waves[1]);
    world.Tick(122);
    // The index goes on counting past the end of the list while CurrentWave stays on the last
    // entry.
    EXPECT_EQ(world.spawner->CurrentWaveIdx, 3);
    EXPECT_EQ(world.spawner->CurrentWave, &waves.waves[1]);
    // 1 of difficulty 0, then 2 of difficulty 1 at each of the three later wave starts.
    world.Tick();
    // A burst comes one frame after its wave starts, hence the extra tick for the wave begun on
    // tick 183. The sum is 1 + 3 * 2 = 7.
    ASSERT_EQ(spawned.size(), 7u);
    EXPECT_EQ(spawned[0]->difficulty, 0);
    EXPECT_EQ(spawned[6]->difficulty, 1);
    // Paused time stops the spawner clock.
    float clock = world.spawner->managedTime;
    world.scene.GetTime().SetTimeScale(0);
    world.Tick(30);
    EXPECT_EQ(world.spawner->managedTime, clock);
}

TEST_F(SpawnerFixture, CapsAreTestedOncePerSpawnCall) {
    world.core.aiSpawningDef.maxAis = 200;
    const Engine::ObjectTemplate* grunt = world.core.allAis[0].Get();
    // The call returns how many enemies it placed. 199 leaves the live count one short of the 200
    // tested next.
    ASSERT_EQ(world.spawner->SpawnAi(grunt, 199, false, 300, std::nullopt), 199);
    // The live count before the call is what is compared: 199 is under 200, so all 12 come and the
    // total passes the cap.
    EXPECT_EQ(world.spawner->SpawnAi(grunt, 12, false, 200, std::nullopt), 12);
    EXPECT_EQ(Live(), 211);
    float lastSpawn = world.spawner->lastSpawn;
    // Time has to move on here, or a refused call that wrote lastSpawn would store the same value
    // and go unnoticed.
    world.Tick();
    EXPECT_EQ(world.spawner->SpawnAi(grunt, 1, false, 200, std::nullopt), 0);
    EXPECT_EQ(world.spawner->lastSpawn, lastSpawn);
}

TEST_F(SpawnerFixture, RemainingToKillHoldsBurstsUntilAnEnemyDies) {
    remaining = 5;
    waves.waves = {Wave(100, {Race("g", 5)}, {Race("g", 3)}, 0.2f)};
    world.spawner->StartStage(&waves, false);
    // One second is several times the 0.2 s delay, so the continuous burst has long been due and
    // only the budget of 5 holds it back.
    world.Tick(60);
    EXPECT_EQ(Live(), 5);
    EXPECT_EQ(spawned.size(), 5u);
    // Refused every frame: a burst routine is started and drops its counts each time.
    world.Tick(30);
    EXPECT_EQ(spawned.size(), 5u);
    // The fixture leaves remaining at 5 after a kill. Four live enemies are then under the limit,
    // the burst of three goes through, and 4 + 3 = 7 blocks the next one.
    spawned[0]->GetDamageable()->TakeDamages(100, nullptr, false);
    world.Tick(3);
    // One death makes room for a whole burst of three (the cap is tested once per call).
    EXPECT_EQ(Live(), 7);
}

TEST_F(SpawnerFixture, SpawnGroupsShareOneSpawnPoint) {
    struct Case {
        int templateIndex;
        int groupSize;
    };
    // Spawn points are random draws, and two draws can land close: a fixed seed keeps the check exact.
    world.spawner->SetSeed(11);
    // The pack template's spawnGroupSizeMax of 2 gives groups of three, a leader and two
    // followers. Grunts name no group size and come singly.
    for (Case c : {Case{0, 1}, Case{2, 3}}) {
        SCOPED_TRACE(c.groupSize);
        spawned.clear();
        world.spawner->SpawnAi(world.core.allAis[size_t(c.templateIndex)].Get(), 6, false, 1000,
                               std::nullopt);
        ASSERT_EQ(spawned.size(), 6u);
        for (size_t i = 0; i < spawned.size(); ++i) {
            // Rounds down to the first index of the group: with groups of three, i = 4 gives 4 - 1
            // = 3.
            size_t leader = i - i % size_t(c.groupSize);
            Vector3 p = spawned[i]->GetTransform().Position();
            Vector3 l = spawned[leader]->GetTransform().Position();
            if (i == leader) {
                if (i > 0) {
                    // 0.3 is more than the offsets within a group can add up to, so this distance
                    // proves that a new point was drawn.
                    EXPECT_GT(Vector3::Distance(p, spawned[i - 1]->GetTransform().Position()), 0.3f);
                }
            } else {
                // Followers may sit up to 0.1 below and 0.01 above the leader on each axis; the
                // 1e-5 absorbs float rounding.
                EXPECT_GE(p.x - l.x, -0.1f - 1e-5f);
                EXPECT_LE(p.x - l.x, 0.01f + 1e-5f);
                EXPECT_GE(p.z - l.z, -0.1f - 1e-5f);
                EXPECT_LE(p.z - l.z, 0.01f + 1e-5f);
            }
        }
        world.spawner->ClearAis();
        world.Tick();
    }
}

TEST_F(SpawnerFixture, OverrideRadiusAboveZeroSetsTheDistance) {
    // Away from the origin, so distances measured from the world's centre instead of the player
    // would fail.
    world.player->GetTransform().SetPosition({3, 0, -2});
    struct Case {
        std::optional<float> radius;
        float minDist, maxDist;
    };
    // A missing, negative or zero radius falls back to the default ring of 10 to 12; a positive
    // one is the exact distance, even outside that ring.
    for (Case c : {Case{std::nullopt, 10, 12}, Case{-1.0f, 10, 12}, Case{0.0f, 10, 12}, Case{5.0f, 5, 5},
                   Case{25.0f, 25, 25}}) {
        SCOPED_TRACE(c.radius ? *c.radius : -99);
        spawned.clear();
        world.spawner->SpawnAi(world.core.allAis[0].Get(), 4, false, 1000, c.radius);
        for (Wavecity::AI* ai : spawned) {
            float d = Vector3::Distance(ai->GetTransform().Position().Flat(), world.PlayerPosition().Flat());
            EXPECT_GE(d, c.minDist - 1e-3f);
            EXPECT_LE(d, c.maxDist + 1e-3f);
        }
    }
}

TEST_F(SpawnerFixture, StartStageClearsLiveEnemiesWithoutKills) {
    world.spawner->SpawnAi(world.core.allAis[0].Get(), 4, false, 1000, std::nullopt);
    // Empty bursts keep the new stage from adding enemies, so the live count shows the clearing
    // alone.
    waves.waves = {Wave(100, {}, {}, 5)};
    world.spawner->StartStage(&waves, false);
    world.Tick();
    EXPECT_EQ(hardDestroyed, 4);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(Live(), 0);
    // A stage without waves clears too, and leaves the spawner as it was.
    world.spawner->SpawnAi(world.core.allAis[0].Get(), 2, false, 1000, std::nullopt);
    world.spawner->StartStage(nullptr, false);
    world.Tick();
    // The counter runs on from the first half: 4 + 2 = 6.
    EXPECT_EQ(hardDestroyed, 6);
    EXPECT_TRUE(world.spawner->Started);
}

TEST_F(SpawnerFixture, LaterStagesWaitWhileThePreviousWaveGoesOn) {
    waves.waves = {Wave(100, {}, {Race("g", 1)}, 0.1f)};
    world.spawner->StartStage(&waves, false);
    world.Tick(30);
    Wavecity::AiWavesDef next;
    next.waves = {Wave(100, {Race("g", 3, 1)}, {}, 100)};
    // One second is 60 ticks: the check after 50 falls inside the wait and the one after 70 behind
    // it.
    world.spawner->delayForFirstWaveAfterStage = 1;
    size_t before = spawned.size();
    world.spawner->StartStage(&next, true);
    world.Tick(50);
    // The old wave kept spawning during the wait.
    EXPECT_GT(spawned.size(), before);
    EXPECT_EQ(world.spawner->CurrentWave, &waves.waves[0]);
    world.Tick(20);
    EXPECT_EQ(world.spawner->CurrentWave, &next.waves[0]);
    world.Tick(2);
    // Only the new stage asks for difficulty 1, so this enemy cannot come from the old wave.
    EXPECT_EQ(spawned.back()->difficulty, 1);
}

TEST_F(SpawnerFixture, FinalBossIsPlacedOnceWithItsHealth) {
    world.core.bossClearLevel = true;
    world.spawner->SpawnAi(world.core.allAis[0].Get(), 3, false, 1000, std::nullopt);
    remaining = 0; // the boss ignores the caps
    world.spawner->SpawnBoss();
    // The second request comes before any tick, so the guard has to hold within the same frame.
    world.spawner->SpawnBoss();
    world.Tick();
    // The three grunts were cleared for the boss, which leaves it alone at index 0.
    ASSERT_EQ(Live(), 1);
    Wavecity::AI* b = world.manager->allAis[0];
    EXPECT_TRUE(b->finalBoss);
    EXPECT_TRUE(world.spawner->FinalBossSpawned);
    EXPECT_EQ(b->GetDamageable()->CurrentHp(), 77);
    EXPECT_EQ(b->GetDamageable()->InitHp(), 77);
    EXPECT_EQ(hardDestroyed, 3);
    EXPECT_LT(Vector3::Distance(b->GetTransform().Position(), world.PlayerPosition() + Vector3{0, 0, 7}),
              1e-4f);
    // A new level may have its boss again.
    Setup(boss);
    EXPECT_FALSE(world.spawner->FinalBossSpawned);
}

TEST_F(SpawnerFixture, LevelWithoutBossTemplateReportsOnceAndSpawnsNothing) {
    Setup({});
    int missing = 0;
    world.spawner->onFinalBossMissing.Subscribe(world.manager, [&] { ++missing; });
    Engine::LogCapture log;
    // Each kill on a last stage may ask for the boss, so the report must not repeat with every
    // request.
    for (int kill = 0; kill < 5; ++kill)
        world.spawner->SpawnBoss();
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(Live(), 0);
    EXPECT_FALSE(world.spawner->FinalBossSpawned);
}

TEST_F(SpawnerFixture, RaceDrawsAndTheirFailuresAreLogged) {
    Engine::LogCapture log;
    // Same id as the first group but another pool, so the drawn race shows which definition won:
    // the first, with grunt.
    Wavecity::AIRaceGroup dup = races.racesGroup[0];
    dup.racePool = {"pack"};
    races.racesGroup.push_back(dup);
    Setup(boss);
    EXPECT_TRUE(log.Contains("Duplicate race group id g in world 3", Engine::LogLevel::Error));
    EXPECT_EQ(world.spawner->racesDrawn.at("g"), "grunt");
    EXPECT_TRUE(log.Contains("Race #1 = pack"));

    // Cleared so that messages from Setup cannot satisfy the checks on the burst.
    log.Clear();
    // An unknown group and a missing difficulty spawn nothing; the rest of the burst goes on.
    waves.waves = {Wave(100, {Race("nope", 2), Race("g", 2, 7), Race("g", 1)}, {}, 100)};
    world.spawner->StartStage(&waves, false);
    world.Tick(2);
    // Two entries of two are dropped and only the last entry's single enemy remains.
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(log.Contains("AIRaceBurstDef required raceGroupId nope undefined in the worldIdx 3"));
    EXPECT_TRUE(log.Contains("Failed to find ai with raceId grunt and difficulty 7 in the worldIdx 3"));

    log.Clear();
    Wavecity::AIWorldRacesDef none;
    world.spawner->Setup(3, world.player, boss, 1, world.infinite, &none, [] { return 10; });
    EXPECT_TRUE(log.Contains("No ai race defined for worldIdx 3", Engine::LogLevel::Error));
}

TEST_F(SpawnerFixture, SameSeedSameRacesAndCounts) {
    Wavecity::AIRaceGroup mixed;
    mixed.groupId = "m";
    mixed.racePool = {"grunt", "pack", "grunt", "pack"};
    races.racesGroup = {mixed};
    std::vector<std::string> draws[2];
    for (auto& d : draws) {
        for (int level = 0; level < 6; ++level) {
            // The draw happens inside Setup, so the seed has to be set before it.
            world.spawner->SetSeed(1234 + level);
            Setup(boss);
            d.push_back(world.spawner->racesDrawn.at("m"));
        }
    }
    EXPECT_EQ(draws[0], draws[1]);
    // Both races must turn up among the six draws; otherwise two constant sequences would pass as
    // equal.
    EXPECT_EQ(std::set<std::string>(draws[0].begin(), draws[0].end()).size(), 2u);
}

} // namespace
