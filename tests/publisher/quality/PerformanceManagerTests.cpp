// Automatic quality on a manual clock: the frames' real durations are given by the test, so each
// measurement's frame rate is exact and the stepping rules can be followed one measurement at a time.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "publisher/PerformanceManager.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Wavecity::PerformanceManager;
using Wavecity::QualityLevelType;

class PerformanceManagerTest : public ::testing::Test {
protected:
    PerformanceManagerTest() {
        for (float step : {1.0f / 30, 0.02f, 1.0f / 60}) {
            Wavecity::QualityLevel level;
            level.fixedTimeStep = step;
            level.targetFramerate = int32_t(1 / step + 0.5f);
            def.qualityLevels.push_back(level);
        }
        def.criticalFpsThreashold = 40;
    }

    PerformanceManager& Make() {
        Engine::SceneObject* o = scene.CreateObject("Quality", nullptr, false);
        manager = o->AddComponent<PerformanceManager>();
        manager->def = Engine::AssetRef<Wavecity::QualityLevelsDef>(&def);
        manager->applyToPlatform = [this](const Wavecity::QualityLevel& l) {
            applied.push_back(l.targetFramerate);
        };
        manager->OnQualityChange.Subscribe(lifetime, [this] { ++changes; });
        o->SetActive(true);
        return *manager;
    }

    // One measurement: a second and a bit of frames at `fps`, on the manual clock.
    void Second(float fps) {
        const int frames = int(fps) + 1;
        for (int i = 0; i < frames; ++i)
            manager->Measure(1.0f / fps);
    }

    Wavecity::QualityLevelsDef def;
    Engine::Scene scene;
    PerformanceManager* manager = nullptr;
    std::vector<int32_t> applied;
    int changes = 0;
    Engine::Lifetime lifetime;
};

TEST_F(PerformanceManagerTest, StartsAutomaticAtTheBestLevel) {
    PerformanceManager& m = Make();
    EXPECT_EQ(m.LevelType(), QualityLevelType::AUTO);
    EXPECT_EQ(m.QualityIndex(), 2);
    EXPECT_EQ(applied, std::vector<int32_t>{60});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scene.GetTime().FixedDeltaTime(), 1.0f / 60);
    EXPECT_FALSE(m.RecordPerformances());
}

