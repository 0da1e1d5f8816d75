/*
 * Drives the run's core controller through its life and checks the states, section layout, random
 * draws, clean-up and ad pacing it produces. RunWorld supplies the scene, managers and player; a
 * test calls PreWarm, Warmup and Go in that order, though Warmup also works on its own, then
 * reports kills or moves the character and ticks. Crossing a transition zone takes the controller
 * from play through section ending and transition back to play. The seed tests rest on one rule:
 * all draws of a warm-up come from a generator seeded with currentLevelSeed, in a fixed order.
 */
#include "support/RunWorld.h"

#include "engine/core/Log.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/GroundParts.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/MapGenerator.h"
#include "publisher/AdsConfiguration.h"
#include "publisher/LocalPublisherKit.h"
#include "publisher/MetaServices.h"
#include "toolkit/random/RandomExtensions.h"

#include <gmock/gmock.h>

namespace {

using namespace Wavecity;
using RunTest::RunWorld;

// The index is not checked, so callers must stay below the number of section instances. An empty
// reference at a valid index gives null.
GroundGenerator* GroundOf(CoreController& core, size_t i) {
    Section* s = core.CurrentSectionInstances[i].Get();
    return s ? s->Ground() : nullptr;
}

// Walks the character onto the current zone's reach point, then past its pass point.
void CrossCurrentZone(RunWorld& w) {
    // The handler must already be watching a zone. The assertion below returns from this helper
    // only, so a caller goes on after a failure and will notice it through its own checks.
    TransitionZone* zone = w.Handler()->GetTransitionZone();
    ASSERT_NE(zone, nullptr);
    w.Player()->GetTransform().SetPosition(zone->transitionPointToReach->GetTransform().Position());
    // Reach and pass need a tick each: the handler sees the character's position when the scene
    // ticks, so moving straight to the second point would skip the reach.
    w.Tick();
    w.Player()->GetTransform().SetPosition(zone->transitionPointToPass->GetTransform().Position() +
                                           Engine::Vector3(3, 0, 0));
    w.Tick();
}

// Walks one controller through its states in the order a run meets them, including calls that must
// be ignored because they arrive in the wrong state.
TEST(CoreControllerStates, TableOfStatesAndTransitions) {
    RunWorld w;
    EXPECT_EQ(w.StateName(), "<none>");
    EXPECT_EQ(w.core->GetCurrentInputsListener(), nullptr);

    // Before any warm-up the section reports change nothing.
    w.core->ReachEnd();
    w.core->PassEnd();
    EXPECT_EQ(w.StateName(), "<none>");

    w.core->PreWarm(0);
    EXPECT_EQ(w.StateName(), "GS_PRE_WARMUP");
    w.core->Warmup(0, nullptr);
    EXPECT_EQ(w.StateName(), "GS_WARMUP");
    w.Tick(30);
    EXPECT_EQ(w.StateName(), "GS_WARMUP") << "no timed move out of the warm-up";
    w.core->Go();
    EXPECT_EQ(w.StateName(), "GS_STARTED");
    EXPECT_TRUE(w.core->GS_STARTED.getInputsListenerFunc) << "only play hands the input on";
    // The other six states are listed by hand. None may hand on input, run a leave action or name
    // a fixed successor, so a state added to the controller has to be added here too.
    for (GameStateType* s : {&w.core->GS_PRE_WARMUP, &w.core->GS_WARMUP, &w.core->GS_SECTION_ENDING,
                             &w.core->GS_SECTION_TRANSTION, &w.core->GS_WON, &w.core->GS_GAME_OVER}) {
        EXPECT_FALSE(s->getInputsListenerFunc) << s->Name;
        EXPECT_FALSE(s->leaveAction) << s->Name;
        EXPECT_EQ(s->NextState, nullptr) << s->Name;
    }

    // The section ending waits more than 0.5 s, the transition more than 1 s, in game time.
    w.core->PassEnd();
    EXPECT_EQ(w.StateName(), "GS_SECTION_ENDING");
    // The tick counts sit close to the limits. At 60 ticks a second, 29 ticks are 0.483 s, still
    // short of 0.5 s, and the two further ticks after the pause bring it to 0.517 s.
    w.Tick(29);
    EXPECT_EQ(w.StateName(), "GS_SECTION_ENDING");
    // With the time scale at zero even 120 ticks add nothing to the wait, which shows that it runs
    // on scaled game time rather than on frames.
    w.scene.GetTime().SetTimeScale(0);
    w.Tick(120);
    EXPECT_EQ(w.StateName(), "GS_SECTION_ENDING") << "a paused game stays where it is";
    w.scene.GetTime().SetTimeScale(1);
    w.Tick(2);
    EXPECT_EQ(w.StateName(), "GS_SECTION_TRANSTION");
    // The section index has already moved on when the transition begins, before play resumes.
    EXPECT_EQ(w.core->CurrentSectionIndex, 1);
    // The same margin for the one-second wait: 59 ticks are 0.983 s, and three more make 1.033 s
    // at 60 ticks a second.
    w.Tick(59);
    EXPECT_EQ(w.StateName(), "GS_SECTION_TRANSTION");
    w.Tick(3);
    EXPECT_EQ(w.StateName(), "GS_STARTED");

    w.core->GameOver();
    EXPECT_EQ(w.StateName(), "GS_GAME_OVER");
    w.core->Respawn();
    EXPECT_EQ(w.StateName(), "GS_STARTED");
    EXPECT_EQ(w.core->RespawnCount, 1);

    // The event is counted separately because it is raised some time after the state changes: Win
    // enters GS_WON at once, while the count reaches 1 only after further ticks.
    int won = 0;
    auto sub = w.core->onGameWon.Subscribe([&] { ++won; });
    w.core->Win();
    EXPECT_EQ(w.StateName(), "GS_WON");
    const int32_t seedAfterWin = w.core->currentLevelSeed;
    w.core->Win(); // already won: nothing happens, the seed is not drawn again
    EXPECT_EQ(w.core->currentLevelSeed, seedAfterWin);
    // Late section reports must not pull a won game back into a section ending.
    w.core->PassEnd();
    w.core->ReachEnd();
    EXPECT_EQ(w.StateName(), "GS_WON");
    EXPECT_TRUE(w.TickUntil([&] { return won == 1; })) << "the copter collects the character";

    w.core->PreWarm(0);
    EXPECT_EQ(w.StateName(), "GS_PRE_WARMUP");
}

TEST(CoreControllerStates, SettingTheCurrentStateAgainReentersIt) {
    RunWorld w;
    w.core->Warmup(0, nullptr);
    w.core->Go();
    int entered = 0;
    // Subscribed after Go, so the start of the run is not counted and the expected number is zero.
    auto sub = w.core->onGameStarted.Subscribe([&] { ++entered; });
    Engine::LogCapture log;
    // Goes straight to the state machine with the state that is already current. Its enter action
    // must run again, which the log message proves, while the event raised by Go stays silent.
    w.core->StateMachine().SetState(&w.core->GS_STARTED);
    EXPECT_TRUE(log.Contains("Enter Game")) << "the first-section block runs again";
    EXPECT_EQ(entered, 0) << "only Go raises onGameStarted";
}

// Checks the geometry and blockers right after the warm-up, when all sections exist side by side,
// and then what Go changes about them.
TEST(CoreControllerSections, LevelDesignChainsSectionsAlongForward) {
    RunWorld w;
    w.core->Warmup(0, nullptr);
    const size_t n = w.core->CurrentSectionInstances.size();
    ASSERT_EQ(n, 3u) << "one section per stage";
    // Compares neighbours in pairs, so three sections give two joints. If one section ends at z =
    // 40, the next has to start at z = 42 with the same x.
    for (size_t i = 0; i + 1 < n; ++i) {
        GroundGenerator* a = GroundOf(*w.core, i);
        GroundGenerator* b = GroundOf(*w.core, i + 1);
        const Engine::Vector3 end = a->EndPos->GetTransform().Position();
        const Engine::Vector3 start = b->StartPos->GetTransform().Position();
        EXPECT_NEAR(start.x, end.x, 1e-4) << "section " << i + 1;
        EXPECT_NEAR(start.z, end.z + 2, 1e-4) << "one tile beyond the previous end";
        ASSERT_NE(a->GetTransitionZone(), nullptr);
        EXPECT_TRUE(a->GetTransitionZone()->nextBlocker->ActiveSelf()) << "closed forward";
        EXPECT_FALSE(a->GetTransitionZone()->previousBlocker->ActiveSelf()) << "open backward";
    }
    EXPECT_EQ(GroundOf(*w.core, n - 1)->GetTransitionZone(), nullptr) << "the last section has no end zone";

    // The character starts on the first section's start tile, watching its zone.
    EXPECT_EQ(w.Player()->GetTransform().Position(),
              GroundOf(*w.core, 0)->StartPos->GetTransform().Position());
    EXPECT_EQ(w.Handler()->GetTransitionZone(), GroundOf(*w.core, 0)->GetTransitionZone());

    // Later sections open backwards onto the previous one, until play closes the way back.
    auto southOfStart = [&](size_t i) {
        // The start tile's south collider is the way back into the previous section: as a trigger
        // it lets the character through, otherwise it blocks.
        return GroundOf(*w.core, i)->StartPos->GetComponent<GroundPrefab>()->southCollider.Get();
    };
    // The first section has nothing behind it, so its start is closed from the beginning.
    EXPECT_FALSE(GroundParts::IsTrigger(*southOfStart(0)));
    EXPECT_TRUE(GroundParts::IsTrigger(*southOfStart(1)));
    w.core->Go();
    // Go leaves only the current section active; the next one stays hidden until its predecessor's
    // stage is completed.
    EXPECT_TRUE(w.core->CurrentSectionInstances[0]->Object().ActiveSelf());
    EXPECT_FALSE(w.core->CurrentSectionInstances[1]->Object().ActiveSelf());
}

// Plays a three-stage level by reporting kills directly. The stages need 2, 2 and 3 kills, and the
// first two are each followed by a zone crossing.
TEST(CoreControllerSections, StageCompletionOpensTheWayAndTheTransitionStartsTheNextStage) {
    RunWorld w;
    // The three subscriptions write into one list, so the order between different events can be
    // checked and not just that each was raised.
    std::vector<std::string> events;
    auto s1 = w.core->onSectionCompleted.Subscribe([&] { events.push_back("completed"); });
    auto s2 = w.core->onSectionChanged.Subscribe(
        [&] { events.push_back("changed " + std::to_string(w.core->CurrentSectionIndex)); });
    auto s3 = w.stages->onStartStage.Subscribe(
        [&] { events.push_back("stage " + std::to_string(w.stages->CurrentStageIdx)); });
    w.core->Warmup(0, nullptr);
    w.core->Go();
    // Both zones are fetched up front because the handler moves on to the next zone during the
    // crossing, while the test still needs to look at the old one.
    TransitionZone* zone0 = GroundOf(*w.core, 0)->GetTransitionZone();
    TransitionZone* zone1 = GroundOf(*w.core, 1)->GetTransitionZone();

    // A kill can be reported without an enemy, which lets the test count kills without waiting for
    // a wave to spawn.
    w.core->OnKillAi(nullptr);
    EXPECT_FALSE(w.Handler()->canTransition);
    w.core->OnKillAi(nullptr);
    EXPECT_EQ(w.core->Score, 2);
    EXPECT_EQ(w.core->AiKilledLevel, 2);
    EXPECT_TRUE(w.stages->CurrentStageCompleted);
    EXPECT_TRUE(w.Handler()->canTransition);
    EXPECT_TRUE(w.core->CurrentSectionInstances[1]->Object().ActiveSelf()) << "the next section is shown";

    // Reaching the zone opens it both ways and the next one backwards; passing it closes the next
    // zone forward and ends the section.
    TransitionZone* zone = w.Handler()->GetTransitionZone();
    w.Player()->GetTransform().SetPosition(zone->transitionPointToReach->GetTransform().Position());
    w.Tick();
    EXPECT_FALSE(w.Handler()->canTransition) << "a reach is a one-shot";
    EXPECT_FALSE(zone0->nextBlocker->ActiveSelf());
    EXPECT_FALSE(zone0->previousBlocker->ActiveSelf());
    EXPECT_EQ(w.StateName(), "GS_STARTED");
    w.Player()->GetTransform().SetPosition(zone->transitionPointToPass->GetTransform().Position() +
                                           Engine::Vector3(3, 0, 0));
    w.Tick();
    EXPECT_EQ(w.StateName(), "GS_SECTION_ENDING");
    EXPECT_TRUE(zone1->nextBlocker->ActiveSelf());

    // Lets both timed states run out, section ending first and then transition, before checking
    // the result of re-entering play.
    ASSERT_TRUE(w.TickUntil([&] { return w.StateName() == "GS_STARTED"; }));
    // The match is exact: a repeated or missing event fails. The index changes before the new
    // stage starts, so listeners of the stage event already see the new section.
    EXPECT_THAT(events, ::testing::ElementsAre("stage 0", "completed", "changed 1", "stage 1"));
    // Only the stage's own counter restarts here; the level's count goes on, as the total at the
    // end of the test shows.
    EXPECT_EQ(w.stages->CurrentAiKilled, 0);
    EXPECT_EQ(w.Handler()->GetTransitionZone(), zone1);
    EXPECT_FALSE(GroundParts::IsTrigger(
        *GroundOf(*w.core, 1)->StartPos->GetComponent<GroundPrefab>()->southCollider.Get()))
        << "entering play in a section closes the way back";
    EXPECT_TRUE(zone0->previousBlocker->ActiveSelf()) << "the way back through the old zone closes";
    EXPECT_FALSE(w.core->CurrentSectionInstances[0]->Object().ActiveSelf());
    EXPECT_TRUE(w.core->CurrentSectionInstances[1]->Object().ActiveSelf());

    // A completed stage while a transition is already allowed changes nothing.
    w.core->OnKillAi(nullptr);
    w.core->OnKillAi(nullptr);
    ASSERT_TRUE(w.Handler()->canTransition);
    // Hidden by hand to make a repeated completion visible: had OnStageCompleted opened the way a
    // second time, this section would be active again.
    w.core->CurrentSectionInstances[2]->Object().SetActive(false);
    w.core->OnStageCompleted();
    EXPECT_FALSE(w.core->CurrentSectionInstances[2]->Object().ActiveSelf());

    // The last stage completes silently and the level is won by the boss, not by a transition.
    CrossCurrentZone(w);
    ASSERT_TRUE(w.TickUntil([&] { return w.StateName() == "GS_STARTED"; }));
    EXPECT_TRUE(w.stages->IsLastStage());
    for (int i = 0; i < 3; ++i)
        w.core->OnKillAi(nullptr);
    EXPECT_TRUE(w.stages->CurrentStageCompleted);
    EXPECT_FALSE(w.Handler()->canTransition);
    // The level total covers all three stages: 2 + 2 + 3 = 7.
    EXPECT_EQ(w.core->AiKilledLevel, 7);
}

// With no instances the result is null whatever the index says. With instances, an index past the
// end gives the last section, so 7 in a level of three yields the one at index 2.
TEST(CoreControllerSections, CurrentSectionClampsAndCopesWithNoInstance) {
    RunWorld w;
    EXPECT_EQ(w.core->CurrentSection(), nullptr) << "no instance yet";
    w.core->CurrentSectionIndex = 5;
    EXPECT_EQ(w.core->CurrentSection(), nullptr);
    w.core->Warmup(0, nullptr);
    w.core->CurrentSectionIndex = 7;
    EXPECT_EQ(w.core->CurrentSection(), w.core->CurrentSectionInstances.back().Get());
}

TEST(CoreControllerEndless, OneSectionAndTheMapFollowsTheJump) {
    // The false argument selects the endless layout, where a single section is kept and the ground
    // is generated around the character.
    RunWorld w(false);
    w.core->Warmup(0, nullptr);
    ASSERT_EQ(w.core->CurrentSectionInstances.size(), 1u);
    MapGenerator* map = w.core->map.Get();
    ASSERT_NE(map, nullptr);
    const size_t groundsAtStart = map->grounds.size();
    EXPECT_GT(groundsAtStart, 0u);
    EXPECT_FALSE(w.core->CurrentSectionInstances[0]->Ground()->GetTransitionZone())
        << "no end zone in endless mode";
    w.core->Go();

    w.core->OnKillAi(nullptr);
    w.core->OnKillAi(nullptr);
    TransitionHandler* handler = w.Handler();
    ASSERT_NE(handler->GetTransitionZone(), nullptr) << "a zone is placed at the character";
    EXPECT_FALSE(handler->Enabled()) << "until the interface shows the stage-clear message";
    // The test plays the part of the interface here. The handler has to be enabled before the
    // crossing, or it would not notice the character.
    handler->SetEnabled(true);
    CrossCurrentZone(w);
    EXPECT_EQ(w.StateName(), "GS_SECTION_ENDING");
    // Taken after the crossing and before the transition, so that the difference measured below is
    // the jump alone.
    const float zBefore = w.Player()->GetTransform().Position().z;
    ASSERT_TRUE(w.TickUntil([&] { return w.StateName() == "GS_SECTION_TRANSTION"; }));
    EXPECT_FLOAT_EQ(w.Player()->GetTransform().Position().z, zBefore + 200);
    // One tick gives the map the chance to follow the character to the new position before its
    // grounds are examined.
    w.Tick();
    const Engine::Vector3 player = w.Player()->GetTransform().Position();
    EXPECT_TRUE(map->groundPos.contains(map->WorldToGroundPos(player))) << "ground under the character";
    EXPECT_GE(map->grounds.size(), 9u);
    for (const auto& h : map->grounds) {
        ASSERT_TRUE(h);
        // The jump covers 200 units, so grounds left around the old position would be far beyond
        // this limit of 30. Passing means they were released and not merely joined by new ones.
        EXPECT_LE(Engine::Vector3::Distance(map->GroundPosToLocal(h->pos), player), 30.0f);
    }
    EXPECT_EQ(w.core->CurrentSection(), w.core->CurrentSectionInstances[0].Get());
}

// Rebuilds in the same scene, unlike the two-scene test below, so it also shows that leftovers of
// an earlier run do not leak into the next build.
TEST(CoreControllerSeeds, SameSeedRebuildsTheSameLevelAndAWinRedrawsIt) {
    RunWorld w;
    struct Build {
        uint64_t hash;
        std::vector<std::string> sections;
        const AmbianceDef* ambiance;
        const Engine::ObjectTemplate* boss;
        int32_t seed;
    };
    auto build = [&](int64_t level) {
        // Warming up the same level again keeps the seed, which is what makes the first two builds
        // comparable.
        w.core->Warmup(level, nullptr);
        w.scene.FlushDestroyed(); // the previous run's objects go at the end of the frame
        Build b{Engine::StateHash(w.scene),
                {},
                w.ambiance->CurrentAmbiance(),
                w.core->CurrentBossPrefab().Get(),
                w.core->currentLevelSeed};
        for (const auto& s : w.core->CurrentLevelPrefabs())
            b.sections.push_back(s->Id());
        return b;
    };
    const Build first = build(0);
    const Build again = build(0);
    EXPECT_EQ(first.hash, again.hash);
    EXPECT_EQ(first.sections, again.sections);
    EXPECT_EQ(first.ambiance, again.ambiance);
    EXPECT_EQ(first.boss, again.boss);
    EXPECT_EQ(first.seed, again.seed);
    w.core->Go();
    const uint64_t playing = Engine::StateHash(w.scene);
    w.core->Restart();
    // The old run's objects have to be gone before hashing, or they would count towards the state.
    // The hash is compared with one taken after Go, so Restart must lead all the way back into
    // play.
    w.scene.FlushDestroyed();
    EXPECT_EQ(Engine::StateHash(w.scene), playing) << "a restart rebuilds the same level";

    // A win redraws the seed; over a few wins the level changes.
    bool changed = false;
    int32_t previousSeed = first.seed;
    // A new seed may still happen to draw the same level, so up to six wins are allowed for a
    // visible change. The seed itself must differ after each one.
    for (int i = 0; i < 6 && !changed; ++i) {
        w.core->Go();
        w.core->Win();
        EXPECT_NE(w.core->currentLevelSeed, previousSeed);
        previousSeed = w.core->currentLevelSeed;
        w.Tick();
        const Build after = build(0);
        changed =
            after.hash != first.hash || after.sections != first.sections || after.ambiance != first.ambiance;
    }
    EXPECT_TRUE(changed);

    // Changing the level index redraws the seed too.
    const int32_t seed = w.core->currentLevelSeed;
    // PreWarm alone is enough: both the new seed and the new level definition are in place before
    // anything is built.
    w.core->PreWarm(1);
    EXPECT_NE(w.core->currentLevelSeed, seed);
    EXPECT_EQ(w.core->CurrentLevelDef, w.db->Get<CoreDef>("core").GetLevel(1));
}

// Pins the order of draws. The replay consumes numbers exactly as the warm-up should: spawner
// seed, ambiance, sections, two offsets in endless mode, the optional elements and finally the
// boss. Adding, removing or reordering a draw in the warm-up changes existing levels and fails
// here.
TEST(CoreControllerSeeds, WarmupDrawsInTheLevelsOrder) {
    for (bool levelDesign : {true, false}) {
        SCOPED_TRACE(levelDesign ? "level design" : "endless");
        RunWorld w(levelDesign);
        w.core->currentLevelSeed = 4242;
        w.core->Warmup(0, nullptr);

        // The same draws, replayed by hand on a generator of the same seed.
        const CoreDef& core = w.db->Get<CoreDef>("core");
        const LevelDef& level = *core.GetLevel(0);
        Toolkit::Random replay(4242);
        replay.Next(); // the pool spawners' seed
        const AmbianceDef* ambiance = Toolkit::RandomExtensions::ListElem(replay, level.ambiances).Get();
        const auto sections = LevelGenerator::GenerateLevel(core, 0, replay, nullptr, nullptr, levelDesign);
        if (!levelDesign) {
            // The values are thrown away; the two calls only move the replay past the draws that
            // the endless layout makes at this point.
            Toolkit::RandomExtensions::MinMax(replay, -1000, 1000);
            Toolkit::RandomExtensions::MinMax(replay, -1000, 1000);
        }
        // One optional element per built section: its count (always 1) and one pick.
        const size_t built = levelDesign ? sections.size() : 1;
        for (size_t i = 0; i < 2 * built; ++i)
            replay.Next();
        const Engine::TemplateRef boss = Toolkit::RandomExtensions::ListElem(replay, level.bossPool);

        EXPECT_EQ(w.ambiance->CurrentAmbiance(), ambiance);
        EXPECT_EQ(w.core->CurrentLevelPrefabs(), sections);
        EXPECT_EQ(w.core->CurrentBossPrefab(), boss);
        // Comparing the generators themselves catches a surplus draw after the boss, which the
        // results above would not reveal.
        EXPECT_EQ(w.core->GlobalRandom(), replay) << "nothing else drew from the level's generator";
    }
}

TEST(CoreControllerSeeds, TwoScenesFromOneSeedAreIdentical) {
    // One scene after the other: the managers of a scene are single instances.
    struct Result {
        uint64_t hash;
        std::string ambiance, boss;
    };
    // The world, its scene and its database end with the lambda, so the result carries ids copied
    // into strings instead of pointers that would no longer be valid.
    auto run = [](int32_t seed) {
        RunWorld w;
        w.core->currentLevelSeed = seed;
        w.core->Warmup(0, nullptr);
        w.core->Go();
        w.Tick(10);
        return Result{Engine::StateHash(w.scene), w.ambiance->CurrentAmbiance()->Id(),
                      w.core->CurrentBossPrefab()->Id()};
    };
    // The initialisers run one after the other, so the first scene is fully gone before the second
    // is created.
    const Result a = run(1234), b = run(1234);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.ambiance, b.ambiance);
    EXPECT_EQ(a.boss, b.boss);
}

