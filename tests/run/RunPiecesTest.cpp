/*
 * Checks the smaller parts of a run one at a time, without the run controller that joins them:
 * level lookup and the loader's refusals, stage progress, the core definition search, transition
 * zones, the final vehicle and the camera rig. The components live in bare scenes and are driven
 * by direct calls and by ticks of a fixed length, so frame counts stand for seconds. Behaviour is
 * read from public fields, from subscribed events and from captured log lines. Fields that a
 * component reads when it wakes are filled in while its object is still inactive.
 */
#include "support/GameWorld.h"

#include "engine/assets/AssetError.h"
#include "engine/core/Log.h"
#include "gamecore/CoreBehaviour.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/TransitionZone.h"
#include "player/TransitionHandler.h"
#include "run/CamController.h"
#include "run/FinalCopter.h"
#include "run/StagesController.h"

#include <gmock/gmock.h>

namespace {

using namespace Wavecity;

// ---- definitions

TEST(CoreDefLevels, LevelsAreLaidEndToEndByTheirCount) {
    // Counts of 1, 2 and 1 give level 0 the index 0, level 1 the indexes 1 and 2, and level 2 the
    // index 3.
    ProgressionDef progression;
    progression.levels.resize(3);
    progression.levels[0].levelCount = 1;
    progression.levels[1].levelCount = 2;
    progression.levels[2].levelCount = 1;
    CoreDef core;
    // The reference points at the local progression, so the counts changed further down take
    // effect in the next GetLevel call without binding it again.
    core.progression = Engine::AssetRef<ProgressionDef>(&progression);
    struct Case {
        int64_t index;
        int level;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {1000, 2}};
    // Both ends clamp: -1 falls to the first level, and 4 or 1000, past the total of four indexes,
    // stay on the last one.
    for (const Case& c : cases)
        EXPECT_EQ(core.GetLevel(c.index), &progression.levels[size_t(c.level)]) << "index " << c.index;

    // A level covering no index is skipped, unless it is the last.
    progression.levels[1].levelCount = 0;
    // With counts 1, 0 and 0, index 1 lies past the first level, the second covers nothing, and
    // the last answers although its own count is 0 too.
    progression.levels[2].levelCount = 0;
    EXPECT_EQ(core.GetLevel(1), &progression.levels[2]);
    EXPECT_EQ(core.GetLevel(0), &progression.levels[0]);

    // With no level at all there is nothing to clamp to, so callers of GetLevel must be ready for
    // a null pointer.
    ProgressionDef empty;
    core.progression = Engine::AssetRef<ProgressionDef>(&empty);
    EXPECT_EQ(core.GetLevel(0), nullptr);
}

// Each case holds one fault, and the field text must appear in the error, so that whoever edits
// the data is told what to change.
TEST(CoreDefLevels, LoaderRejectsWhatTheRunCannotPlay) {
    struct Case {
        const char* file;
        const char* json;
        const char* field;
    } cases[] = {
        {"defs/prog.json", R"({ "type": "ProgressionDef", "levels": [] })", "levels"},
        {"defs/prog.json",
         R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 3 } ] }, { "stages": [] } ] })",
         "stages"},
        {"templates/copter.json",
         R"({ "name": "C", "components": [ { "type": "FinalCopter", "moveInSpeed": 0 } ] })", "moveInSpeed"},
        {"templates/copter.json",
         R"({ "name": "C", "components": [ { "type": "FinalCopter", "moveOutSpeed": -2 } ] })",
         "moveOutSpeed"},
        {"templates/copter.json", R"({ "name": "C" })", "has no FinalCopter"},
    };
    // A new directory and database for each case keep a definition loaded or written by one case
    // from answering for another.
    for (const Case& c : cases) {
        // The vehicle's speeds are checked by the core definition that names it.
        GameTest::TempDir dir;
        const bool copterCase = std::string(c.file).starts_with("templates");
        dir.Write(c.file, c.json);
        if (copterCase) {
            // The progression written here is valid, which leaves the vehicle as the only reason
            // for the core definition to be refused.
            dir.Write(
                "defs/prog.json",
                R"({ "type": "ProgressionDef", "levels": [ { "stages": [ { "aiKillCount": 1 } ] } ] })");
            dir.Write("defs/core.json",
                      R"({ "type": "CoreDef", "progression": "prog", "finalCopter": "copter" })");
        }
        Engine::AssetDatabase db(dir.Path());
        GameTest::RegisterGameTypes(db);
        try {
            if (copterCase)
                db.Get<CoreDef>("core");
            else
                db.Get<ProgressionDef>("prog");
            // Reached only if Get returned, since a refusal throws and jumps past this line.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const Engine::AssetError& e) {
            // For a vehicle the error names the definition that refers to it and its finalCopter
            // field, not the template's own file. The last check then asks for the detail as well,
            // such as moveInSpeed. For a progression the second and third checks look for the same
            // text.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(copterCase ? "defs/core.json" : c.file));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(copterCase ? "finalCopter" : c.field));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.field));
        }
    }
}

