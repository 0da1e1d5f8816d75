/*
 * Drives the tutorial's handler and listener through their steps by hand and reads the progress
 * from the panel shown. The handler decides when a step is over, from calls made to it and from
 * its enemy group being empty, and the listener switches the panels. Setup links the handler to
 * the core controller and has to come before the steps. The remaining tests cover the ways the two
 * remove themselves, the trigger's filter and the placing of the enemy group.
 */
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "run/CoreController.h"
#include "run/Tutorial.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;

// The tutorial content as a section carries it: a handler with its enemy group and, below it, the
// listener with its five panels.
struct TutorialWorld {
    TutorialWorld() {
        core = scene.CreateObject("Core")->AddComponent<CoreController>();
        // The root stays inactive until the panels and the enemy group are assigned, so the
        // components do not wake with empty references.
        Engine::SceneObject* root = scene.CreateObject("Tutorial", nullptr, false);
        handler = root->AddComponent<TutorialHandler>();
        enemies = scene.CreateObject("Enemies", root);
        scene.CreateObject("Rat", enemies);
        handler->aiSpawnerToKillToAdvanceToSpecial = enemies->Handle();
        Engine::SceneObject* panels = scene.CreateObject("Panels", root);
        listener = panels->AddComponent<TutorialListener>();
        // The first entry spells out std::pair so that the bare braces after it take the same
        // type. The second half points at the listener's field, which the loop fills with the
        // panel it creates.
        for (auto [name, field] : {std::pair{"Walk", &listener->walkInstructions},
                                   {"Fire", &listener->fireInstructions},
                                   {"Move", &listener->moveToSpecialAttack},
                                   {"Special", &listener->specialInstructions},
                                   {"End", &listener->endInstructions}})
            *field = scene.CreateObject(name, panels)->Handle();
        root->SetActive(true);
    }
    // The one panel shown, or "" when none or more than one is.
    std::string Shown() const {
        std::string shown;
        int count = 0;
        for (const char* name : {"Walk", "Fire", "Move", "Special", "End"})
            if (scene.Find(std::string("Tutorial/Panels/") + name)->ActiveSelf()) {
                shown = name;
                ++count;
            }
        // Two panels shown together give the same empty string as none, so a step that leaves the
        // previous panel on fails the comparison.
        return count == 1 ? shown : "";
    }
    Engine::Scene scene;
    CoreController* core;
    TutorialHandler* handler;
    TutorialListener* listener;
    Engine::SceneObject* enemies;
};

TEST(Tutorial, WalksThroughItsStepsAndRemovesItself) {
    TutorialWorld w;
    Engine::LogCapture log;
    // Before Setup a tick only logs that the handler is waiting, and the walk panel stays up.
    w.scene.Tick(1.0f / 60);
    EXPECT_TRUE(log.Contains("initializing..")) << "not set up yet";
    EXPECT_EQ(w.Shown(), "Walk");

    w.handler->Setup(w.core);
    w.handler->StartAimInstructions();
    EXPECT_EQ(w.Shown(), "Fire");
    // The listener is moved on to another panel first, so a repeated StartAimInstructions would
    // show itself by bringing "Fire" back.
    w.listener->WaitForSpecial();
    w.handler->StartAimInstructions(); // once only
    EXPECT_EQ(w.Shown(), "Special");

    w.scene.Tick(1.0f / 60);
    EXPECT_FALSE(w.handler->movingToSpecialAttack) << "an enemy is left";
    // The rat is the group's only child. Two ticks give its removal and the handler's look at the
    // group time to take effect.
    w.enemies->GetTransform().GetChild(0)->Object().Destroy();
    w.scene.Tick(1.0f / 60);
    w.scene.Tick(1.0f / 60);
    EXPECT_TRUE(w.handler->movingToSpecialAttack);
    EXPECT_EQ(w.Shown(), "Move");

    // The special attack counts only once the handler waits for it, so one made too early cannot
    // end the tutorial.
    w.handler->ValidateSpecialAttack(1);
    EXPECT_FALSE(w.handler->IsDestroying()) << "not waiting for the special attack yet";
    w.handler->StartWaitForSpecialAttack();
    EXPECT_TRUE(w.handler->waitingSpecialAttack);
    EXPECT_TRUE(w.core->DebugFireModeMax) << "the special attack is ready at once";
    EXPECT_EQ(w.Shown(), "Special");
    // The flag is cleared by hand so that a second call setting it again would be seen.
    w.core->DebugFireModeMax = false;
    w.handler->StartWaitForSpecialAttack();
    EXPECT_FALSE(w.core->DebugFireModeMax) << "the second call does nothing";

    // The handler's object is marked for destruction but not yet gone, as no tick follows, so its
    // state can still be read here.
    w.handler->ValidateSpecialAttack(1);
    EXPECT_EQ(w.Shown(), "End");
    EXPECT_FALSE(w.core->DebugFireModeMax);
    EXPECT_TRUE(w.handler->Object().IsDestroying());
}

TEST(Tutorial, ListenerWithoutWalkPanelRemovesItself) {
    TutorialWorld w;
    w.listener->walkInstructions->Destroy();
    // The tick lets the destruction finish. The fire panel asked for next still exists, so it is
    // the missing walk panel that makes the listener remove itself.
    w.scene.Tick(1.0f / 60);
    w.listener->EnableInstruction(w.listener->fireInstructions.Get());
    EXPECT_TRUE(w.listener->Object().IsDestroying());
}

TEST(Tutorial, ScoreAfterTheListenerIsGoneRemovesTheHandler) {
    TutorialWorld w;
    w.handler->Setup(w.core);
    // The same score is given twice, with the listener present and then gone, which shows that the
    // score alone does not end the tutorial.
    w.core->IncScore(1, nullptr, CoreController::ScoreType::DEFAULT_SCORE);
    EXPECT_FALSE(w.handler->Object().IsDestroying());
    w.listener->Object().Destroy();
    w.scene.Tick(1.0f / 60);
    w.core->IncScore(1, nullptr, CoreController::ScoreType::DEFAULT_SCORE);
    EXPECT_TRUE(w.handler->Object().IsDestroying());
}

TEST(Tutorial, ATriggerTouchedByAnythingButTheCharacterStaysQuiet) {
    Engine::Scene scene;
    auto* trigger = scene.CreateObject("Zone")->AddComponent<TutorialTrigger>();
    int fired = 0;
    auto sub = trigger->action.Subscribe([&] { ++fired; });
    // A bare object without components stands for whatever is not the character.
    Engine::SceneObject* enemy = scene.CreateObject("Enemy");
    trigger->OnEnter(*enemy);
    EXPECT_EQ(fired, 0);
}

TEST(Tutorial, EnemyGroupPlacesItsCopiesAsDirectChildren) {
    GameTest::TempDir dir;
    dir.Write("templates/rat.json", R"({ "name": "Rat" })");
    Engine::AssetDatabase db(dir.Path());
    GameTest::RegisterGameTypes(db);
    Engine::Scene scene;
    Engine::SceneObject* group = scene.CreateObject("Group", nullptr, false);
    // The positions are offsets from the group: (2, 0, 3) on a group at (10, 0, 0) gives (12, 0,
    // 3).
    group->GetTransform().SetPosition({10, 0, 0});
    auto* enemies = group->AddComponent<TutorialEnemies>();
    enemies->prefab = db.TemplateOf("rat");
    enemies->positions = {{1, 0, 0}, {2, 0, 3}};
    group->SetActive(true);
    ASSERT_EQ(group->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(group->GetTransform().GetChild(1)->Position(), Engine::Vector3(12, 0, 3));
}

} // namespace
