// A level whose boss pool gives no boss is won by the run controller once its last stage is complete:
// the spawner, asked for the final boss, finds none and says so, and the controller takes that as the
// end of the level. A level that has its boss is not won by the kills alone.
#include "support/RunWorld.h"

#include "enemies/AI.h"
#include "enemies/AILevelSpawner.h"
#include "enemies/AIManager.h"
#include "enemies/AISpawnPositionLogicInfinite.h"
#include "enemies/AISpawnPositionLogicLevelDesign.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;
using RunTest::RunWorld;

// The run world, whose controller the scene builder linked to the spawner.
struct RunWithSpawner {
    RunWorld w;
    AILevelSpawner* spawner = nullptr;
    int wins = 0;

    RunWithSpawner() {
        spawner = w.run.spawner.Get();
        w.core->onGameWon.Subscribe(w.core, [this] { ++wins; });
    }

    // An enemy announced by the spawner, as every spawned one is, so that the run counts its kill.
    AI* Announce() {
        Engine::SceneObject* o = w.scene.CreateObject("Grunt", w.core->dynamicCont.Get(), false);
        o->AddComponent<Damageable>()->initHp = 1;
        AI* ai = o->AddComponent<AI>();
        o->SetActive(true);
        ai->Setup();
        spawner->onSpawnAi.Raise(ai);
        return ai;
    }
    void Kill(int count) {
        for (int i = 0; i < count; ++i)
            Announce()->GetDamageable()->TakeDamages(1, nullptr, false);
        w.Tick();
    }
    // Walks the character through the open zone and waits for the next stage to start.
    bool CrossToTheNextStage() {
        TransitionZone* zone = w.Handler()->GetTransitionZone();
        if (!zone) return false;
        w.Player()->GetTransform().SetPosition(zone->transitionPointToReach->GetTransform().Position());
        w.Tick();
        w.Player()->GetTransform().SetPosition(zone->transitionPointToPass->GetTransform().Position() +
                                               Engine::Vector3(3, 0, 0));
        w.Tick();
        return w.TickUntil([&] { return w.StateName() == "GS_STARTED"; });
    }
};

TEST(LevelWithoutBoss, LastStageCompletionWinsOnlyWhenThePoolGaveNoBoss) {
    struct Case {
        int64_t level;
        bool hasBoss;
    };
    // Level 0 draws its boss from a pool of two; level 1 has none.
    for (Case c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.level);
        RunWithSpawner run;
        Engine::LogCapture log;
        run.w.core->Warmup(c.level, nullptr);
        run.w.core->Go();
        ASSERT_EQ(run.w.StateName(), "GS_STARTED");
        EXPECT_EQ(bool(run.spawner->bossPrefab), c.hasBoss);
        while (!run.w.stages->IsLastStage()) {
            run.Kill(run.w.stages->CurrentStage->aiKillCount);
            ASSERT_TRUE(run.CrossToTheNextStage());
        }
        // One kill short of the last stage's count: still playing.
        run.Kill(run.w.stages->CurrentStage->aiKillCount - 1);
        EXPECT_EQ(run.w.StateName(), "GS_STARTED");
        EXPECT_FALSE(run.w.stages->CurrentStageCompleted);
        run.Kill(1);
        EXPECT_TRUE(run.w.stages->CurrentStageCompleted);
        const bool reported = log.Contains("No final boss template for worldIdx " + std::to_string(c.level));
        if (c.hasBoss) {
            EXPECT_FALSE(reported);
            EXPECT_TRUE(run.spawner->FinalBossSpawned);
            EXPECT_EQ(run.w.StateName(), "GS_STARTED") << "the boss is still to be killed";
            run.w.Tick(120);
            EXPECT_EQ(run.wins, 0);
            continue;
        }
        EXPECT_TRUE(reported);
        EXPECT_EQ(run.w.StateName(), "GS_WON");
        EXPECT_TRUE(log.Contains("VICTORY"));
        // The collecting vehicle comes and the level is won, once, whatever is killed meanwhile.
        run.Kill(2);
        ASSERT_TRUE(run.w.TickUntil([&] { return run.wins > 0; }));
        run.w.Tick(60);
        EXPECT_EQ(run.wins, 1);
        EXPECT_EQ(run.w.StateName(), "GS_WON");
    }
}

} // namespace