// ---- stages

TEST(StagesController, CompletionRaisesOnceAndNotOnTheLastStage) {
    Engine::Scene scene;
    auto* stages = scene.CreateObject("Stages")->AddComponent<StagesController>();
    int completed = 0, started = 0;
    stages->onCompleteStage.Subscribe(stages, [&] { ++completed; });
    stages->onStartStage.Subscribe(stages, [&] { ++started; });
    // The first number of each stage is its kill count: three kills, then two. Setup itself starts
    // the first stage, hence one start event before any kill.
    stages->Setup({{3, {}}, {2, {}}});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(stages->CurrentStageIdx, 0);
    // The third kill completes the stage and raises the event. The fourth goes past the count and
    // must not raise it again, or the run would react twice to one stage.
    for (int kill = 1; kill <= 4; ++kill) {
        stages->OnAiKilled();
        EXPECT_EQ(stages->CurrentStageCompleted, kill >= 3) << kill;
        EXPECT_EQ(completed, kill >= 3 ? 1 : 0) << kill;
    }
    EXPECT_EQ(stages->CurrentAiKilled, 4) << "kills go on counting after completion";
    stages->NextStage();
    EXPECT_TRUE(stages->IsLastStage());
    // Two kills fill the second stage's count. The completed flag is set as usual, but the event
    // counter stays at 1, so on the last stage a listener has to look at the flag.
    stages->OnAiKilled();
    stages->OnAiKilled();
    EXPECT_TRUE(stages->CurrentStageCompleted);
    EXPECT_EQ(completed, 1) << "the last stage raises nothing";

    Engine::LogCapture log;
    // Asking for a stage past the end is an error in the log and leaves the index at 1, so
    // CurrentStageIdx still points at a real stage.
    stages->NextStage();
    EXPECT_TRUE(log.Contains("Trying to go to next stage on the last stage", Engine::LogLevel::Error));
    EXPECT_EQ(stages->CurrentStageIdx, 1);

    // A second Setup replaces the stages and goes back to the start. With a single stage, the
    // first is also the last.
    stages->Setup({{5, {}}});
    EXPECT_TRUE(stages->IsLastStage()) << "a one-stage level";
    stages->DebugCompleteStage();
    EXPECT_EQ(stages->CurrentAiKilled, 3);
}

// ---- core definition lookup

