// The facade's rules as the screens rely on them: each kind of ad behind its feature switch, answers
// that always come, the analytics a run leaves behind, interstitial pacing per level, cohorts from
// the kit, and one facade per scene.
#include "PublisherFixture.h"

#include "engine/assets/JsonFieldReader.h"
#include "publisher/AdsConfiguration.h"
#include "publisher/AnalyticsController.h"
#include "publisher/PublisherSceneBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace PublisherTest {
namespace {

using Wavecity::AdConfiguration;
using Wavecity::AdsConfiguration;
using Wavecity::MetaServices;

// ---- Feature gates

struct GateCase {
    // Suffix of the generated test name, so it has to be unique in the suite and limited to
    // letters, digits and underscores.
    const char* name;
    // Handed to Start as the player's cohort; the empty string stands for a player in no cohort.
    const char* cohort;
    bool adsOn; // interstitials and banners (forced on the player) are on for this cohort
};

// The parameter comes in through WithParamInterface because PublisherFixture already brings the
// gtest base class; TestWithParam would add a second one.
class FeatureGateTest : public PublisherFixture, public ::testing::WithParamInterface<GateCase> {};

// Covers both sides of each switch with one body: with ads off nothing may reach the kit, yet the
// caller's callback must still run, or a screen waiting on it would hang.
TEST_P(FeatureGateTest, InterstitialsAndBannersFollowTheirSwitches) {
    Start(GetParam().cohort);
    const bool on = GetParam().adsOn;

    bool completed = false;
    meta->ShowInterstitial([&] { completed = true; });
    // Switched off, the caller's flow goes on at once; switched on, the kit answers a frame later.
    EXPECT_EQ(completed, !on);
    // An ad that was let through leaves exactly one answer queued in the kit; a blocked one leaves
    // none, which shows that the early completion did not come from the kit.
    EXPECT_EQ(kit->PendingCallbackCount(), on ? 1u : 0u);
    // Delivers the queued answer. With ads off there is nothing to deliver and the flag is already
    // set, so the check after it holds in both cases.
    Frame();
    EXPECT_TRUE(completed);

    meta->ShowBanner();
    EXPECT_EQ(kit->BannerShown(), on);
    // Hiding is valid in both cases, including the one where no banner ever appeared.
    meta->HideBanner();
    EXPECT_FALSE(kit->BannerShown());
    // The request event follows the switch too: a blocked interstitial is not counted as
    // requested.
    EXPECT_EQ(Events("interstitial_requested").size(), on ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeatureGateTest,
                         ::testing::Values(GateCase{"NoCohort", "", false},
                                           GateCase{"AdsCohort", "Ads", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublisherFixture, WithRewardedVideosSwitchedOffNoneIsAvailableThoughTheKitHasOne) {
    // The default is changed before Start, so the services come up with the switch already off.
    // The loop matches on the id, so the order of the feature list does not matter.
    for (auto& f : features.features)
        if (f.id == "Ads_Rewarded") f.defaultOn = false;
    Start();
    EXPECT_FALSE(meta->IsRewardedVideoAvailable());
    // Asked directly, the kit does have a video, so the refusal above can only come from the
    // feature switch.
    EXPECT_TRUE(kit->IsRewardedVideoAvailable(false));
    // Showing has no switch of its own: a screen that skips the question (the city's free upgrade)
    // still gets its video.
    std::optional<bool> answer;
    // An optional tells "not answered yet" apart from "answered no"; a plain bool starting at
    // false could not.
    meta->ShowRewardedVideo([&](bool ok) { answer = ok; }, "FreeUpgradeCity");
    Frame();
    EXPECT_EQ(answer, std::optional<bool>(true));
}

// Holds the rule for duplicates: the first facade keeps the shared slot, the second causes a
// warning, and its own source is still set up.
TEST_F(PublisherFixture, ASecondFacadeIsReportedAndTheFirstStays) {
    Start();
    // Capturing starts after Start, so only messages caused by the second facade are looked at.
    Engine::LogCapture log;
    auto* second = scene.CreateObject("MoreServices")->AddComponent<MetaServices>();
    EXPECT_TRUE(
        log.Contains("There is more than one instance of type MetaServices", Engine::LogLevel::Warning));
    EXPECT_EQ(MetaServices::Instance(), meta);
    EXPECT_NE(second->source, nullptr) << "the newcomer still works for whoever holds it";
}

// The answer has to be asynchronous even though the local kit knows it at once, so callers cannot
// come to depend on a callback that runs inside the request.
TEST_F(PublisherFixture, PrivacyAnswersComeAFrameLater) {
    Start("", [](Wavecity::LocalKitSettings& s) { s.gdprApplies = true; });
    std::optional<bool> applies;
    meta->RequestGdprApplicability([&](bool a) { applies = a; });
    // Still empty right after the call: the callback did not run inside the request. Only the next
    // frame fills it.
    EXPECT_FALSE(applies.has_value());
    Frame();
    EXPECT_EQ(applies, std::optional<bool>(true));
}

// ---- Interstitial pacing

TEST_F(PublisherFixture, TheKitPacesInterstitialsByItsConditions) {
    // The Ads cohort is used, but the requests below go straight to the kit, so what is measured
    // is the kit's pacing and not the facade's switch.
    Start("Ads");
    AdConfiguration pacing;
    pacing.delayInSecondsBeforeFirstInterstitialAd = 2;
    pacing.delayInSecondsBetweenInterstitialAds = 3;
    kit->SetInterstitialsConditions(pacing.ToConditions());
    // The delay after a rewarded video was not set on the configuration, and it reaches the kit as
    // -1.
    EXPECT_EQ(kit->Conditions().delayBetweenRewardedVideoAndInterstitial, -1);

    std::vector<bool> shown;
    // Asks and then runs one frame, so the answer is in the list before the next request and the
    // answers keep the order of the requests.
    auto ask = [&] {
        kit->ShowInterstitial([&](bool s) { shown.push_back(s); }, false, {});
        Frame();
    };
    ask(); // too early
    // The 90 frames that count as 1.5 seconds in the analytics test below make a frame 1/60
    // second, so 130 frames are about 2.17 seconds: past the first delay of 2.
    for (int i = 0; i < 130; ++i)
        Frame();
    ask();                                                                // after two seconds
    // Only about one frame has passed since the last interstitial, far less than the 3 seconds
    // required between two.
    ask();                                                                // too soon after the last one
    kit->ShowInterstitial([&](bool s) { shown.push_back(s); }, true, {}); // conditions ignored
    Frame();
    // A refusal is an answer as well: four requests give four entries, and none is dropped when
    // pacing says no.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
}

// Pairs a level, counted from 0, with the index of the progression entry expected to cover it.
struct LevelCase {
    int32_t level;
    size_t entry;
};

TEST(AdsConfigurationTest, EachEntryCoversItsRunOfLevelsAndTheLastCoversTheRest) {
    AdsConfiguration conf;
    // Runs of 2, 3 and 1 levels put levels 0 and 1 in entry 0, levels 2 to 4 in entry 1 and level
    // 5 in entry 2.
    for (int32_t count : {2, 3, 1}) {
        AdConfiguration e;
        e.levelCount = count;
        e.maxGamesBetweenInterstitialAds = count * 10; // tells the entries apart
        conf.adsProgression.push_back(e);
    }
    // Tries both ends of the second run (2 and 4), the last entry's own level (5), a level far
    // past the end (40), which stays on the last entry, and a negative level, which falls to the
    // first. Addresses are compared, so the result must be the list's own element and not an equal
    // copy.
    for (LevelCase c : {LevelCase{0, 0}, LevelCase{1, 0}, LevelCase{2, 1}, LevelCase{4, 1}, LevelCase{5, 2},
                        LevelCase{40, 2}, LevelCase{-1, 0}})
        EXPECT_EQ(&conf.GetConfForLevel(c.level), &conf.adsProgression[c.entry]) << "level " << c.level;
}

TEST(AdsConfigurationTest, EntriesAreSimilarByPacingAloneAndAnEmptyListIsRejected) {
    AdConfiguration a, b;
    // How many levels an entry covers says nothing about its pacing, so this difference must not
    // count.
    b.levelCount = 7;
    EXPECT_TRUE(a.IsSimilarTo(b));
    b.delayInSecondsBetweenInterstitialAds = 31;
    EXPECT_FALSE(a.IsSimilarTo(b));

    AdsConfiguration empty;
    Engine::JsonFieldReader reader("defs/ads.json", nullptr, false);
    // With no entries there would be no last one to cover the remaining levels, so the empty array
    // is refused on reading instead of failing at the first lookup.
    EXPECT_THROW(reader.ReadFields(nlohmann::json{{"adsProgression", nlohmann::json::array()}}, empty, ""),
                 std::exception);
}

// ---- Cohorts

TEST_F(PublisherFixture, TheCohortComesFromTheRemoteSettingsFileOrTheCommandLine) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before Start runs.
    std::ofstream(saveDir / "remote.json") << R"({"cohortName": "B", "disableFeatures": ["Ads_Rewarded"]})";
    Start();
    cohorts->remoteSettings = true;
    EXPECT_EQ(cohorts->GetPlayerCohort(), "B");
    EXPECT_EQ(meta->GetPlayerCohort(), "B");
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(kit->GetRemoteFeatures().disableFeatures.has_value());
    EXPECT_EQ(kit->GetRemoteFeatures().disableFeatures->at(0), "Ads_Rewarded");
    // The file still says B. A cohort in the kit's settings takes precedence, and it applies at
    // the next question without a restart.
    kit->settings.cohort = "Ads";
    EXPECT_EQ(meta->GetPlayerCohort(), "Ads");
    EXPECT_TRUE(meta->GetAbTests().empty());
}

// ---- Analytics of a run

TEST_F(PublisherFixture, ARunLeavesItsReportsAndEventsInTheAnalyticsFile) {
    Start();
    auto* analytics = scene.CreateObject("Analytics")->AddComponent<Wavecity::AnalyticsController>();
    Frame();
    // World indexes start at 0 while reports start at 1, so index 2 appears below as "3",
    // "level_3" and the level_3 part of the design names.
    analytics->OnRunStarted(2); // the third world
    // Gives the two "start" design events; the character level is also shifted by one, so 1
    // becomes sub_2.
    analytics->OnCharacterLevelUp(1);
    analytics->OnItemShown("item_boots");
    analytics->OnItemTaken("item_boots");
    // Lets 1.5 seconds of game time pass, which the win_time event must report as its value.
    for (int i = 0; i < 90; ++i)
        Frame();
    analytics->OnRunWon(57, 3);
    // Had this been followed, names ending in sub_5 would show up in the design list below.
    analytics->OnCharacterLevelUp(4); // after the run: not followed

    const auto started = Events("game_started");
    // The size is asserted first because the next check indexes the list.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["level"], "3");
    const auto finished = Events("game_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["level"], "level_3");
    EXPECT_EQ(finished[0]["levelComplete"], true);
    EXPECT_EQ(finished[0]["score"], 57);

    const auto progression = Events("progression");
    ASSERT_EQ(progression.size(), 2u);
    EXPECT_EQ(progression[0]["status"], "start");
    EXPECT_EQ(progression[0]["name"], "game");
    EXPECT_EQ(progression[1]["status"], "complete");
    EXPECT_EQ(progression[1]["score"], 57);

    // The whole list is compared, order included, so an extra or misplaced event fails as surely
    // as a missing one. The 3 passed to OnRunWon becomes sub_4.
    EXPECT_EQ(DesignNames(),
              (std::vector<std::string>{"start_level_3_sub_2", "start_sub_2", "levelup_show_item_boots",
                                        "levelup_take_item_boots", "win_level_3_sub_4", "win_sub_4",
                                        "win_time_level_3"}));
    // The last design event is the win time, as the list above has just shown. The tolerance of
    // 0.02 is slightly more than one frame.
    EXPECT_NEAR(Events("design").back()["value"].get<double>(), 1.5, 0.02);
    EXPECT_EQ(Events("build_version").at(0)["version"], meta->applicationVersion);
}

// The losing side of the same reporting: no level-up happens in this run, so no "start" design
// names appear, only the three "fail" ones.
TEST_F(PublisherFixture, ALostRunReportsAFailure) {
    Start();
    auto* analytics = scene.CreateObject("Analytics")->AddComponent<Wavecity::AnalyticsController>();
    analytics->OnRunStarted(0);
    analytics->OnRunLost(12, 0);
    EXPECT_EQ(Events("game_finished").at(0)["levelComplete"], false);
    // Entry 0 is the start of the run, so its outcome is entry 1.
    EXPECT_EQ(Events("progression").at(1)["status"], "fail");
    EXPECT_EQ(DesignNames(),
              (std::vector<std::string>{"fail_level_1_sub_1", "fail_sub_1", "fail_time_level_1"}));
}

} // namespace
} // namespace PublisherTest

namespace PublisherTest {
namespace {

// Wires the features by hand around the services made by the builder, without calling Start, to
// check that the built parts fit together: the cohort provider feeds the controller and the kit
// feeds the remote override.
TEST_F(PublisherFixture, TheBuiltServicesAnswerAndDriveTheRemoteOverride) {
    std::ofstream(saveDir / "remote.json")
        << R"({"cohortName": "Ads", "enableFeatures": ["Ads_Cross_Promotion"]})";
    // Created inactive, so its components do not wake until all links below are in place.
    Engine::SceneObject* flags = scene.CreateObject("Features", nullptr, false);
    auto* remote = flags->AddComponent<Toolkit::RemoteFeaturesOverride>();
    controller = flags->AddComponent<Toolkit::ABFeaturesController>();
    controller->def = Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
    controller->featuresOverride = Engine::HandleOf<Toolkit::FeaturesOverride>(remote);
    Wavecity::PublisherObjects built =
        Wavecity::BuildPublisherServices(scene, nullptr, Wavecity::LocalKitSettings{});
    // This link can only be made now, since the cohort provider is one of the objects the builder
    // has just returned.
    controller->cohortProvider = Engine::HandleOf<Toolkit::IABCohortProvider>(built.cohorts);
    // From here the override takes its lists from the kit, which is how the enableFeatures entry
    // in the file reaches the controller.
    Wavecity::ConnectRemoteFeatures(*remote, *built.kit);
    // Wakes the controller and the override, now fully wired.
    flags->SetActive(true);

    EXPECT_EQ(MetaServices::Instance(), built.services);
    // The cohort named by the remote settings switches the forced ads on; the remote list adds one.
    EXPECT_TRUE(controller->IsFeatureActive("Ads_Interstitials", true));
    // The cohort does not account for this one: it is on because the file's enableFeatures names
    // it.
    EXPECT_TRUE(controller->IsFeatureActive("Ads_Cross_Promotion", true));
    std::optional<bool> answer;
    built.services->ShowRewardedVideo([&](bool ok) { answer = ok; }, "LevelUpTakeAll");
    Frame();
    EXPECT_EQ(answer, std::optional<bool>(true));
}

} // namespace
} // namespace PublisherTest
