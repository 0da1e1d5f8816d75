// The executable's game scene wires the services a run relies on: feature switches that follow the
// player's cohort and the remote settings, the buffs a run may drop, the analytics of the run, sound
// and haptics through the runner's drivers.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "enemies/AI.h"
#include "enemies/AIManager.h"
#include "engine/app/AppRunner.h"
#include "engine/audio/IHaptics.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "gamecore/Pickup.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppController.h"
#include "meta/AppSettings.h"
#include "player/Player.h"
#include "run/CamController.h"
#include "run/CoreController.h"
#include "run/Tutorial.h"
#include "run/pickups/PickupsController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/VibrationManager.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/pooling/PrefabSpawner.h"
#include "ui/hud/Hud.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

namespace {

// Most tests here build a headless session on the fixture's own temporary folder, step it until
// the run is being played or let Run carry it through, then read live scene components and the
// static Instance accessors. Input that the game reads at its start, such as remote.json, has to
// be in the folder before the session opens. What the game leaves behind, such as its analytics
// lines, is read back from the same folder. gtest builds a new fixture for each test, so only
// sessions within one test share files.
class GameWiringTest : public ::testing::Test {
protected:
    // The level is process-wide, so TearDown sets Info again; without that, later tests in the
    // same binary would run with the quieter log.
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    // Level 0 is a real choice here (the tutorial test asks for it), so levelGiven is set along
    // with the number. Callers change the returned copy, its seed or cohort for example, before
    // they build the session from it.
    App::Options Headless(int64_t level = 1) const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.autoplay = true;
        o.level = level;
        o.levelGiven = true;
        o.seconds = 3600;
        return o;
    }

    // A missing controller reads as off. Each case of the switch test expects at least one feature
    // on, which takes a live controller.
    static bool FeatureOn(std::string_view id) {
        Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
        return features && features->IsFeatureActive(id, true);
    }

    // The analytics lines written so far, counted by event (design events by their name).
    std::map<std::string, int> AnalyticsEvents() const {
        // A missing file gives an empty map, because the first getline fails. A line that is not
        // JSON, or has no event field, throws and so fails the test.
        std::map<std::string, int> out;
        std::ifstream in(saves.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            const std::string name = e.at("event");
            // A design event named start_sub_2 is counted under "design:start_sub_2", so its name
            // cannot collide with a plain event's; other events keep their own name as the key.
            ++out[name == "design" ? "design:" + e.value("name", "") : name];
        }
        return out;
    }

    // A fixture member outlives the sessions, which are locals of the test bodies, so the folder
    // is still there while a session shuts down.
    TestSupport::TempDir saves;
};

// One row of the table: two inputs, then the two switch states expected from them. Rows are filled
// by position, so a new field needs a value in the matching place of every row.
struct SwitchCase {
    const char* name;
    std::string cohort;   // --cohort
    std::string remote;   // remote.json in the save folder; empty: none
    bool banner;          // Ads_Banner: on for the cohort "Ads" only
    bool buffsCollection; // Buffs_Collection: on unless remote settings switch it off
};

TEST_F(GameWiringTest, FeatureSwitchesFollowTheCohortAndTheRemoteSettings) {
    const SwitchCase cases[] = {
        {"defaults", "", "", false, true},
        {"the cohort flag", "Ads", "", true, true},
        {"the remote cohort", "", R"({"cohortName": "Ads"})", true, true},
        {"the flag before the remote cohort", "Control", R"({"cohortName": "Ads"})", false, true},
        {"remote switches", "",
         R"({"enableFeatures": ["Ads_Banner"], "disableFeatures": ["Buffs_Collection"]})", true, false},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the settings of the case before must go first. Removing a
        // file that is not there only returns false. Whatever else an earlier session wrote stays
        // in place.
        std::filesystem::remove(saves.Path() / "remote.json");
        if (!c.remote.empty()) saves.Write("remote.json", c.remote);
        App::Options o = Headless();
        o.cohort = c.cohort;
        // Declared inside the loop, so each game is destroyed before the next case changes the
        // folder, and no two games share the static instances.
        App::GameSession session(o);
        ASSERT_TRUE(session.Open());
        TestSupport::StepUntilPlaying(session);
        EXPECT_EQ(FeatureOn("Ads_Banner"), c.banner);
        EXPECT_EQ(FeatureOn("Buffs_Collection"), c.buffsCollection);
        // The buffs that may drop: while the collection is on, those a new player has reached (one
        // unlocks at level 0), none when it is off.
        const auto* pickups = session.GetScene().FindComponent<Wavecity::PickupsController>();
        ASSERT_NE(pickups, nullptr);
        EXPECT_EQ(pickups->buffsLootPool.size(), c.buffsCollection ? 1u : 0u);
    }
}

