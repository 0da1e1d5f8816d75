// The bot plays the first world of the game's own data headless, through the same scene the game
// builds (run objects, feature switches, the local publisher kit, the interface), with a fixed seed:
// it must bring the run to a victory or a game over within bounded simulated time, and the report
// of the run must hold what was played.
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "publisher/PublisherSceneBuilder.h"
#include "run/CoreController.h"
#include "run/GameSceneBuilder.h"
#include "support/TestData.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/random/EngineRandom.h"
#include "toolkit/random/Random.h"
#include "ui/autoplay/Autoplay.h"
#include "ui/autoplay/AutoplayBot.h"
#include "ui/hud/Hud.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Wavecity;

struct PlayedRun {
    RunReport report;
    bool ended = false;
    double simSeconds = 0;
    int32_t itemsChosen = 0;
    int32_t specialReleases = 0;
    // Level-ups not rewarded yet: gems the victory's magnet brings in after the last fight.
    int32_t rewardsPending = 0;
};

PlayedRun PlayFirstWorld(int32_t seed, double maxSeconds) {
    // As the headless game does: even the generators the game leaves unseeded start from the seed.
    Toolkit::Random::MakeUnseededReproducible(uint64_t(seed));
    Toolkit::EngineRandom::Reseed(seed);
    const std::filesystem::path data = TestSupport::DataDir();
    // Before the world: the scene's interface reads them until the scene is gone.
    Engine::InputState input;
    input.SetScreenSize(540, 960);
    Engine::Canvas canvas;
    canvas.SetScreenSize(540, 960);
    GameTest::GameWorld world(data);
    world.features =
        Toolkit::ABFeaturesDef::LoadFile(data / "features" / "defaults.json", "features/defaults.json");
    world.SwitchFeatures();
    LocalKitSettings kit = LocalKitSettings::Load(LocalKitSettings::DefaultFile(data));
    kit.interactive = false; // headless: every video ends at once
    BuildPublisherServices(world.scene, nullptr, kit);
    world.scene.CreateObject("Interface");
    world.BuildRun(GameSceneBuilder::DefaultCoreDef, GameSceneBuilder::DefaultAmbiances);
    Engine::Scene& scene = world.scene;

    HudOptions options;
    options.input = &input;
    options.level = 1;
    options.seed = seed;
    options.routePointer = true;
    HudObjects hud;
    {
        Engine::LogCapture log;
        hud = AddHud(scene, canvas, world.db.get(), options);
        EXPECT_FALSE(log.Contains("tuning could not be loaded")) << "the interface's template loads";
    }
    AutoplayBot* bot = AddAutoplay(scene, hud, input);

    PlayedRun out;
    const double dt = 1.0 / 60;
    while (out.simSeconds < maxSeconds) {
        input.BeginFrame();
        scene.Tick(float(dt));
        out.simSeconds += dt;
        if (RunHasEnded(hud)) {
            out.ended = true;
            break;
        }
    }
    out.report = ReadRunReport(hud);
    out.itemsChosen = bot->itemsChosen;
    out.specialReleases = bot->specialReleases;
    out.rewardsPending = hud.core->GetLevelRewardsPending();
    return out;
}

// Seeds whose levels once shut the character out between two sections (the run never ended), and
// the seed the bot has always won with.
class AutoplayRunSeeds : public ::testing::TestWithParam<int32_t> {};

TEST_P(AutoplayRunSeeds, TheBotWinsTheFirstWorld) {
    const int32_t seed = GetParam();
    const PlayedRun run = PlayFirstWorld(seed, 20 * 60);
    const RunReport& r = run.report;
    SCOPED_TRACE(r.ToJson().dump());
    ASSERT_TRUE(run.ended) << "no end after " << run.simSeconds << " s";
    EXPECT_EQ(r.state, "GS_WON");
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.seed, seed);
    EXPECT_EQ(r.sectionsCleared, 4);
    EXPECT_GT(r.kills, 0);
    EXPECT_EQ(r.score, r.kills);
    EXPECT_GE(r.playerLevel, 2) << "experience was collected";
    EXPECT_EQ(run.itemsChosen + run.rewardsPending, r.playerLevel - 1)
        << "every level-up during play was answered";
    EXPECT_LE(run.rewardsPending, 1);
    EXPECT_GT(r.enemiesAliveMax, 0);
    EXPECT_GT(run.specialReleases, 0) << "kills charged the special attack, which the bot released";
    std::printf("%s items=%d specials=%d seconds=%.0f\n", r.ToJson().dump().c_str(), run.itemsChosen,
                run.specialReleases, run.simSeconds);
}

INSTANTIATE_TEST_SUITE_P(FirstWorld, AutoplayRunSeeds, ::testing::Values(4242, 3, 6, 9, 10));

} // namespace
