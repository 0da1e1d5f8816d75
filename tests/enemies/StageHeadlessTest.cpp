// Stages of the first world from the game's data, run headless: the waves spawn around the
// character, the enemies chase and hurt it, a turret killing the nearest enemy completes each stage
// by kills, and on the last stage every kill asks for the final boss, which comes once. Kills are
// counted as the run counts them: soft destroys of the enemies the spawner announces.
#include "support/EnemyWorld.h"

#include "engine/physics/Body.h"
#include "engine/scene/Transform.h"
#include "run/StagesController.h"

#include <limits>

using namespace EnemyTest;
using Engine::Vector3;

namespace {

struct FirstWorld : ::testing::Test {
    EnemyWorld world;
    GameEnemySheet sheet = GameEnemySheet::Load();
    std::vector<Wavecity::StageDef> stageDefs;
    Wavecity::StagesController* stages = nullptr;
    Wavecity::Damageable* health = nullptr;
    Engine::SceneObject* turret = nullptr;
    int announced = 0, kills = 0, bossesSeen = 0;
    float nearestSpawn = std::numeric_limits<float>::max();
    bool completed = false;
    bool lastStageDone = false;

    void SetUp() override {
        sheet.Apply(world.core, *world.db);
        world.Build();
        const GameEnemySheet::World& level = sheet.worlds.at(0);
        for (const GameEnemySheet::Stage& s : level.stages) {
            Wavecity::StageDef def;
            def.aiKillCount = s.aiKillCount;
            def.wavesDef = world.db->Ref<Wavecity::AiWavesDef>(s.waves);
            stageDefs.push_back(def);
        }
        stages = world.run.stages.Get();
        stages->Setup(stageDefs);
        stages->onCompleteStage.Subscribe(world.manager, [this] { completed = true; });
        // The character stands its ground (a kinematic body) so that the crowd reaches it.
        world.player->Object().GetComponent<Engine::Body>()->SetKind(Engine::BodyKind::Kinematic);
        health = world.player->GetComponent<Wavecity::Damageable>();
        health->SetupHp(1000);
        turret = world.scene.CreateObject("Turret");

        world.spawner->onSpawnAi.Subscribe(world.manager, [this](Wavecity::AI* ai) {
            ++announced;
            if (ai->finalBoss) ++bossesSeen;
            nearestSpawn = std::min(nearestSpawn, Vector3::Distance(ai->GetTransform().Position().Flat(),
                                                                    world.PlayerPosition().Flat()));
            ai->GetDamageable()->onDestroy.Subscribe(world.manager, [this](bool hard) {
                if (hard) return;
                // The run's controller counts the kill for the stage and, once the last stage is
                // complete, asks for the boss.
                ++kills;
            });
        });
        world.spawner->SetSeed(7);
        world.spawner->Setup(0, world.player, world.db->TemplateOf(level.bossPool.at(0)), level.bossHp,
                             world.infinite, &level.ais, [this] {
                                 return stages->CurrentStage->aiKillCount + world.core.endStageAddAi -
                                        stages->CurrentAiKilled;
                             });
    }

    // Four shots a second at the nearest enemy, until `done` or two minutes.
    template <typename F>
    bool Fight(F done, int damage = 4) {
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (done()) return true;
            if (frame % 15 == 0) {
                Wavecity::AI* target = nullptr;
                float best = std::numeric_limits<float>::max();
                for (Wavecity::AI* ai : world.manager->allAis) {
                    if (ai->Object().IsDestroying()) continue;
                    float d = Vector3::SqrDistance(ai->GetTransform().Position(), world.PlayerPosition());
                    if (d < best) best = d, target = ai;
                }
                if (target) target->GetDamageable()->TakeDamages(damage, &turret->GetTransform(), false);
            }
            world.Tick();
        }
        return done();
    }
};

TEST_F(FirstWorld, StageSpawnsChasesHurtsAndCompletesFromKills) {
    const int killCount = stages->CurrentStage->aiKillCount;
    world.spawner->StartStage(stages->CurrentStage->wavesDef.Get(), false);
    // Let the first burst close in: nobody shoots for five seconds.
    world.Tick(300);
    EXPECT_GT(announced, 0);
    EXPECT_GE(nearestSpawn, world.core.aiSpawningDef.spawnDistMin - 0.01f);
    EXPECT_LE(world.manager->Count(), killCount + world.core.endStageAddAi);
    EXPECT_LT(health->CurrentHp(), 1000);
    float closest = std::numeric_limits<float>::max();
    for (Wavecity::AI* ai : world.manager->allAis)
        closest = std::min(closest, Vector3::Distance(ai->GetTransform().Position(), world.PlayerPosition()));
    EXPECT_LT(closest, 2.0f);

    EXPECT_TRUE(Fight([&] { return completed; }));
    EXPECT_TRUE(stages->CurrentStageCompleted);
    EXPECT_EQ(kills, killCount);
    EXPECT_EQ(stages->CurrentAiKilled, killCount);
}

TEST_F(FirstWorld, LastStageSummonsTheFinalBossOnce) {
    world.spawner->StartStage(stages->CurrentStage->wavesDef.Get(), false);
    for (size_t s = 0; s + 1 < stageDefs.size(); ++s) {
        SCOPED_TRACE(s);
        completed = false;
        ASSERT_TRUE(Fight([&] { return completed; }));
        world.spawner->Stop();
        stages->NextStage();
        world.spawner->StartStage(stages->CurrentStage->wavesDef.Get(), true);
    }
    ASSERT_TRUE(stages->IsLastStage());
    // The last stage does not raise its completion; its kill count brings the boss.
    ASSERT_TRUE(Fight([&] { return bossesSeen > 0; }));
    EXPECT_TRUE(stages->CurrentStageCompleted);
    EXPECT_TRUE(world.spawner->FinalBossSpawned);
    // The boss came alone (the game clears the level for it), and its own kill asks once more: no
    // second boss.
    int finalBosses = 0;
    for (Wavecity::AI* ai : world.manager->allAis)
        if (!ai->Object().IsDestroying()) finalBosses += ai->finalBoss;
    EXPECT_EQ(finalBosses, 1);
    int killsAtBoss = kills;
    ASSERT_TRUE(Fight([&] { return kills > killsAtBoss; }, 10));
    world.Tick(5);
    EXPECT_EQ(bossesSeen, 1);
    EXPECT_EQ(world.manager->Count(), 0);
}

} // namespace