TEST_F(GameWiringTest, WithTheBuffCollectionOffNoRunCarriesBuffsIntoTheNext) {
    saves.Write("remote.json", R"({"disableFeatures": ["Buffs_Collection"]})");
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    session.SetQuitWhenRunEnds(false);
    TestSupport::StepUntilPlaying(session);
    Wavecity::AppController& app = *session.App();
    // An entry is planted by hand so that the empty list after Restart proves a clearing; a list
    // that was empty all along would prove nothing.
    app.pendingBuffs->pendingBuffs.push_back({nullptr, 10});
    // The app reference is read again after this call, so the controller has to outlive the run it
    // restarts.
    app.Restart();
    EXPECT_TRUE(app.pendingBuffs->pendingBuffs.empty());
    EXPECT_TRUE(app.pendingBuffs->availableBuffs.empty());
}

TEST_F(GameWiringTest, AWonRunSendsItsStartItsLevelUpsItsOffersAndItsEnd) {
    // A seed the bot wins without dying: a game over before a revive sends its own end.
    App::Options o = Headless();
    o.seed = 1;
    App::GameSession session(o);
    ASSERT_TRUE(session.Open());
    session.Run();
    const Wavecity::CoreController& core = *session.Hud().core.Get();
    // The counts below describe a won run, so any other final state stops the test here. States
    // are compared by address, as each is a member of the controller.
    ASSERT_EQ(core.CurrentState(), &core.GS_WON);
    const std::map<std::string, int> events = AnalyticsEvents();
    SCOPED_TRACE(testing::PrintToString(events));
    // On a map, count tells only whether the key is there, 0 or 1. How often an event was sent is
    // the mapped value, read with at() below.
    EXPECT_EQ(events.count("game_started"), 1u);
    // A game over ends the run for the analytics too, even when a revive then carries it on.
    ASSERT_GE(events.count("game_finished"), 1u);
    // With one end the progression count is 2; a game over, a revive and then a win would give two
    // ends and 3. The assertion above keeps at() from throwing on a missing key.
    EXPECT_EQ(events.at("progression"), 1 + events.at("game_finished")) << "start, then each end";
    EXPECT_EQ(events.count("design:start_sub_2"), 1u) << "the first level-up";
    EXPECT_EQ(events.count("design:win_time_level_2"), 1u);
    int shown = 0, taken = 0;
    // Each item has its own event name, so the counts are summed by prefix. An offer can hold
    // items the bot passes over, which is why shown may exceed taken.
    for (const auto& [name, n] : events) {
        shown += name.starts_with("design:levelup_show_") ? n : 0;
        taken += name.starts_with("design:levelup_take_") ? n : 0;
    }
    // Checked as well because the comparison below would also hold with 0 shown and 0 taken.
    EXPECT_GT(taken, 0);
    EXPECT_GE(shown, taken) << "every item taken was offered";
}

