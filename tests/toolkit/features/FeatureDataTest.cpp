/*
 * Checks the feature data in two ways: the shipped defaults as they are, and small files written
 * on the spot. The first tests load the defaults, compare them with the ids the game knows, and
 * ask a FeatureEvaluator about them with no cohort, with the Ads cohort and with a remote
 * override. The file tests show two policies side by side: a bad definition file throws an error
 * naming the place, while a bad remote settings file is logged and whatever can be read is kept.
 */
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/FeatureEvaluator.h"
#include "toolkit/features/RemoteFeatures.h"

#include "engine/assets/AssetError.h"
#include "engine/core/Log.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using namespace Toolkit;
using Engine::LogCapture;
using Engine::LogLevel;

ABFeaturesDef LoadDefaults() {
    // The first path is the file to open; the second is the name that errors report, as the
    // bad-definition test below shows.
    return ABFeaturesDef::LoadFile(TestSupport::DataDir() / "features/defaults.json",
                                   "features/defaults.json");
}

TEST(FeatureData, DefaultsDeclareEveryFeatureOnce) {
    const ABFeaturesDef def = LoadDefaults();
    // A multiset keeps repeats, so a feature declared twice counts as 2, where a set would hide
    // it.
    std::multiset<std::string> declared;
    for (const ABFeature& f : def.features)
        declared.insert(f.id);
    for (std::string_view id : ABFeatures::All)
        EXPECT_EQ(declared.count(std::string(id)), 1u) << id;
    // Every known id was found once, so equal totals mean that the file holds nothing else.
    EXPECT_EQ(declared.size(), std::size(ABFeatures::All)) << "ids that the game never asks about";
}

// The desktop build is the full game without forced ads: rewarded videos are the player's choice,
// interstitials and banners only come with the "Ads" cohort or remote settings.
TEST(FeatureData, DefaultsGiveTheFullGameWithoutForcedAds) {
    const ABFeaturesDef def = LoadDefaults();
    // Made without a cohort, so only the defaults decide.
    FixedCohortProvider noCohort;
    FeatureEvaluator evaluator(&def, &noCohort);
    for (std::string_view id : {ABFeatures::CITY_BUILDING, ABFeatures::CHEST_ROOM, ABFeatures::LEADERBOARD,
                                ABFeatures::MAP_LEVEL_DESIGN, ABFeatures::MAP_PARTS, ABFeatures::Ads_Rewarded,
                                ABFeatures::FEAT_LVLUP_RV_TAKE_ALL, ABFeatures::SOUNDS_DEFAULT_ON})
        EXPECT_TRUE(evaluator.IsFeatureActive(id)) << id;
    for (std::string_view id : {ABFeatures::Ads_Banner, ABFeatures::Ads_Interstitials})
        EXPECT_FALSE(evaluator.IsFeatureActive(id)) << id;

    FixedCohortProvider ads("Ads");
    FeatureEvaluator withAds(&def, &ads);
    EXPECT_TRUE(withAds.IsFeatureActive(ABFeatures::Ads_Banner));
    EXPECT_TRUE(withAds.IsFeatureActive(ABFeatures::Ads_Interstitials));

    // The first list enables and the second disables; nullopt means that the remote side says
    // nothing about disabling.
    RemoteFeaturesOverride remote(
        RemoteFeatures{std::vector<std::string>{"Ads_Interstitials"}, std::nullopt});
    FeatureEvaluator withRemote(&def, &noCohort, &remote);
    EXPECT_TRUE(withRemote.IsFeatureActive(ABFeatures::Ads_Interstitials));
    // Only the listed feature changes: banners stay off although interstitials were switched on
    // remotely.
    EXPECT_FALSE(withRemote.IsFeatureActive(ABFeatures::Ads_Banner));
}

// Gives each test its own folder for input files, made before the test and removed with its
// contents afterwards.
class TempDir : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The test's name is part of the path, so tests using this fixture do not write over each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("wavecity-features-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the text byte for byte, and the temporary stream closes at the end of
        // the statement, so the returned path can be read at once.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

using FeatureFiles = TempDir;

