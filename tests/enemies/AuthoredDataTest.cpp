// The game's enemy data: every template and definition loads, the families look and behave
// differently, every stage of every world has waves whose bursts resolve to templates, the waves get
// harder, and the worlds' final bosses exist.
#include "support/EnemyWorld.h"

#include "enemies/AICharge.h"
#include "enemies/AIInvincible.h"
#include "enemies/AISplitOnDeath.h"
#include "enemies/BossProjection.h"
#include "enemies/BossSpawnAround.h"
#include "enemies/BossWarningZone.h"
#include "enemies/DestroyMapPartsOnCollide.h"
#include "engine/physics/PhysicsComponents.h"
#include "gamecore/defs/AIDef.h"
#include "gamecore/defs/AIWorldRacesDef.h"
#include "gamecore/defs/AiSpawningDef.h"
#include "health/DeathZone.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace EnemyTest;

namespace {

// Turns files into the ids the database takes: the path relative to root, without extension and
// with forward slashes, so root/enemies/a.json becomes "enemies/a". A missing folder throws from
// the iterator.
std::vector<std::string> IdsUnder(const std::filesystem::path& root, const std::string& prefix) {
    std::vector<std::string> ids;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / prefix))
        if (e.path().extension() == ".json") {
            std::string id = std::filesystem::relative(e.path(), root).replace_extension().generic_string();
            ids.push_back(id);
        }
    // Directory iteration has no guaranteed order; sorting keeps the order of checks the same on
    // every machine.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Puts the game's real enemy sheet into the world's core before each test. These tests spawn
// nothing: they read the prototypes held by the templates and the definitions in the database.
struct GameData : ::testing::Test {
    EnemyWorld world;
    GameEnemySheet sheet = GameEnemySheet::Load();
    Wavecity::CoreDef* core = &world.core;
    void SetUp() override { sheet.Apply(world.core, *world.db); }
    // Gives null for an empty reference, for a template without a root and for a root without an
    // AI, so callers can filter with one check.
    const Wavecity::AI* PrototypeAi(const Engine::TemplateRef& t) const {
        return t && t->Root() ? t->Root()->GetComponent<Wavecity::AI>() : nullptr;
    }
};

TEST_F(GameData, EveryEnemyTemplateAndDefinitionLoads) {
    for (const std::string& id : IdsUnder(TestSupport::DataDir() / "templates", "enemies")) {
        SCOPED_TRACE(id);
        // An expectation lets the loop run on, so one run names every file that fails to load.
        EXPECT_NO_THROW(world.db->GetTemplate(id));
    }
    for (const std::string& id : IdsUnder(TestSupport::DataDir() / "defs", "enemies")) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(world.db->GetAsset(id));
    }
}

TEST_F(GameData, EnemiesAreCompleteAndTheFamiliesDiffer) {
    // Keyed by race, so the traits of a race's difficulty tiers gather in one set.
    std::map<std::string, std::set<std::string>> behaviourByRace;
    // Holds addresses, so enemies sharing one definition count as one look.
    std::set<const Wavecity::AIDef*> looks;
    for (const Engine::TemplateRef& t : core->allAis) {
        SCOPED_TRACE(t->Id());
        const Engine::SceneObject& root = *t->Root().Get();
        const Wavecity::AI* ai = root.GetComponent<Wavecity::AI>();
        // The assertions here guard the dereferences that follow them; a missing component ends
        // the test instead of crashing it.
        ASSERT_TRUE(ai);
        EXPECT_EQ(root.Layer(), world.scene.LayerIndex("Enemy"));
        EXPECT_GT(ai->maxSpeed, 0);
        EXPECT_GT(ai->acceleration, 0);
        ASSERT_TRUE(ai->forceAIDef);
        looks.insert(ai->forceAIDef.Get());
        const auto* health = root.GetComponent<Wavecity::Damageable>();
        ASSERT_TRUE(health);
        EXPECT_GT(health->initHp, 0);
        EXPECT_TRUE(health->destroyAtDeath);
        const auto* body = root.GetComponent<Engine::Body>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->kind, Engine::BodyKind::Dynamic);
        const auto* capsule = root.GetComponent<Engine::CapsuleCollider>();
        ASSERT_TRUE(capsule);
        // The body's own capsule has to be solid so that enemies collide, while the contact that
        // hurts sits on a separate trigger checked below.
        EXPECT_FALSE(capsule->isTrigger);
        // The contact that hurts the character: an enabled marker on a trigger.
        const auto* zone = root.GetComponentInChildren<Wavecity::DeathZone>(true);
        ASSERT_TRUE(zone);
        EXPECT_TRUE(zone->Enabled());
        const auto* hurt = zone->Object().GetComponent<Engine::Collider>();
        ASSERT_TRUE(hurt);
        EXPECT_TRUE(hurt->isTrigger);

        std::set<std::string>& kinds = behaviourByRace[ai->raceId];
        if (root.GetComponent<Wavecity::AICharge>()) kinds.insert("charge");
        if (root.GetComponent<Wavecity::AISplitOnDeath>()) kinds.insert("split");
        if (root.GetComponent<Wavecity::DestroyMapPartsOnCollide>()) kinds.insert("smash");
        if (root.GetComponent<Wavecity::AIInvincible>()) kinds.insert("invincible");
        if (root.GetComponent<Wavecity::BossProjection>()) kinds.insert("ranged strike");
        if (root.GetComponent<Wavecity::BossSpawnAround>()) kinds.insert("artillery");
        // The cut-offs for "fast" and "tank" belong to this test. A tank needs both figures: 16
        // health on a body of mass 3 doesn't count.
        if (ai->maxSpeed >= 5) kinds.insert("fast");
        if (health->initHp >= 16 && body->mass >= 4) kinds.insert("tank");
        // Gives a race without special traits an entry of its own, so being ordinary counts as one
        // distinct family.
        if (kinds.empty()) kinds.insert("plain");
    }
    // A set of sets: two races with the same traits collapse into one entry, so the count below is
    // of different behaviours, not of races.
    std::set<std::set<std::string>> distinct;
    for (const auto& [race, kinds] : behaviourByRace)
        distinct.insert(kinds);
    EXPECT_GE(distinct.size(), 8u);
    EXPECT_GE(looks.size(), 8u);
}