TEST_F(GameWiringTest, TheSectionsPickupSpotsPlaceTheirPickupsInTheGamesLayout) {
    for (int64_t level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Created before the session, so that messages logged while the game opens are captured
        // too.
        Engine::LogCapture log;
        App::GameSession session(Headless(level));
        ASSERT_TRUE(session.Open());
        TestSupport::StepUntilPlaying(session);
        EXPECT_FALSE(log.Contains("Missing pickup controller"));
        int spots = 0;
        session.GetScene().ForEachObject([&spots](Engine::SceneObject& o) {
            // Both the name and the spawner are required, so an object that merely has such a name
            // is not counted.
            spots += o.Name().starts_with("Spot") && o.GetComponent<Toolkit::PrefabSpawner>() ? 1 : 0;
        });
        EXPECT_GE(spots, 4) << "four spots or more in each designed section";
        // Each spot placed one pickup in the run's registry, beside the copy it holds.
        const auto* pickups = session.GetScene().FindComponent<Wavecity::PickupsController>();
        ASSERT_NE(pickups, nullptr);
        std::map<std::string, int> placed;
        // The registry can hold pickups from elsewhere and handles whose object is gone, so only
        // live pickups whose parent is a spot are counted, by the name of their type.
        for (const auto& handle : pickups->allPickup)
            if (const Wavecity::Pickup* p = handle.Get())
                if (const Engine::SceneObject* spot = p->Object().Parent();
                    spot && spot->Name().starts_with("Spot"))
                    ++placed[std::string(Wavecity::EnumNames(p->type).FindValue(int64_t(p->type))->name)];
        int total = 0;
        for (const auto& [kind, n] : placed)
            total += n;
        // Four spots that placed three of one kind and one of another give 3 + 1 = 4. A spot that
        // placed nothing lowers the total, one that placed two raises it.
        EXPECT_EQ(total, spots) << testing::PrintToString(placed);
        // The index operator adds a zero for a kind that was not placed, so this reads safely when
        // just one of the two is there.
        EXPECT_GT(placed["PT_CITY_COIN"] + placed["PT_PICKUP_SPAWNER"], 0);
    }
}

TEST_F(GameWiringTest, TheTutorialsEnemiesComeOutAtTheFireStepAsEnemiesOfTheRun) {
    App::GameSession session(Headless(0));
    ASSERT_TRUE(session.Open());
    session.SetQuitWhenRunEnds(false);
    TestSupport::StepUntilPlaying(session);
    const Wavecity::CoreController& core = *session.Hud().core.Get();
    auto* group = session.GetScene().FindComponent<Wavecity::TutorialEnemies>(true);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->Released()) << "they wait for the character";
    // Taken before the release, because the enemies' share of the kill count is measured below as
    // a difference.
    const int32_t countedBefore = core.AiToKillLevel;
    // The bot walks into the fire step's zone.
    for (int i = 0; i < 60 * 60 && !group->Released(); ++i)
        ASSERT_TRUE(session.Step());
    // The loop also stops after 3600 steps, a minute of game time at 60 steps a second, so the
    // release is checked once more.
    ASSERT_TRUE(group->Released());
    const auto& registry = Wavecity::AIManager::Instance()->allAis;
    const Wavecity::Player* character = core.CurrentPlayer.Get();
    int placed = 0;
    for (const Engine::Transform* child : group->GetTransform().Children()) {
        const auto* ai = child->Object().GetComponent<Wavecity::AI>();
        // Children without an AI are passed over; the number left must match the group's list of
        // positions.
        if (!ai) continue;
        ++placed;
        EXPECT_NE(std::find(registry.begin(), registry.end(), ai), registry.end()) << "updated by the run";
        EXPECT_TRUE(character && ai->Target() == character) << "it goes for the character";
    }
    EXPECT_EQ(placed, int(group->positions.size()));
    // At least, not exactly, since other enemies may join the count meanwhile: from 5 with 3
    // placed, 8 or more is right.
    EXPECT_GE(core.AiToKillLevel - countedBefore, placed) << "their kills count";
    // The bot clears the group, and the tutorial moves on to the special attack; a special attack used
    // first ends the tutorial, the group with it.
    const Engine::ObjectHandle groupObject = group->Object().Handle();
    // The group's object may be destroyed while the loop below runs, so the handle is asked before
    // the raw pointer is used. A destroyed group and an emptied one both read as 0.
    const auto groupLeft = [&] { return groupObject.Get() ? group->GetTransform().ChildCount() : 0u; };
    for (int i = 0; i < 60 * 60 && groupLeft() > 0; ++i)
        ASSERT_TRUE(session.Step());
    EXPECT_EQ(groupLeft(), 0u);
}