TEST_F(FeatureFiles, BadDefinitionsNameTheFileAndField) {
    // The first feature is valid and the second has a string where a boolean belongs, so the
    // reported path must carry index 1.
    const auto path = Write("defs.json", R"({"features": [{"id": "A"}, {"id": "B", "defaultOn": "yes"}]})");
    try {
        ABFeaturesDef::LoadFile(path, "features/defs.json");
        // Reached only if loading did not throw; without it the test would pass on a file that was
        // wrongly accepted.
        FAIL() << "no error";
    } catch (const Engine::AssetError& e) {
        // The error carries the display name handed to LoadFile, not the temporary path.
        EXPECT_EQ(e.File(), "features/defs.json");
        EXPECT_EQ(e.FieldPath(), "features[1].defaultOn");
    }
    // A definition file that is absent is an error too, unlike absent remote settings.
    EXPECT_THROW(ABFeaturesDef::LoadFile(dir / "missing.json", "missing.json"), Engine::AssetError);
}

TEST_F(FeatureFiles, CohortsDefinitionLoads) {
    const auto path = Write("cohorts.json", R"({"cohortPercentageChance": 0.2, "cohorts": ["A", "B"]})");
    const ABCohortsDef def = ABCohortsDef::LoadFile(path, "cohorts.json");
    EXPECT_FLOAT_EQ(def.cohortPercentageChance, 0.2f);
    EXPECT_EQ(def.cohorts, (std::vector<std::string>{"A", "B"}));
}

// One file fills two records, one for the cohort and one for the feature lists, each from its own
// keys.
TEST_F(FeatureFiles, RemoteSettingsFileGivesBothRecords) {
    const auto path = Write("remote.json", R"({"cohortName": "Ads", "enableFeatures": ["Ads_Banner"],
                                               "disableFeatures": ["Notifications", "Leaderboard"]})");
    const RemoteSettings settings = RemoteSettings::LoadFile(path);
    EXPECT_EQ(settings.cohorts.cohortName, "Ads");
    EXPECT_EQ(settings.features.enableFeatures, (std::vector<std::string>{"Ads_Banner"}));
    EXPECT_EQ(settings.features.disableFeatures, (std::vector<std::string>{"Notifications", "Leaderboard"}));
}

// Remote settings are operational input: whatever is wrong with them is logged and left out, and the
// game runs on its defaults.
TEST_F(FeatureFiles, BrokenRemoteSettingsAreLoggedAndLeftOut) {
    struct Case {
        const char* name;
        const char* text; // null: no file
        // Presence is checked apart from content, since an absent list and a list that was read
        // are different answers.
        bool enablePresent, disablePresent;
        std::string cohort;
        size_t errors;
    };
    // A missing file and null values are normal and log nothing. In "wrong kinds" three things are
    // logged: a string instead of a list, the number 3 inside a list, and a number as the cohort
    // name. The disable list still counts as present because its "X" is usable.
    const Case cases[] = {
        {"no file", nullptr, false, false, "", 0},
        {"empty file", "", false, false, "", 1},
        {"bad JSON", "{\"enableFeatures\": [", false, false, "", 1},
        {"not an object", "[1, 2]", false, false, "", 1},
        {"wrong kinds", R"({"enableFeatures": "Ads_Banner", "disableFeatures": [3, "X"], "cohortName": 4})",
         false, true, "", 3},
        {"nulls are absent", R"({"enableFeatures": null, "cohortName": null})", false, false, "", 0},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir / "remote.json";
        // Clears the file of the previous case, so a case without text really runs without a file
        // wherever it stands in the table.
        std::filesystem::remove(path);
        if (c.text) Write("remote.json", c.text);
        // A new capture for each case, so errors logged by earlier cases are not counted again.
        LogCapture log;
        const RemoteSettings settings = RemoteSettings::LoadFile(path);
        EXPECT_EQ(settings.features.enableFeatures.has_value(), c.enablePresent) << c.name;
        EXPECT_EQ(settings.features.disableFeatures.has_value(), c.disablePresent) << c.name;
        EXPECT_EQ(settings.cohorts.cohortName, c.cohort) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << c.name;
    }
    // What is sound in a partly wrong file is kept.
    Write("remote.json", R"({"disableFeatures": [3, "X"]})");
    LogCapture log;
    // The bad element is dropped and its neighbour stays; one wrong entry does not cost the whole
    // list.
    EXPECT_EQ(RemoteSettings::LoadFile(dir / "remote.json").features.disableFeatures,
              (std::vector<std::string>{"X"}));
}

} // namespace