// Level 1 of the test data has neither bosses nor ambiances. The warm-up must log the missing boss
// as an error, leave the boss empty and still finish with its sections built.
TEST(CoreControllerSeeds, EmptyPoolsAreLoggedOrFallBackAndTheRunGoesOn) {
    RunWorld w;
    Engine::LogCapture log;
    w.core->Warmup(1, nullptr);
    EXPECT_TRUE(log.Contains("bossPool empty at level index 1", Engine::LogLevel::Error));
    EXPECT_FALSE(w.core->CurrentBossPrefab());
    // A level without ambiances draws none and shows the progression's ambiance of its index.
    EXPECT_EQ(w.ambiance->CurrentAmbiance(),
              w.db->Get<AmbiancesDef>("ambiances").GetAmbianceStepForLevel(0)->ambiance.Get());
    EXPECT_EQ(w.StateName(), "GS_WARMUP");
    EXPECT_EQ(w.core->CurrentSectionInstances.size(), 2u);
}

TEST(CoreControllerCleanup, PreWarmReleasesTheRunAndResetsTheCounters) {
    RunWorld w;
    w.core->Warmup(0, nullptr);
    w.core->Go();
    w.core->OnKillAi(nullptr);
    // Makes sure there is something to release; without it the final check for zero children could
    // pass on a container that was never filled.
    ASSERT_GT(w.core->DynamicContainer()->GetTransform().ChildCount(), 0u);
    w.core->PreWarm(0);
    EXPECT_EQ(w.core->Score, 0);
    EXPECT_EQ(w.core->AiKilledLevel, 0);
    // The camera and counters are reset within the call, whereas the run's objects disappear from
    // the container only after the tick below.
    EXPECT_EQ(w.cam->target.Get(), nullptr);
    EXPECT_EQ(w.cam->GetTransform().Position(), Engine::Vector3::Zero());
    w.Tick();
    EXPECT_EQ(w.core->DynamicContainer()->GetTransform().ChildCount(), 0u);
}