TEST_F(GameWiringTest, TheCameraRendersItsDepthAndLocksOntoTheCharacterAtTheVictory) {
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    TestSupport::StepUntilPlaying(session);
    Wavecity::CamController* cam = session.Hud().core.Get()->cam.Get();
    ASSERT_NE(cam, nullptr);
    Engine::RenderSystem* render = Engine::RenderSystem::Of(session.GetScene());
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->Renderer().IsKeywordEnabled("DEPTH_PASS"));
    ASSERT_NE(cam->Anim(), nullptr) << "the game's rig is animated";
    const Engine::SceneObject* character = session.Hud().core.Get()->CurrentPlayerObject();
    // Called on the camera directly, without winning the run, so the test does not have to play
    // the level to its end first.
    cam->Won();
    for (int i = 0; i < 20; ++i) // a third of a second: the smoothing has fallen to nothing
        ASSERT_TRUE(session.Step());
    EXPECT_FLOAT_EQ(cam->smoothTimeRuntime, 0);
    const Engine::Vector3 rig = cam->GetTransform().Position(), at = character->GetTransform().Position();
    // Any smoothing left would let the rig trail behind a moving character; the small tolerance
    // only absorbs float rounding.
    EXPECT_LT(Engine::Vector3::Distance(rig, at), 1e-3f) << "the camera tracks the character exactly";
}

TEST_F(GameWiringTest, TheBotFinishesAnEndlessRunSwitchedOnByRemoteSettings) {
    // With this feature off IsLevelDesign turns false, although the options still name level 1.
    saves.Write("remote.json", R"({"disableFeatures": ["Map_Level_Design"]})");
    App::Options o = Headless();
    o.seconds = 400;
    App::GameSession session(o);
    ASSERT_TRUE(session.Open());
    session.Run();
    const Wavecity::CoreController& core = *session.Hud().core.Get();
    EXPECT_FALSE(core.IsLevelDesign());
    EXPECT_TRUE(Wavecity::RunHasEnded(session.Hud())) << "every stage's zone is reached and passed";
    // A run can end before its last stage, so the report is compared too: with 5 stages, exactly 5
    // sections must be cleared.
    EXPECT_EQ(Wavecity::ReadRunReport(session.Hud()).sectionsCleared,
              int(core.CurrentLevelDef->stages.size()));
}

TEST_F(GameWiringTest, SoundAndHapticsGoThroughTheRunnersDriversAsThePlayersSettingsSay) {
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    // Compares addresses: the manager has to use the runner's own audio object, not another of the
    // same kind.
    EXPECT_EQ(Toolkit::AudioManager::Device(), &session.Runner().Audio());
    auto* settings = session.GetScene().FindComponent<Wavecity::AppSettings>();
    ASSERT_NE(settings, nullptr);
    auto* audio = Toolkit::AudioManager::Instance();
    EXPECT_EQ(settings->audioManager.Get(), audio) << "the sound setting reaches the audio manager";
    // The cast is unchecked and holds only while a headless runner uses NullHaptics; a different
    // driver here would be undefined behaviour.
    auto& haptics = static_cast<Engine::NullHaptics&>(session.Runner().Haptics());
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibrations on" : "vibrations off");
        settings->SetVibrationsEnabled(on);
        // Read after the setting is changed, so that only the Vibrate call below can account for a
        // difference.
        const int before = haptics.PulseCount();
        // No step runs between the two passes, so both calls fall in the same frame, and the
        // second could be silent for that reason instead of because of the setting.
        Toolkit::VibrationManager::lastVibrationFrameTime = -1; // no rate limit from an earlier pulse
        Toolkit::VibrationManager::Vibrate(Toolkit::VibrationType::BIG);
        EXPECT_EQ(haptics.PulseCount(), before + (on ? 1 : 0));
    }
}

} // namespace