// Every burst of every stage of every world finds a template for every race its group may draw.
TEST_F(GameData, EveryStageOfEveryWorldHasWavesThatResolve) {
    // Only presence is asked of this map, so it doesn't matter that emplace keeps the first of two
    // templates with the same race and difficulty.
    std::map<std::pair<std::string, int>, const Wavecity::AI*> byRace;
    for (const Engine::TemplateRef& t : core->allAis)
        if (const Wavecity::AI* ai = PrototypeAi(t))
            byRace.emplace(std::pair{ai->raceId, ai->difficulty}, ai);
    ASSERT_GE(sheet.worlds.size(), 3u);
    for (size_t w = 0; w < sheet.worlds.size(); ++w) {
        const GameEnemySheet::World& level = sheet.worlds[w];
        std::map<std::string, std::vector<std::string>> groups;
        for (const Wavecity::AIRaceGroup& g : level.ais.racesGroup) {
            // Checked before the assignment below, which would silently replace an earlier group
            // of the same id.
            EXPECT_FALSE(groups.contains(g.groupId)) << g.groupId;
            // An empty pool would make the innermost loop run zero times and the burst pass
            // without a check.
            EXPECT_FALSE(g.racePool.empty()) << g.groupId;
            groups[g.groupId] = g.racePool;
        }
        for (size_t s = 0; s < level.stages.size(); ++s) {
            SCOPED_TRACE("world " + std::to_string(w) + " stage " + std::to_string(s));
            ASSERT_FALSE(level.stages[s].waves.empty());
            const auto* waves = &world.db->Get<Wavecity::AiWavesDef>(level.stages[s].waves);
            ASSERT_FALSE(waves->waves.empty());
            for (const Wavecity::SpawningWave& wave : waves->waves)
                for (const Wavecity::AIBurstDef* burst : {&wave.firstBurst, &wave.continuousBurst})
                    for (const Wavecity::AIRaceBurstDef& race : burst->races) {
                        // Has to stop the test here: indexing groups with an unknown id would
                        // insert an empty pool, and the loop after it would check nothing.
                        ASSERT_TRUE(groups.contains(race.raceGroupId)) << race.raceGroupId;
                        EXPECT_LE(race.countMin, race.countMax);
                        // The race is drawn from the pool while the burst fixes the difficulty, so
                        // each race in the pool needs a template at that difficulty. One gap could
                        // break a wave only on some draws.
                        for (const std::string& id : groups[race.raceGroupId])
                            EXPECT_TRUE(byRace.contains({id, race.difficulty}))
                                << id << " at difficulty " << race.difficulty;
                    }
        }
    }
}

