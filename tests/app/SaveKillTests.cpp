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
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Wavecity;
namespace fs = std::filesystem;

// City coins are spent on the cities: what they are worth is the cities completed, then the coins
// held and paid into the open cities' buildings, compared in that order.
struct Progress {
    int64_t coins = 0, citiesCompleted = 0, cityCoinsAndPaid = 0, playerLevel = 0, bestScore = 0;
    std::pair<int64_t, int64_t> CityWorth() const { return {citiesCompleted, cityCoinsAndPaid}; }
    // What coins bought: the meta item levels summed, and the definitions owned of every kind.
    int64_t metaLevels = 0, owned = 0;
};

template <typename Collection>
int64_t OwnedIn(const Collection& c) {
    int64_t n = 0;
    for (const auto& entry : c.customizablesList)
        n += entry.unlocked ? 1 : 0;
    return n;
}

Progress Of(const SavedData& d) {
    Progress p{d.inventory.GetCount(SavedDataTUType::CURRENCY), 0,
               d.inventory.GetCount(SavedDataTUType::CITY_CURRENCY),
               d.inventory.GetCount(SavedDataTUType::LEVEL_IDX),
               d.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT)};
    for (const CityData& city : d.cityData.cities) {
        p.citiesCompleted += city.completed ? 1 : 0;
        for (const BuildingData& b : city.buildings)
            p.cityCoinsAndPaid += b.paid;
    }
    for (const MetaItemSavedData& item : d.metaItems.items)
        p.metaLevels += item.level;
    p.owned =
        OwnedIn(d.playerSkins) + OwnedIn(d.petsData) + OwnedIn(d.weaponsData) + OwnedIn(d.specialAttacksData);
    return p;
}

// Starts a campaign on `folder`; none when it could not be started.
std::optional<pid_t> Start(const fs::path& folder, int32_t seed) {
    const std::string data = TestSupport::DataDir().string(), save = folder.string(),
                      seedText = std::to_string(seed);
    pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::execl(WAVECITY_GAME_EXECUTABLE, WAVECITY_GAME_EXECUTABLE, "--headless", "--autoplay", "--runs",
                "1000", "--seed", seedText.c_str(), "--data", data.c_str(), "--save-dir", save.c_str(),
                "--log-level", "none", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Kills it; true when it was still running (it did not end by itself, which would mean a failure).
bool Kill(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(SaveUnderKill, EveryKillLeavesAReadableSaveThatNeverGoesBack) {
    TestSupport::TempDir folder;
    const fs::path file = folder.Path() / "save.json";
    // How long a start takes on this machine (sanitizer builds are slower): until the first save.
    const auto begin = std::chrono::steady_clock::now();
    std::optional<pid_t> first = Start(folder.Path(), 1);
    ASSERT_TRUE(first);
    while (!Engine::Files::Occupied(file) &&
           std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto startUp = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(Kill(*first));
    ASSERT_TRUE(Engine::Files::Occupied(file)) << "the game never saved";

    Toolkit::Random random(20270102);
    Progress last;
    int progressed = 0;
    for (int kill = 0; kill < 25; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::optional<pid_t> child = Start(folder.Path(), kill + 2);
        ASSERT_TRUE(child);
        std::this_thread::sleep_for(startUp + std::chrono::milliseconds(random.Next(0, 250)));
        ASSERT_TRUE(Kill(*child));
        for (const auto& e : fs::directory_iterator(folder.Path()))
            ASSERT_EQ(e.path().filename().string().find("save.json.unreadable"), std::string::npos)
                << "a save was set aside: " << e.path();
        const Engine::Files::ReadResult read = Engine::Files::Read(file);
        ASSERT_TRUE(read.Ok()) << read.reason;
        SavedData data;
        ASSERT_NO_THROW(data = SavedDataFromText(read.text));
        const Progress now = Of(data);
        // The bot spends between runs: coins go down only when something was bought with them.
        EXPECT_GE(now.metaLevels, last.metaLevels);
        EXPECT_GE(now.owned, last.owned);
        if (now.metaLevels == last.metaLevels && now.owned == last.owned) {
            EXPECT_GE(now.coins, last.coins);
        }
        EXPECT_GE(now.CityWorth(), last.CityWorth());
        EXPECT_GE(now.playerLevel, last.playerLevel);
        EXPECT_GE(now.bestScore, last.bestScore);
        if (now.coins > last.coins || now.metaLevels > last.metaLevels || now.owned > last.owned)
            ++progressed;
        last = now;
    }
    // The campaigns did save between kills: the test saw progress, not one untouched file. How many
    // kills land after a new save depends on how fast the machine plays, so only "some" is asked.
    EXPECT_GT(progressed, 0);
}

} // namespace