TEST(CoreControllerAds, WarmupHandsTheLevelsPacingToThePublisherOnlyWhenItChanges) {
    // Declared before the world because the core definition is made to point at this local object,
    // which therefore has to outlive it.
    AdsConfiguration ads;
    ads.adsProgression = {{1, 10, 20, 3}, {1, 40, 50, 2}};
    RunWorld w;
    Toolkit::ABFeaturesDef features = GameTest::FeaturesDef(true, false);
    features.features.push_back({"Ads_Progression", true, {}});
    w.features = features;
    const_cast<CoreDef&>(w.db->Get<CoreDef>("core")).adsConfiguration =
        Engine::AssetRef<AdsConfiguration>(&ads);
    // Created inactive so that both components are attached before the object is switched on.
    Engine::SceneObject* obj = w.scene.CreateObject("Publisher", nullptr, false);
    auto* kit = obj->AddComponent<LocalPublisherKit>();
    auto* services = obj->AddComponent<MetaServices>();
    obj->SetActive(true);
    services->SetKits(kit, kit);

    w.core->Warmup(0, nullptr);
    EXPECT_EQ(kit->Conditions().delayInSecondsBeforeFirstInterstitialAd, 10);
    EXPECT_EQ(kit->Conditions().maxGamesBetweenInterstitialAds, 3);
    EXPECT_EQ(kit->Conditions().delayBetweenRewardedVideoAndInterstitial, -1);
    // Plants a value that the pacing table does not contain. If the second warm-up sent the pacing
    // again, 99 would be overwritten with 10.
    InterstitialConditions changed = kit->Conditions();
    changed.delayInSecondsBeforeFirstInterstitialAd = 99;
    kit->SetInterstitialsConditions(changed);
    w.core->Warmup(0, nullptr);
    EXPECT_EQ(kit->Conditions().delayInSecondsBeforeFirstInterstitialAd, 99) << "same pacing: not sent again";
    // Level 1 uses the second row, which differs from the first, so the pacing is sent and
    // replaces the planted value.
    w.core->Warmup(1, nullptr);
    EXPECT_EQ(kit->Conditions().delayInSecondsBeforeFirstInterstitialAd, 40);
    EXPECT_EQ(kit->Conditions().delayInSecondsBetweenInterstitialAds, 50);
}

} // namespace