TEST_F(PerformanceManagerTest, SixCriticalMeasurementsLowerOneLevelAndTheCountStartsAgain) {
    PerformanceManager& m = Make();
    m.StartRecord();
    Engine::LogCapture log;
    for (int i = 0; i < 5; ++i)
        Second(20);
    EXPECT_EQ(m.QualityIndex(), 2) << "five critical measurements are tolerated";
    EXPECT_EQ(m.CriticalCount(), 5);
    EXPECT_NEAR(m.LastAverageFps(), 20, 1);
    Second(20);
    EXPECT_EQ(m.QualityIndex(), 1);
    EXPECT_EQ(m.CriticalCount(), 0);
    EXPECT_TRUE(log.Contains("Lower qulity to index 1"));
    EXPECT_FLOAT_EQ(scene.GetTime().FixedDeltaTime(), 0.02f);
    EXPECT_EQ(applied.back(), 50);
    for (int i = 0; i < 5; ++i)
        Second(20);
    EXPECT_EQ(m.QualityIndex(), 1) << "the next step needs six more";
    Second(20);
    EXPECT_EQ(m.QualityIndex(), 0);
    // At the lowest level nothing is measured any more.
    for (int i = 0; i < 10; ++i)
        Second(5);
    EXPECT_EQ(m.QualityIndex(), 0);
    EXPECT_EQ(m.CriticalCount(), 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(PerformanceManagerTest, FastMeasurementsChangeNothingAndCriticalOnesAddUpAcrossThem) {
    // Frames of a power of two a second keep the clock exact, so a measurement can sit on the
    // threshold itself, which is not critical.
    def.criticalFpsThreashold = 32;
    PerformanceManager& m = Make();
    m.StartRecord();
    const float rates[] = {16, 64, 16, 32, 16, 128, 16, 48, 16};
    for (float fps : rates)
        Second(fps);
    EXPECT_EQ(m.LastAverageFps(), 16);
    EXPECT_EQ(m.CriticalCount(), 5);
    EXPECT_EQ(m.QualityIndex(), 2);
    Second(31);
    EXPECT_EQ(m.QualityIndex(), 1);
}

TEST_F(PerformanceManagerTest, OnlyARecordingInAutomaticModeIsMeasured) {
    PerformanceManager& m = Make();
    // Not recording: slow frames count for nothing.
    for (int i = 0; i < 8; ++i)
        Second(10);
    EXPECT_EQ(m.QualityIndex(), 2);

    // Stopping forgets what was counted; starting again does not.
    m.StartRecord();
    for (int i = 0; i < 4; ++i)
        Second(10);
    m.SetRecordPerformances(true);
    EXPECT_EQ(m.CriticalCount(), 4);
    m.StopRecord();
    EXPECT_EQ(m.CriticalCount(), 0);
    m.StartRecord();
    for (int i = 0; i < 5; ++i)
        Second(10);
    EXPECT_EQ(m.QualityIndex(), 2);

    // A forced level is never measured, and automatic mode comes back at the best level.
    m.ForceQuality(1);
    EXPECT_EQ(m.LevelType(), QualityLevelType::MANUAL);
    EXPECT_EQ(m.QualityIndex(), 1);
    for (int i = 0; i < 12; ++i)
        Second(10);
    EXPECT_EQ(m.QualityIndex(), 1);
    m.SetAutoQuality();
    EXPECT_EQ(m.LevelType(), QualityLevelType::AUTO);
    EXPECT_EQ(m.QualityIndex(), 2);
    EXPECT_EQ(m.CriticalCount(), 0);
}

TEST_F(PerformanceManagerTest, LevelsOutsideTheListAreNotApplied) {
    PerformanceManager& m = Make();
    for (int32_t index : {-1, 3, 40}) {
        SCOPED_TRACE(index);
        m.ForceQuality(index);
        EXPECT_EQ(m.QualityIndex(), 2);
        EXPECT_EQ(changes, 1);
    }
    m.ForceQuality(2);
    EXPECT_EQ(changes, 1) << "the level already applied is not applied again";
}

TEST_F(PerformanceManagerTest, PausedTimeIsMeasuredOnRealTime) {
    PerformanceManager& m = Make();
    m.StartRecord();
    scene.GetTime().SetTimeScale(0);
    // Six seconds and a bit of frames at 10 a second, the game paused.
    for (int i = 0; i < 66; ++i)
        scene.Tick(0.1f);
    EXPECT_EQ(m.QualityIndex(), 1);
}

TEST_F(PerformanceManagerTest, AHeadlessHostKeepsTheScenesStep) {
    Engine::SceneObject* o = scene.CreateObject("Quality", nullptr, false);
    auto* m = o->AddComponent<PerformanceManager>();
    m->def = Engine::AssetRef<Wavecity::QualityLevelsDef>(&def);
    m->applyTimeStep = false;
    scene.GetTime().SetFixedDeltaTime(1.0f / 60);
    o->SetActive(true);
    m->ForceQuality(0);
    EXPECT_EQ(m->QualityIndex(), 0);
    EXPECT_EQ(scene.GetTime().FixedDeltaTime(), 1.0f / 60);
}

TEST(QualityLevelsData, TheDesktopLevelsRiseToTheGamesOwnStep) {
    Engine::AssetDatabase assets(TestSupport::DataDir());
    assets.AssetTypes().Register<Wavecity::QualityLevelsDef>();
    const auto& def = assets.Get<Wavecity::QualityLevelsDef>("quality/desktop");
    ASSERT_GE(def.qualityLevels.size(), 2u);
    // The best level is what the game runs at without automatic quality.
    EXPECT_EQ(def.qualityLevels.back().fixedTimeStep, Engine::Time::kDefaultFixedDeltaTime);
    EXPECT_EQ(def.qualityLevels.back().engineQuality.renderScale, 1);
    for (size_t i = 1; i < def.qualityLevels.size(); ++i) {
        SCOPED_TRACE(def.qualityLevels[i].name);
        const auto &lower = def.qualityLevels[i - 1], &higher = def.qualityLevels[i];
        EXPECT_LE(lower.engineQuality.renderScale, higher.engineQuality.renderScale);
        EXPECT_LE(lower.engineQuality.particleDensity, higher.engineQuality.particleDensity);
        EXPECT_LE(lower.targetFramerate, higher.targetFramerate);
        EXPECT_GE(lower.fixedTimeStep, higher.fixedTimeStep);
    }
    EXPECT_LT(def.criticalFpsThreashold, def.qualityLevels.back().targetFramerate);
}

} // namespace