// Enemies per minute a stage throws at the character (first bursts plus continuous bursts, both
// counted twice as the spawner does), weighted by difficulty tier.
float Pressure(const Wavecity::AiWavesDef& waves) {
    float total = 0, seconds = 0;
    for (const Wavecity::SpawningWave& w : waves.waves) {
        // The average count times one plus the difficulty: 2 to 4 enemies at difficulty 1 weigh 3
        // * 2 = 6.
        auto weight = [](const Wavecity::AIBurstDef& b) {
            float sum = 0;
            for (const Wavecity::AIRaceBurstDef& r : b.races)
                sum += (r.countMin + r.countMax) / 2.0f * float(1 + r.difficulty);
            return sum;
        };
        // The first burst counts once; the continuous one counts twice for each delay that fits
        // the duration. With weights 6 and 3, a duration of 30 and a delay of 10, this adds 6 + 2
        // * 3 * 3 = 24. A zero delay would divide by zero, but such data is refused at load.
        total += weight(w.firstBurst) + 2 * weight(w.continuousBurst) * (w.duration / w.continuousBurstDelay);
        seconds += w.duration;
    }
    // Dividing by the summed durations lets stages of different length be compared: 24 over 30
    // seconds is 48 a minute.
    return total / seconds * 60;
}

TEST_F(GameData, DifficultyRisesStageAfterStageAndWorldAfterWorld) {
    float previousWorldStart = 0;
    for (size_t w = 0; w < sheet.worlds.size(); ++w) {
        // Starts afresh in each world, so a first stage may be easier than the last stage of the
        // world before. If one world runs 10, 20, 30, the next may open at 12 but not at 9.
        float previous = 0;
        for (size_t s = 0; s < sheet.worlds[w].stages.size(); ++s) {
            SCOPED_TRACE("world " + std::to_string(w) + " stage " + std::to_string(s));
            float p = Pressure(world.db->Get<Wavecity::AiWavesDef>(sheet.worlds[w].stages[s].waves));
            // Equal pressure passes, so the rule is that it never falls, not that it climbs at
            // each stage.
            EXPECT_GE(p, previous);
            previous = p;
            if (s == 0) {
                EXPECT_GE(p, previousWorldStart);
                previousWorldStart = p;
            }
        }
    }
}

TEST_F(GameData, WorldsHaveBossesWithPatterns) {
    // Collects template addresses, so a boss listed in several worlds counts once toward the
    // minimum at the end.
    std::set<const Engine::ObjectTemplate*> bosses;
    for (const GameEnemySheet::World& level : sheet.worlds) {
        EXPECT_FALSE(level.bossPool.empty());
        for (const std::string& id : level.bossPool) {
            SCOPED_TRACE(id);
            Engine::TemplateRef t = world.db->TemplateOf(id);
            const Engine::SceneObject& root = *t->Root().Get();
            ASSERT_TRUE(root.GetComponent<Wavecity::AI>());
            // Either attack pattern is enough; a boss needn't have both.
            EXPECT_TRUE(root.GetComponent<Wavecity::BossSpawnAround>() ||
                        root.GetComponent<Wavecity::BossProjection>());
            bosses.insert(t.Get());
        }
    }
    EXPECT_GE(bosses.size(), 3u);
}

TEST(Defaults, ConstructionValuesArePlayable) {
    // Enemies must appear inside the despawn distance, and bursts and warnings must take time.
    Wavecity::AiSpawningDef spawning;
    EXPECT_GT(spawning.destroyDist, spawning.spawnDistMax);
    EXPECT_GT(spawning.spawnRectSize.x, 0);
    EXPECT_GT(spawning.spawnRectSize.z, 0);
    EXPECT_GT(Wavecity::SpawningWave().continuousBurstDelay, 0);
    EXPECT_GT(Wavecity::BossSpawnAround().spawnWarningDuration, 0);
    EXPECT_GT(Wavecity::BossProjection().spawnWarningDuration, 0);
}

TEST(Defaults, WavesWithoutDelayOrWithoutWavesAreRefusedAtLoad) {
    TempDir dir;
    // Both files are well-formed JSON of a known type, so what has to be refused is the content: a
    // delay of zero here, an empty wave list in the next.
    dir.Write("defs/bad_delay.json",
              R"({ "type": "AiWavesDef", "waves": [ { "duration": 5, "continuousBurstDelay": 0 } ] })");
    dir.Write("defs/no_waves.json", R"({ "type": "AiWavesDef", "waves": [] })");
    Engine::AssetDatabase db(dir.Path());
    // The game's types are registered before any asset is requested, so that "AiWavesDef" is known
    // when the files are read.
    GameTest::RegisterGameTypes(db);
    for (const char* id : {"bad_delay", "no_waves"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(db.GetAsset(id), Engine::AssetError);
    }
}

} // namespace
