// The loading sequence over the game's publisher side: the game loads once the kit is ready and at
// least a second has passed, the bar having grown by steps; a kit that never finishes keeps the
// loading screen with its bar full.
#include "publisher/LoadingController.h"
#include "publisher/services/PublisherFixture.h"

namespace {

using PublisherTest::PublisherFixture;
using Wavecity::LoadingController;

class Loading : public PublisherFixture {
protected:
    void Begin(LocalKitSettingsEdit edit = nullptr) {
        Start("", edit);
        Engine::SceneObject* o = scene.CreateObject("Loading", nullptr, false);
        loading = o->AddComponent<LoadingController>();
        loading->loadGameScene = [this] {
            ++loads;
            loadedAt = scene.GetTime().Now();
            progressAtLoad = loading->LoadingProgress();
        };
        o->SetActive(true);
    }
    LoadingController* loading = nullptr;
    int loads = 0;
    double loadedAt = -1;
    float progressAtLoad = -1;
};

TEST_F(Loading, TheGameLoadsAfterASecondOnceTheKitIsReady) {
    Begin();
    float last = 0;
    int grew = 0;
    for (int frame = 0; frame < 180; ++frame) {
        Frame();
        const float now = loading->LoadingProgress();
        if (now > last + 1e-6f) {
            if (loads == 0) {
                EXPECT_NEAR(now - last, LoadingController::PERCENT_PER_STEP, 1e-5f);
            }
            ++grew;
        }
        last = now;
    }
    EXPECT_EQ(loads, 1);
    EXPECT_GE(loadedAt, LoadingController::MINIMUM_WAIT);
    EXPECT_LT(loadedAt, LoadingController::MINIMUM_WAIT + 0.25);
    EXPECT_EQ(progressAtLoad, 1.0f);
    EXPECT_GE(grew, 9);
    EXPECT_EQ(Events("ab_test_initialization").size(), 1u); // started once loaded
}

TEST_F(Loading, AKitThatNeverFinishesKeepsTheLoadingScreen) {
    Begin([](Wavecity::LocalKitSettings& s) { s.initializationFrames = 1 << 30; });
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(loads, 0);
    EXPECT_GT(loading->LoadingProgress(), 1.0f - 1e-5f);
    EXPECT_LE(loading->LoadingProgress(),
              1.0f + LoadingController::PERCENT_PER_STEP + 1e-5f); // stops growing
    EXPECT_TRUE(Events("ab_test_initialization").empty());
}

} // namespace
