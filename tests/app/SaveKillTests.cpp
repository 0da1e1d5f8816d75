// The game killed at any moment never loses its save: a campaign of the bot, which saves on every
// coin caught, is stopped with SIGKILL at random moments, again and again on one save folder. After
// every kill the save reads as it is (nothing is ever set aside), and the progress it holds never goes
// back from one kill to the next.
#include "engine/platform/Files.h"
#include "meta/SavedData.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "toolkit/random/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Wavecity;
namespace fs = std::filesystem;

struct Progress {
    int64_t coins = 0, cityCoins = 0, playerLevel = 0, bestScore = 0;
};

Progress Of(const SavedData& d) {
    return {d.inventory.GetCount(SavedDataTUType::CURRENCY),
            d.inventory.GetCount(SavedDataTUType::CITY_CURRENCY),
            d.inventory.GetCount(SavedDataTUType::LEVEL_IDX),
            d.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT)};
}

// Starts a campaign on `folder` and kills it after `milliseconds`; false when it could not be started.
bool RunAndKill(const fs::path& folder, int32_t seed, int milliseconds) {
    const std::string data = TestSupport::DataDir().string(), save = folder.string(),
                      seedText = std::to_string(seed);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::execl(WAVECITY_GAME_EXECUTABLE, WAVECITY_GAME_EXECUTABLE, "--headless", "--autoplay", "--runs",
                "1000", "--seed", seedText.c_str(), "--data", data.c_str(), "--save-dir", save.c_str(),
                "--log-level", "none", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Killed, not ended by itself before its time (which would mean it failed to start).
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(SaveUnderKill, EveryKillLeavesAReadableSaveThatNeverGoesBack) {
    TestSupport::TempDir folder;
    Toolkit::Random random(20270102);
    Progress last;
    int writtenKills = 0;
    for (int kill = 0; kill < 25; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        ASSERT_TRUE(RunAndKill(folder.Path(), kill + 1, random.Next(30, 250)));
        for (const auto& e : fs::directory_iterator(folder.Path()))
            ASSERT_EQ(e.path().filename().string().find("save.json.unreadable"), std::string::npos)
                << "a save was set aside: " << e.path();
        const Engine::Files::ReadResult read = Engine::Files::Read(folder.Path() / "save.json");
        if (read.status == Engine::Files::ReadStatus::Missing && kill == 0)
            continue; // killed before any save
        ASSERT_TRUE(read.Ok()) << read.reason;
        SavedData data;
        ASSERT_NO_THROW(data = SavedDataFromText(read.text));
        const Progress now = Of(data);
        EXPECT_GE(now.coins, last.coins);
        EXPECT_GE(now.cityCoins, last.cityCoins);
        EXPECT_GE(now.playerLevel, last.playerLevel);
        EXPECT_GE(now.bestScore, last.bestScore);
        if (now.coins > last.coins) ++writtenKills;
        last = now;
    }
    // The campaign did save between kills: the test saw progress, not one untouched file.
    EXPECT_GT(writtenKills, 5);
}

} // namespace