TEST(CoreBehaviour, FindsItsProviderOnceAndWarnsWithoutOne) {
    Engine::Scene scene;
    CoreDef def;
    Engine::SceneObject* root = scene.CreateObject("Root");
    auto* provider = root->AddComponent<CoreDefProvider>();
    provider->coreDef = Engine::AssetRef<CoreDef>(&def);
    // The provider sits two levels above the child, with a plain object between them, so the
    // search has to go on past the direct parent.
    auto* child =
        scene.CreateObject("Child", scene.CreateObject("Mid", root))->AddComponent<StagesController>();
    EXPECT_EQ(child->GetCoreDef(), &def);
    // Emptying the provider tells a cached answer from a new search: only a cached one can still
    // return the definition.
    provider->coreDef = {};
    EXPECT_EQ(child->GetCoreDef(), &def) << "cached after the first lookup";

    Engine::LogCapture log;
    auto* orphan = scene.CreateObject("Orphan")->AddComponent<StagesController>();
    EXPECT_EQ(orphan->GetCoreDef(), nullptr);
    // A null result is not kept, so the second call searches and warns again. That lets a
    // component find its provider later, but an orphan asking often fills the log.
    EXPECT_EQ(orphan->GetCoreDef(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u) << "asked again while the cache is empty";
    EXPECT_TRUE(log.Contains("CoreBehaviour should be a child of its CoreDefProvider"));
}

// ---- transition zone and handler

struct ZoneFixture {
    // The zone is created inactive so that its animation settings and both points are in place
    // when SetActive wakes it.
    ZoneFixture(bool animated) {
        Engine::SceneObject* zoneObj = scene.CreateObject("Zone", nullptr, false);
        zone = zoneObj->AddComponent<TransitionZone>();
        zone->animated = animated;
        zone->reachAnimDuration = 0.5f;
        zone->transitionPointToReach = scene.CreateObject("Reach", zoneObj)->Handle();
        Engine::SceneObject* pass = scene.CreateObject("Pass", zoneObj);
        // The reach point stays at the origin and the pass point lies 20 units deeper. The
        // distances in the tests below are measured from these two.
        pass->GetTransform().SetLocalPosition({0, 0, 20});
        zone->transitionPointToPass = pass->Handle();
        zoneObj->SetActive(true);
        character = scene.CreateObject("Character");
        handler = character->AddComponent<TransitionHandler>();
        handler->SetTransitionZone(zone);
        handler->canTransition = true;
        // The three events go into one list, so a test checks their order and that none came
        // twice, not just that they happened.
        handler->onReachTransitionFirstStep.Subscribe(handler, [this] { events.push_back("first"); });
        handler->onReachTransitionReachedFull.Subscribe(handler, [this] { events.push_back("reached"); });
        handler->onReachTransitionPassed.Subscribe(handler, [this] { events.push_back("passed"); });
    }
    // Moving alone triggers nothing. The tick of one frame afterwards is what lets the handler
    // compare the new position with the zone.
    void At(float x, float z) {
        character->GetTransform().SetPosition({x, 0, z});
        scene.Tick(1.0f / 60);
    }
    Engine::Scene scene;
    TransitionZone* zone;
    Engine::SceneObject* character;
    TransitionHandler* handler;
    std::vector<std::string> events;
};

// At 10.1 units nothing happens. At 10.0 both reach events come in the same frame, as a zone
// without animation has nothing to wait for, and canTransition is used up.
TEST(TransitionZone, ReachIsStrictlyWithinTheDistance) {
    ZoneFixture f(false);
    f.At(10.1f, 0);
    EXPECT_TRUE(f.events.empty());
    f.At(10.0f, 0);
    EXPECT_THAT(f.events, ::testing::ElementsAre("first", "reached"));
    EXPECT_FALSE(f.handler->canTransition);
}

TEST(TransitionZone, PassTestsDepthOnlyFromEitherSide) {
    for (float z : {15.5f, 24.5f}) {
        ZoneFixture f(false);
        f.At(0, 0);
        f.At(300, 14.9f); // far off to the side, just outside the pass distance
        EXPECT_THAT(f.events, ::testing::ElementsAre("first", "reached"));
        f.At(300, z);
        EXPECT_THAT(f.events, ::testing::ElementsAre("first", "reached", "passed")) << z;
        EXPECT_FALSE(f.zone->canPassTransition);
    }
}

// Here the first step and the full reach are separate: touching the zone starts the animation, and
// passing stays shut until the animation reports back.
TEST(TransitionZone, AnAnimatedZoneWaitsForItsAnimationEvent) {
    ZoneFixture f(true);
    f.zone->SetReady();
    EXPECT_TRUE(f.zone->Anim()->GetBool("Ready"));
    f.At(0, 0);
    EXPECT_THAT(f.events, ::testing::ElementsAre("first"));
    EXPECT_TRUE(f.zone->Anim()->GetBool("IsReached"));
    f.At(0, 20); // on the pass point, but the zone does not let the character pass yet
    EXPECT_THAT(f.events, ::testing::ElementsAre("first"));
    // The animation lasts 0.5 s, which is 30 frames, so 40 leave some slack and still end the loop
    // if the event never comes. The character already stands on the pass point, so the pass
    // follows without another move.
    for (int i = 0; i < 40 && f.events.size() < 3; ++i)
        f.scene.Tick(1.0f / 60);
    EXPECT_THAT(f.events, ::testing::ElementsAre("first", "reached", "passed"));
    EXPECT_TRUE(f.zone->Anim()->GetBool("IsPassed"));
}

TEST(TransitionZone, DisabledHandlerNeitherTestsNorReports) {
    ZoneFixture f(false);
    f.handler->SetEnabled(false);
    f.At(0, 0);
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.handler->canTransition);
    // Even a direct call, as an animation event arriving late would make, is swallowed while the
    // handler is disabled.
    f.handler->DidReachTransition();
    EXPECT_TRUE(f.events.empty());
}

