// The first stage of the first world from the game's data, run headless with the game's character
// and weapons: nothing but steering goes in (the character circles the arena); the weapons find,
// aim at and kill the waves until the stage is complete.
#include "support/WeaponsWorld.h"

#include "enemies/AILevelSpawner.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "gamecore/defs/AIWorldRacesDef.h"
#include "gamecore/defs/AiWavesDef.h"
#include "player/Player.h"
#include "player/progress/ProgressTypes.h"
#include "run/StagesController.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponConstantOrbitingProjectiles.h"
#include "weapons/WeaponHandlerArms.h"
#include "weapons/WeaponHandlerSimple.h"
#include "weapons/WeaponMultiHandler.h"
#include "weapons/WeaponsContainerSimple.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using namespace WeaponsTest;

namespace {

// The path is taken relative to the test data folder. A file that can't be opened leaves the
// stream without input, so the parse throws and the test fails there instead of going on with an
// empty document.
nlohmann::json ReadData(const std::string& relative) {
    std::ifstream in(TestSupport::DataDir() / relative);
    return nlohmann::json::parse(in);
}

struct FirstStage : ::testing::Test {
    // Outlive the scene, whose objects point into them.
    Engine::AssetDatabase game{TestSupport::DataDir()};
    WeaponsWorld world;
    Wavecity::AIWorldRacesDef races;
    std::vector<Wavecity::StageDef> stageDefs;
    Wavecity::StagesController* stages = nullptr;
    Wavecity::AILevelSpawner* spawner = nullptr;
    Wavecity::Player* player = nullptr;
    int kills = 0;
    bool completed = false;

