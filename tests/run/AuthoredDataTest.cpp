/*
 * Loads the game's data directory through the real asset database and checks both the definitions
 * themselves and the levels built from them. The fixture opens the database, and the tests that
 * need a running game then put a scene together with GameSceneBuilder and drive its core in a
 * fixed order: PreWarm or Warmup prepares a level, Go starts play, and scene ticks move it on. One
 * test reads definitions without a scene, one compares repeated builds by hash, one plays until
 * enemies appear and die, and one renders through a null renderer to compare material colours with
 * the ambiance.
 */
#include "support/GameWorld.h"

#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "gamecore/CoreDef.h"
#include "health/Damageable.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundMergedMesh.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/MapGenerator.h"
#include "levelgen/Section.h"
#include "player/Player.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/GameSceneBuilder.h"
#include "run/StagesController.h"
#include "stats/UpgradableStat.h"
#include "support/TestData.h"
#include "toolkit/random/Random.h"

#include <gmock/gmock.h>

#include <set>

namespace {

using namespace Wavecity;

// The database is given a raw pointer to the physics world, so the order of the two members
// matters: members are destroyed in reverse, which lets the database go first while the physics
// world still exists.
class AuthoredData : public ::testing::Test {
protected:
    void SetUp() override {
        // The physics world comes first because its layer names are passed to the database, and
        // the game types are registered before a test body asks for its first asset.
        physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
        db = std::make_unique<Engine::AssetDatabase>(TestSupport::DataDir());
        db->SetLayerNames(physics.get());
        GameTest::RegisterGameTypes(*db);
    }
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AssetDatabase> db;
};

// Works on the definitions alone, with no scene. Sharing is detected by inserting into sets that
// span all worlds: an insert that reports false means an earlier entry already used the same
// ambiance or difficulty.
TEST_F(AuthoredData, WorldsHaveTheirOwnStagesAmbiancesAndSections) {
    const CoreDef& core = db->Get<CoreDef>("core/core");
    const ProgressionDef& progression = *core.GetProgression();
    // Fatal, because the loops below start at index 1 and would pass without checking anything if
    // the list held only the training level.
    ASSERT_GE(progression.levels.size(), 4u) << "the training level and three worlds";
    EXPECT_GE(progression.sectionsDesigned.size(), 8u);
    ASSERT_TRUE(progression.initialSection);
    ASSERT_TRUE(progression.finalSection);

    // Ambiances are compared by address, so two separate definitions that look alike still pass
    // here; the colour comparison at the end of the test catches those.
    std::set<const AmbianceDef*> allAmbiances;
    std::set<int32_t> difficultiesSeen;
    for (size_t i = 1; i < progression.levels.size(); ++i) {
        const LevelDef& level = progression.levels[i];
        EXPECT_GE(level.stages.size(), 4u) << level.displayName;
        EXPECT_GE(level.ambiances.size(), 2u) << level.displayName;
        for (const auto& a : level.ambiances)
            EXPECT_TRUE(allAmbiances.insert(a.Get()).second) << level.displayName << " shares an ambiance";
        // Each world draws from difficulties of its own, and every one of them has sections.
        for (const auto& d : level.randomDiffPool) {
            // The set is shared by the worlds but also sees repeats inside one pool, so a
            // difficulty listed twice in the same level fails as well.
            EXPECT_TRUE(difficultiesSeen.insert(d.element).second) << level.displayName;
            // Adding the comparison result counts matches, since true adds 1. A difficulty needs
            // at least two sections to pass.
            int sections = 0;
            for (const auto& s : progression.sectionsDesigned)
                sections += LevelGenerator::DifficultyOf(s) == d.element;
            EXPECT_GE(sections, 2) << level.displayName << " difficulty " << d.element;
        }
    }
    // The themes really differ: no two ambiances share fog and floor colours.
    std::set<std::pair<uint32_t, uint32_t>> looks;
    for (const AmbianceDef* a : allAmbiances) {
        // A missing ground colour has to stop the test here, as the pointer is dereferenced a few
        // lines below.
        const SpecialColorDef* ground = a->GetSpecialColor("ground");
        ASSERT_NE(ground, nullptr) << a->Id();
        // Packs a colour into 24 bits, 8 per channel, dropping fractions. For example (1, 0.5, 0)
        // gives 255, 127 and 0, which is 0xFF7F00. Channels are expected within 0 to 1; a larger
        // value would spill into its neighbour's bits. Differences too small to change the 8-bit
        // value count as the same colour.
        auto pack = [](Engine::Color c) {
            return uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255);
        };
        EXPECT_TRUE(looks.insert({pack(a->fogColor), pack(ground->color)}).second) << a->Id();
    }
}