TEST(TransitionZone, BlockersFollowTheOpenSwitches) {
    Engine::Scene scene;
    auto* zone = scene.CreateObject("Zone")->AddComponent<TransitionZone>();
    zone->SetOpenNext(false); // no blockers: ignored
    zone->nextBlocker = scene.CreateObject("Next")->Handle();
    zone->previousBlocker = scene.CreateObject("Previous")->Handle();
    zone->SetOpenNext(false);
    // A blocker is active exactly when its side is closed, so opening a side switches its object
    // off.
    zone->SetOpenPrevious(true);
    EXPECT_TRUE(zone->nextBlocker->ActiveSelf());
    EXPECT_FALSE(zone->previousBlocker->ActiveSelf());
    zone->SetOpenNext(true);
    EXPECT_FALSE(zone->nextBlocker->ActiveSelf());
}

// ---- final vehicle and camera

TEST(FinalCopter, DepartsPerAxisAndCarriesTheCharacter) {
    Engine::Scene scene;
    Engine::SceneObject* character = scene.CreateObject("Character");
    character->GetTransform().SetPosition({5, 0, 5});
    auto* copter = scene.CreateObject("Copter")->AddComponent<FinalCopter>();
    // With no offset before or at the catch, the vehicle starts at the character's position and
    // has no way to go. The catch callback therefore runs inside StartRoutine, before any tick.
    copter->preDelta = {0, 0, 0};
    copter->catchDelta = {0, 0, 0};
    copter->postDelta = {0, 20, 40};
    copter->moveOutSpeed = 10;
    int caught = 0;
    copter->StartRoutine(copter->MainRoutine(character->Handle(), [&] { ++caught; }));
    EXPECT_EQ(caught, 1) << "already at the catch point";
    const float dt = 0.1f;
    auto advance = [&](float seconds) {
        // The added 0.5 rounds to the nearest frame count. Plain truncation could lose a frame
        // when the division comes out just under a whole number.
        for (int i = 0; i < int(seconds / dt + 0.5f); ++i)
            scene.Tick(dt);
    };
    // Each axis moves at 10 units per second on its own. From (5, 0, 5) the height needs 20 units,
    // or 2 s, by which time the depth has gone from 5 to 25 on its way to 45.
    advance(2.0f);
    Engine::Vector3 p = copter->GetTransform().Position();
    EXPECT_NEAR(p.y, 20, 1e-3) << "the height is reached in 2 s";
    EXPECT_NEAR(p.z, 25, 1e-3) << "while the depth still moves";
    advance(2.0f);
    p = copter->GetTransform().Position();
    EXPECT_NEAR(p.z, 45, 1e-3) << "the depth in 4 s";
    EXPECT_EQ(character->GetTransform().Position(), p - copter->catchDelta);
    EXPECT_NEAR(Engine::Quaternion::Angle(character->GetTransform().Rotation(),
                                          Engine::Quaternion::LookRotation(Engine::Vector3::Back())),
                0, 1e-2)
        << "turned to face backwards";
    advance(1.0f);
    EXPECT_EQ(copter->GetTransform().Position(), p) << "it stays at the end";
}

TEST(CamController, WonLocksTheSmoothingWithinTwoTenths) {
    Engine::Scene scene;
    Engine::SceneObject* character = scene.CreateObject("Character");
    auto* cam = scene.CreateObject("Rig")->AddComponent<CamController>();
    cam->animated = true;
    cam->Setup(character);
    EXPECT_TRUE(cam->Anim()->IsTriggerSet("Reset"));
    cam->Won();
    EXPECT_EQ(cam->smoothTimeTarget, 0);
    // Twelve frames of 1/60 s make the 0.2 s in which the smoothing must reach zero. The character
    // moves on each frame, so any smoothing left would show as a gap behind it.
    for (int i = 0; i < 12; ++i) {
        character->GetTransform().SetPosition({0, float(i), float(i) * 2});
        scene.Tick(1.0f / 60);
    }
    EXPECT_NEAR(cam->smoothTimeRuntime, 0, 1e-6);
    const Engine::Vector3 gap = cam->GetTransform().Position() - character->GetTransform().Position();
    EXPECT_LT(gap.Magnitude(), 1e-3) << "tracks the character";

    // The second rig keeps its default of not being animated, so Won leaves its smoothing target
    // at 0.2. Clear then puts the rig back at the origin and drops its target.
    auto* still = scene.CreateObject("Rig2")->AddComponent<CamController>();
    still->Setup(character);
    still->Won();
    EXPECT_FLOAT_EQ(still->smoothTimeTarget, 0.2f) << "a rig without animator changes nothing";
    still->Clear();
    EXPECT_EQ(still->GetTransform().Position(), Engine::Vector3::Zero());
    EXPECT_FALSE(still->target);
}

} // namespace