    // The order matters: layer names and game types go into the database before the first template
    // or definition is asked for, the world's definitions are filled before the character and
    // spawner are set up, and the event subscriptions are in place before the test starts the
    // first stage.
    void SetUp() override {
        game.SetLayerNames(world.physics.get());
        GameTest::RegisterGameTypes(game);

        // The core definition's enemy tuning and the first world's first stage, from the data files.
        const nlohmann::json core = ReadData("defs/core/core.json");
        // The ids in the core file become template references here, so an enemy missing from the
        // data shows up during setup and not in the middle of a wave.
        for (const std::string& id : core.at("allAis").get<std::vector<std::string>>())
            world.core.allAis.push_back(game.TemplateOf(id));
        const nlohmann::json& spawning = core.at("aiSpawningDef");
        // The size is stored as a JSON array. Reading it with at() makes an array of fewer than
        // three numbers throw instead of reading past its end.
        auto rect = spawning.at("spawnRectSize").get<std::vector<float>>();
        world.core.aiSpawningDef.spawnRectSize = {rect.at(0), rect.at(1), rect.at(2)};
        world.core.aiSpawningDef.spawnDistMin = spawning.at("spawnDistMin").get<float>();
        world.core.aiSpawningDef.spawnDistMax = spawning.at("spawnDistMax").get<float>();
        world.core.aiSpawningDef.destroyDist = spawning.at("destroyDist").get<float>();
        world.core.aiDef = game.Ref<Wavecity::AIDef>(core.at("aiDef").get<std::string>());
        // The move speed and aim radius are fixed here and not read from the data, so the result
        // of the run depends on these two numbers as well as on the authored files.
        world.playerDef.maxMoveSpeed = 6.5f;
        world.playerDef.maxAimRadius = 11;
        // The core definition names its progression file, which is looked up under defs/. Only the
        // first entry of its levels is used, and the race groups, the stages and the boss below
        // come from that entry.
        const nlohmann::json level =
            ReadData("defs/" + core.at("progression").get<std::string>() + ".json").at("levels").at(0);
        for (const nlohmann::json& g : level.at("ais").at("racesGroup")) {
            Wavecity::AIRaceGroup group;
            group.groupId = g.at("groupId").get<std::string>();
            group.racePool = g.at("racePool").get<std::vector<std::string>>();
            races.racesGroup.push_back(group);
        }
        // Only the kill count and the waves are copied from a stage. Other fields of the StageDef
        // keep their construction defaults.
        for (const nlohmann::json& stage : level.at("stages")) {
            Wavecity::StageDef def;
            def.aiKillCount = stage.at("aiKillCount").get<int>();
            def.wavesDef = game.Ref<Wavecity::AiWavesDef>(stage.at("wavesDef").get<std::string>());
            stageDefs.push_back(def);
        }

        // The run's own stages, spawner and spawn position logic, as the scene builder made them.
        stages = world.run.stages.Get();
        stages->Setup(stageDefs);
        // The flag stays set once a stage announces its end, so the test clears it before each
        // stage it plays.
        stages->onCompleteStage.Subscribe(world.manager, [this] { completed = true; });
        spawner = world.run.spawner.Get();
        auto* logic = spawner->GetComponent<Wavecity::AISpawnPositionLogicInfinite>();

        // The game's character, carrying the enemy finder and its weapons.
        world.scene.Destroy(world.character);
        Engine::SceneObject* character =
            Engine::Instantiate(game.GetTemplate("player/courier"), world.scene, world.dynamic);
        player = character->GetComponent<Wavecity::Player>();
        // A fatal failure in SetUp makes the test framework skip the test body, so the body can
        // use player without checking it again.
        ASSERT_NE(player, nullptr);
        // The template may already hold an aim helper, and one is added only when it doesn't, so
        // the character never gets a second one from here. The weapons container below follows the
        // same rule.
        if (!character->GetComponentInChildren<Wavecity::AimHelper>())
            character->AddComponent<Wavecity::AimHelper>();
        auto* weapons = character->GetComponentInChildren<Wavecity::WeaponsContainerSimple>();
        if (!weapons)
            weapons = world.scene.CreateObject("Weapons", character)
                          ->AddComponent<Wavecity::WeaponsContainerSimple>();
        // The base gun goes to the arms when the character has them, as the run's chosen weapon does.
        auto blasterStats = world.Stats(
            {{"ShootDelay", 0.55f}, {"ProjectileCount", 1}, {"ProjectileSpeed", 22}, {"Damages", 3}});
        // With arms, a single Setup call hands the blaster to the multi handler. Without them it
        // becomes an ordinary holder in the container. The saw ring goes to the container in both
        // cases.
        if (auto* arms = character->GetComponentInChildren<Wavecity::WeaponMultiHandler>())
            arms->Setup(game.TemplateOf("weapons/blaster"), blasterStats);
        else
            weapons->AddWeapon(game.TemplateOf("weapons/blaster"), blasterStats);
        weapons->AddWeapon(game.TemplateOf("weapons/saw_ring"),
                           world.Stats({{"ProjectileCount", 2}, {"OrbitSpeed", 200}, {"Damages", 2}}));
        player->Setup(nullptr);
        player->Go();

        // The position logic learns which player it works around before the spawner is given that
        // logic.
        logic->Setup(player);
        world.manager->CanUpdate = true;
        // Subscribing before any stage starts means no spawned enemy is missed. The inner
        // subscription is made per enemy, at the moment it spawns.
        spawner->onSpawnAi.Subscribe(world.manager, [this](Wavecity::AI* ai) {
            ai->GetDamageable()->onDestroy.Subscribe(world.manager, [this](bool hard) {
                // A hard destroy is a removal and not a kill, so it must not raise the count that
                // the test compares with the stage goals.
                if (hard) return;
                ++kills; // the run's controller counts it for the stage
            });
        });
        // A fixed seed makes the spawner's random choices repeat from run to run, so a failure can
        // be reproduced.
        spawner->SetSeed(3);
        // The last argument tells the spawner how many kills are still missing. It reads
        // CurrentStage when called, so it follows NextStage without a new setup: with a goal of 30
        // and 12 killed it returns 18.
        spawner->Setup(0, player, game.TemplateOf(level.at("bossPool").at(0).get<std::string>()), 100, logic,
                       &races,
                       [this] { return stages->CurrentStage->aiKillCount - stages->CurrentAiKilled; });
    }
};

TEST_F(FirstStage, TheWeaponsClearEveryStageWithOnlySteering) {
    Wavecity::Damageable* health = player->damageable.Get();
    ASSERT_NE(health, nullptr);
    // The first stage starts with false as its second argument, while the stages that follow a
    // Stop and NextStage start with true.
    spawner->StartStage(stages->CurrentStage->wavesDef.Get(), false);
    int frame = 0;
    int expectedKills = 0;
    for (size_t s = 0; s < stageDefs.size(); ++s) {
        SCOPED_TRACE(s);
        // Kills are never reset between stages, so the goal is summed too: stages of 10 and 15
        // kills expect at least 10, then at least 25.
        expectedKills += stages->CurrentStage->aiKillCount;
        completed = false;
        // The last stage counts its completion without announcing it.
        auto done = [&] { return completed || stages->CurrentStageCompleted; };
        // A stage gets at most 60 * 180 = 10800 frames, three minutes at 60 frames a second. The
        // loop also ends when the character dies, so a lost run fails at once. The frame counter
        // runs on across stages and keeps the steering angle continuous.
        for (int stageFrame = 0; stageFrame < 60 * 180 && !done() && health->CurrentHp() > 0;
             ++stageFrame, ++frame) {
            // A slow circle: the only input.
            const float a = float(frame) / 60 * 0.35f;
            // The direction turns by 0.35 radians a second, so a full circle takes about 18
            // seconds (2 * pi / 0.35).
            player->InputMove({std::cos(a), std::sin(a), 0}, 0.6f);
            world.Tick();
        }
        // Leaving the loop by timeout or by death both end up here with done() false. The message
        // tells them apart by the remaining hit points.
        ASSERT_TRUE(done()) << "after " << frame / 60 << " s, " << kills << " kills, hp "
                            << health->CurrentHp();
        EXPECT_GE(kills, expectedKills);
        // The last stage has no successor, so the switch is skipped for it. NextStage must come
        // before StartStage, because the waves are read from the stage that is current at that
        // moment.
        if (s + 1 < stageDefs.size()) {
            spawner->Stop();
            stages->NextStage();
            spawner->StartStage(stages->CurrentStage->wavesDef.Get(), true);
        }
    }
    EXPECT_GT(health->CurrentHp(), 0) << "the character survived";
    // A character without arms carries the blaster in the container, and then there is nothing to
    // check here.
    if (auto* arms = player->Object().GetComponentInChildren<Wavecity::WeaponMultiHandler>()) {
        for (const auto& arm : arms->weaponHandlers) {
            EXPECT_GT(arm->GetWeapon()->LastShotTime, 0) << "both arms fired";
        }
    }
    EXPECT_GT(world.pools->PoolCount(), 0u) << "shots came from the pools";
}

} // namespace