// Builds each level twice from one seed, in the level design and the endless layout, and expects
// equal results. The build lambda makes and hashes a scene, hands it to an inspection callback,
// then plays a few frames to see that the level also starts.
TEST_F(AuthoredData, EveryLevelBuildsTheSameTwiceInBothLayouts) {
    // Holds what must survive the scene. The pointers refer to definitions in the fixture's
    // database, which both builds share, so comparing addresses is enough.
    struct Build {
        uint64_t hash = 0;
        std::vector<Engine::TemplateRef> sections;
        const AmbianceDef* ambiance = nullptr;
        const Engine::ObjectTemplate* boss = nullptr;
    };
    // A fresh game scene warmed up on `level` from `seed`. The pools of a scene keep the copies a
    // previous run gave back, so each build gets its own scene.
    auto build = [&](bool levelDesign, int64_t level, int32_t seed, auto&& inspect) {
        const Toolkit::ABFeaturesDef features = GameTest::FeaturesDef(levelDesign, true);
        // What the sections' pickup spots hold is drawn from generators of their own, unseeded: the
        // headless game makes those repeat from its seed, and so does each build here.
        Toolkit::Random::MakeUnseededReproducible(uint64_t(seed));
        Engine::Scene scene;
        GameTest::AddFeatures(scene, features);
        GameSceneObjects run = GameSceneBuilder::Build(scene, *db);
        run.core->PreWarm(level); // a change of level draws a new seed: set ours after it
        run.core->currentLevelSeed = seed;
        // Capturing starts just before the warm-up so that the messages checked below are those of
        // building this level.
        Engine::LogCapture log;
        run.core->Warmup(level, nullptr);
        // The build itself; once play starts, the spawner draws from a generator of its own.
        const uint64_t hash = Engine::StateHash(scene);
        EXPECT_FALSE(log.Contains("undefined special material"));
        EXPECT_FALSE(log.Contains("unknown ground character"));
        EXPECT_FALSE(log.Contains("bossPool empty"));
        // Inspection comes after the hash, so it cannot influence it, and before Go, which hides
        // later sections and starts changing the level.
        inspect(run, scene);
        run.core->Go();
        for (int i = 0; i < 5; ++i)
            scene.Tick(1.0f / 60);
        EXPECT_EQ(run.core->CurrentState(), &run.core->GS_STARTED);
        return Build{hash, run.core->CurrentLevelPrefabs(), run.ambiance->CurrentAmbiance(),
                     run.core->CurrentBossPrefab().Get()};
    };
    for (bool levelDesign : {true, false}) {
        // The count comes from the data, so a level added there is covered without touching the
        // test. Unlike the first test, this one includes the training level at index 0.
        const size_t levels = db->Get<CoreDef>("core/core").GetProgression()->levels.size();
        for (int64_t level = 0; level < int64_t(levels); ++level) {
            SCOPED_TRACE((levelDesign ? "level design, level " : "endless, level ") + std::to_string(level));
            // A fatal assertion here leaves only this lambda; the build that called it carries on
            // to Go and its ticks.
            auto check = [&](GameSceneObjects& run, Engine::Scene& scene) {
                ASSERT_NE(run.ambiance->CurrentAmbiance(), nullptr);
                EXPECT_THAT(
                    run.core->CurrentLevelDef->ambiances,
                    ::testing::Contains(Engine::AssetRef<AmbianceDef>(run.ambiance->CurrentAmbiance())));
                EXPECT_TRUE(run.core->CurrentPlayer) << "the character of the core definition";
                if (levelDesign) {
                    EXPECT_EQ(run.core->CurrentSectionInstances.size(),
                              run.core->CurrentLevelDef->stages.size());
                    // Writing i + 1 < size instead of i < size - 1 keeps the unsigned arithmetic
                    // from wrapping when the list is empty. The last section is left out, as it is
                    // not followed by another.
                    for (size_t i = 0; i + 1 < run.core->CurrentSectionInstances.size(); ++i)
                        EXPECT_NE(run.core->CurrentSectionInstances[i]->Ground()->GetTransitionZone(),
                                  nullptr)
                            << i;
                } else {
                    EXPECT_EQ(run.core->CurrentSectionInstances.size(), 1u);
                    ASSERT_TRUE(run.core->map);
                    EXPECT_GT(run.core->map->grounds.size(), 20u);
                }
                (void)scene;
            };
            const Build a = build(levelDesign, level, 777, check);
            const Build b = build(levelDesign, level, 777, check);
            EXPECT_EQ(a.hash, b.hash);
            EXPECT_EQ(a.sections, b.sections);
            EXPECT_EQ(a.ambiance, b.ambiance);
            EXPECT_EQ(a.boss, b.boss);
        }
    }
}

// Follows one enemy from spawning to the counters: ticks until the first wave arrives, kills one
// enemy with a huge hit, then ends the run and checks that PreWarm clears what it left.
TEST_F(AuthoredData, APlayedLevelSpawnsEnemiesAndCountsTheirKills) {
    const Toolkit::ABFeaturesDef features = GameTest::FeaturesDef(true, true);
    Engine::Scene scene;
    GameTest::AddFeatures(scene, features);
    GameSceneObjects run = GameSceneBuilder::Build(scene, *db);
    run.core->Warmup(1, nullptr);
    run.core->Go();
    ASSERT_TRUE(run.core->CurrentPlayer);
    // The cast converts the player to its listener interface first, because a base class pointer
    // may hold a different address from the object it belongs to.
    EXPECT_EQ(run.core->GetCurrentInputsListener(),
              static_cast<IInputsListener*>(run.core->CurrentPlayer.Get()));
    AIManager* enemies = AIManager::Instance();
    ASSERT_NE(enemies, nullptr);
    // Stops at the first enemy or after 600 frames, which is 10 seconds of game time at 1/60 each,
    // so a level that spawns nothing fails instead of hanging.
    for (int i = 0; i < 600 && enemies->allAis.empty(); ++i)
        scene.Tick(1.0f / 60);
    ASSERT_FALSE(enemies->allAis.empty()) << "the first stage's waves arrive";
    EXPECT_EQ(run.core->AiToKillLevel, int32_t(enemies->allAis.size()));

    AI* target = enemies->allAis.front();
    target->GetDamageable()->TakeDamages(100000, nullptr, true);
    // Read without a tick in between: the kill must reach the level, score and stage counters
    // during the damage call itself.
    EXPECT_EQ(run.core->AiKilledLevel, 1);
    EXPECT_EQ(run.core->Score, 1);
    EXPECT_EQ(run.stages->CurrentAiKilled, 1);
    scene.Tick(1.0f / 60);

    run.core->GameOver();
    EXPECT_EQ(run.core->GetCurrentInputsListener(), nullptr);
    run.core->PreWarm(1);
    scene.Tick(1.0f / 60);
    EXPECT_TRUE(enemies->allAis.empty());
    EXPECT_EQ(run.core->AiKilledLevel, 0);
}

TEST_F(AuthoredData, TheFirstWorldIsDrawnInItsAmbianceColours) {
    const Toolkit::ABFeaturesDef features = GameTest::FeaturesDef(true, true);
    Engine::NullRenderer renderer;
    Engine::LoadMaterialFile(renderer.Materials(), TestSupport::DataDir() / "render/materials.json");
    Engine::Scene scene;
    Engine::RenderSystem render(renderer);
    // Attached while the scene is still empty, so the render system is in place before the first
    // game object is built.
    render.Attach(scene);
    GameTest::AddFeatures(scene, features);
    GameSceneObjects run = GameSceneBuilder::Build(scene, *db);
    Engine::LogCapture log;
    run.core->Warmup(1, nullptr);
    scene.Tick(1.0f / 60);
    render.Render(540, 960);
    // The level's objects: those in view drawn, the rest left out as unseen.
    EXPECT_GT(renderer.Stats().instances, 0);
    // Drawn and culled objects are added together so that the check on the level's size does not
    // depend on how much the camera happens to see.
    EXPECT_GT(size_t(renderer.Stats().instances) + render.CulledLastFrame(), 50u);
    EXPECT_FALSE(log.Contains("unknown material")) << "every look names a material the renderer has";

    // Each section's floor is one merged mesh in the ambiance's ground material.
    const Engine::MaterialId ground = renderer.Materials().Find("level.ground_ground");
    ASSERT_TRUE(ground.IsValid());
    for (const auto& s : run.core->CurrentSectionInstances) {
        const auto* floor = s->Ground()->GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(floor, nullptr);
        EXPECT_GT(s->Ground()->GetComponent<GroundMergedMesh>()->parts.size(), 4u);
        EXPECT_EQ(floor->SharedMaterial(), ground);
    }
    EXPECT_EQ(renderer.Materials().Get(ground).color,
              run.ambiance->CurrentAmbiance()->GetSpecialColor("ground")->color);
    EXPECT_EQ(render.FrameEnvironment().fogColor, run.ambiance->CurrentAmbiance()->fogColor);

    // Another ambiance recolours the same shared material for every floor at once.
    const AmbianceDef& dusk = db->Get<AmbianceDef>("ambiances/harbor_dusk");
    const AmbianceDef& day = db->Get<AmbianceDef>("ambiances/harbor_day");
    // Chooses whichever of the two is not showing, so the ambiance changes no matter which one the
    // warm-up drew.
    run.ambiance->ForceAmbiance(run.ambiance->CurrentAmbiance() == &dusk ? &day : &dusk);
    // Rendered again without a scene tick, so the new colours have to arrive through the ambiance
    // change and the render call alone.
    render.Render(540, 960);
    EXPECT_EQ(renderer.Materials().Get(ground).color,
              run.ambiance->CurrentAmbiance()->GetSpecialColor("ground")->color);
    EXPECT_EQ(render.FrameEnvironment().fogColor, run.ambiance->CurrentAmbiance()->fogColor);
}

} // namespace
