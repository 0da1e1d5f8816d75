// The character's definition: the experience curve, its authoring text, and the load-time checks of
// character templates.
#include "gamecore/defs/PlayerDef.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "player/PlayerTypes.h"
#include "player/progress/ProgressTypes.h"
#include "stats/StatNamesDef.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "weapons/WeaponsTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

// Every component type a shipped character template may use.
void RegisterAll(Engine::AssetDatabase& db) {
    // Registration comes before the first template is read, because a component's "type" string
    // has to be known to the database by then.
    GameTest::RegisterGameTypes(db);
}

// Builds a definition with just the two fields the curve depends on; the table is taken by value
// so that it can be moved in.
Wavecity::PlayerDef Curve(std::vector<int32_t> table, float mult) {
    Wavecity::PlayerDef def;
    def.levelUpXpArray = std::move(table);
    def.levelUpPostMult = mult;
    return def;
}

// Levels count from 0. Inside the table the entry is read directly; beyond it the last entry is
// multiplied once per extra level, so {10, 20} with 1.5 gives 20 * 1.5 * 1.5 = 45 at level 3.
TEST(PlayerDefTest, TheCurveFollowsTheTableThenGrowsGeometrically) {
    struct Case {
        std::vector<int32_t> table;
        float mult;
        int32_t level;
        int32_t xp;
    };
    // The two half cases work as a pair: rounding halves up would turn 22.5 into 23, and
    // truncating would turn 7.5 into 7.
    const std::vector<Case> cases = {
        {{10, 20}, 1.5f, 0, 10},  {{10, 20}, 1.5f, 1, 20}, {{10, 20}, 1.5f, 2, 30},
        {{10, 20}, 1.5f, 3, 45},  {{15}, 1.5f, 1, 22}, // 22.5 rounds to even
        {{5}, 1.5f, 1, 8},                             // 7.5 rounds to even
        {{10}, 1.0f, 50, 10},                          // a factor of 1 keeps the last entry
        {{10, 20}, 1.5f, -1, 10},                      // no level below the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        EXPECT_EQ(Curve(c.table, c.mult).GetlevelMaxXp(c.level), c.xp);
    }
}

TEST(PlayerDefTest, FarPastTheTableTheRequirementSaturates) {
    const Wavecity::PlayerDef def = Curve({1000}, 1.5f);
    const int32_t max = std::numeric_limits<int32_t>::max();
    // Starting from 0 makes a negative first result fail as well.
    int32_t previous = 0;
    for (int32_t level = 1; level < 200; ++level) {
        const int32_t xp = def.GetlevelMaxXp(level);
        ASSERT_GE(xp, previous) << "level " << level; // never wraps to a negative count
        previous = xp;
    }
    // 1000 * 1.5^60 is about 3.7e13, far above the 32-bit limit of 2147483647, which this curve
    // first passes at level 36.
    EXPECT_EQ(def.GetlevelMaxXp(60), max);
    // A power with this exponent overflows floating point too, and the answer must still be the
    // limit.
    EXPECT_EQ(def.GetlevelMaxXp(std::numeric_limits<int32_t>::max()), max);
    // Level 20 needs about 3.3 million, so the cap must not set in early.
    EXPECT_LT(def.GetlevelMaxXp(20), max);
}

// The sum includes the asked level itself: level 0 gives 10, and level 3 gives 10 + 20 + 30 + 45 =
// 105.
TEST(PlayerDefTest, CumulativeSumsTheLevels) {
    const Wavecity::PlayerDef def = Curve({10, 20}, 1.5f);
    EXPECT_EQ(def.GetCumulativeMaxXp(0), 10);
    EXPECT_EQ(def.GetCumulativeMaxXp(3), 105);
    // Sums of saturated requirements stay exact in 64 bits.
    EXPECT_EQ(Curve({2000000000}, 2).GetCumulativeMaxXp(2), 2000000000ll + 2ll * 2147483647ll);
}

// The parse is all or nothing: a good text replaces the whole table, while one bad line leaves the
// old table untouched and logs an error.
TEST(PlayerDefTest, CopyLevelsFromAreaParsesOneNumberPerLine) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int32_t> table;
    };
    // Line feeds, carriage returns and pairs of both end a line, and blank lines and surrounding
    // spaces are skipped. An empty text is valid and empties the table. A word, a fraction or a
    // number beyond 32 bits fails the whole text.
    const std::vector<Case> cases = {
        {"5\n10\r\n20\r40", true, {5, 10, 20, 40}},
        {"\n\n 7 \n\r\n8\n", true, {7, 8}},
        {"", true, {}},
        {"5\nten\n20", false, {1, 2}},
        {"5\n2.5", false, {1, 2}},
        {"99999999999", false, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting table {1, 2} differs from the successful results, so a parse that reports
        // success without storing anything is noticed.
        Wavecity::PlayerDef def = Curve({1, 2}, 1);
        def.xpLevelPastValue = c.text;
        // A capture per case keeps an earlier case's error from counting here.
        Engine::LogCapture log;
        EXPECT_EQ(def.CopyLevelsFromArea(), c.ok);
        EXPECT_EQ(def.levelUpXpArray, c.table);
        EXPECT_EQ(
            log.Contains("Failed to parse text. Try again (one number per line)", Engine::LogLevel::Error),
            !c.ok);
    }
}

// Both listings use the same line format, so level 3 tells them apart: 45 for the level alone, 105
// for the sum. Together they log 200 lines.
TEST(PlayerDefTest, TheListingsLogOneLinePerLevel) {
    const Wavecity::PlayerDef def = Curve({10, 20}, 1.5f);
    Engine::LogCapture log;
    def.LogLevels();
    EXPECT_TRUE(log.Contains("Lvl 3 => xpMax = 45"));
    def.LogCumulativeLevels();
    EXPECT_TRUE(log.Contains("Lvl 3 => xpMax = 105"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Info), 200u);
}

// ---------------------------------------------------------------------------------------------------
class PlayerTemplateCheckTest : public ::testing::Test {
protected:
    // Writes the hero template with the two arguments spliced in as raw JSON, so a non-empty
    // fragment must begin with a comma. The health text goes into the Damageable, the player text
    // into the Player.
    void Load(const std::string& player, const std::string& health) {
        dir.Write("templates/hero.json", R"({ "name": "Hero", "components": [
            { "type": "StatsProvider" },
            { "type": "Damageable", "initHp": 5)" +
                                             health + R"( },
            { "type": "Player", "damageable": ".")" +
                                             player + R"( } ],
          "children": [ { "name": "Hp", "components": [ { "type": "UpgradableStat", "stat": "Hp" } ] } ] })");
    }
    // Loads a definition that names the hero as its prefab and returns the error text, or an empty
    // string on success. Load must run first, since the hero file is not written here.
    std::string LoadError(const std::string& defFields) {
        dir.Write("defs/player.json", R"({ "type": "PlayerDef", "prefab": "hero")" + defFields + "}");
        // Opening a new database per call makes it read the files just written instead of a
        // template kept from the case before.
        Engine::AssetDatabase db(dir.Path());
        GameTest::RegisterGameTypes(db);
        try {
            // The result is dropped because loading alone runs the checks.
            db.Get<Wavecity::PlayerDef>("player");
        } catch (const Engine::AssetError& e) {
            return e.what();
        }
        return {};
    }
    GameTest::TempDir dir;
};

TEST_F(PlayerTemplateCheckTest, RejectsMissingOverridesAndAHealthDestroyedAtDeath) {
    const std::string hp = R"(, "hpStat": { "defaultValue": 5, "statOverride": "Hp" })";
    const std::string heal = R"(, "healStat": { "statOverride": "Hp" })";
    const std::string kept = R"(, "destroyAtDeath": false)";
    struct Case {
        std::string player, health, defFields, error;
    };
    // The first row is complete and must load; the others each lack one thing. An empty health
    // text leaves destroyAtDeath unset, which is refused as well, so a template has to turn it off
    // explicitly.
    const std::vector<Case> cases = {
        {hp + heal, kept, R"(, "levelUpXpArray": [10])", ""},
        {heal, kept, R"(, "levelUpXpArray": [10])", "Player.hpStat needs a statOverride"},
        {hp, kept, R"(, "levelUpXpArray": [10])", "Player.healStat needs a statOverride"},
        {hp + heal, "", R"(, "levelUpXpArray": [10])", "must not destroy at death"},
        {hp + heal, kept, "", "levelUpXpArray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player + c.health + c.defFields);
        Load(c.player, c.health);
        Engine::LogCapture log; // the unknown field of the stat reader is only a warning
        const std::string error = LoadError(c.defFields);
        // An expected error is searched for as a part of the message, so its surrounding wording
        // may change.
        if (c.error.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Every character template the game ships carries what the run relies on.
TEST(PlayerDataTest, TheShippedCharacterTemplatesPassTheChecks) {
    // The database is handed a plain pointer to the physics world, which is declared first and
    // therefore destroyed last.
    auto physics = Engine::PhysicsWorld::Load(TestSupport::DataDir() / "physics" / "layers.json");
    Engine::AssetDatabase db(TestSupport::DataDir());
    db.SetLayerNames(physics.get());
    RegisterAll(db);
    const std::filesystem::path skins = TestSupport::DataDir() / "templates" / "player";
    // Iterating a missing directory would throw, so the test stops here with a clear failure
    // instead.
    ASSERT_TRUE(std::filesystem::is_directory(skins));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(skins)) {
        if (entry.path().extension() != ".json") continue;
        // A template's id is its path below the templates folder without the extension, so
        // hero.json would become "player/hero".
        const std::string id = "player/" + entry.path().stem().string();
        SCOPED_TRACE(id);
        // Calling the check directly also covers skins that no definition names as its prefab.
        EXPECT_EQ(Wavecity::CheckPlayerTemplate(db.GetTemplate(id)), "");
        ++count;
    }
    // Keeps the loop from passing on an empty or nearly empty folder.
    EXPECT_GE(count, 3);
    const Wavecity::PlayerDef& def = db.Get<Wavecity::PlayerDef>("player/player");
    EXPECT_TRUE(def.prefab);
    EXPECT_FALSE(def.levelUpXpArray.empty());
    // The authoring text and the table say the same.
    Wavecity::PlayerDef copy = def;
    // Parsing overwrites the table, so it runs on a copy and the loaded definition stays as the
    // reference.
    EXPECT_TRUE(copy.CopyLevelsFromArea());
    EXPECT_EQ(copy.levelUpXpArray, def.levelUpXpArray);
}

// Stats match by exact name, so a misspelt name reads 0 without a word. Every name that the data
// uses (item base values and upgrades, stat readers in templates) must be a listed one.
TEST(PlayerDataTest, EveryAuthoredStatNameIsAListedOne) {
    // The database supplies just the list of valid names; the files below are read as raw JSON,
    // whether or not a definition refers to them.
    Engine::AssetDatabase db(TestSupport::DataDir());
    GameTest::RegisterGameTypes(db);
    const Wavecity::StatNamesDef& names = db.Get<Wavecity::StatNamesDef>("player/stat_names");
    ASSERT_FALSE(names.stats.empty());
    // Unknown names are collected and reported together, so one run shows them all.
    std::vector<std::string> unknown;
    auto check = [&](const nlohmann::json& name, const std::filesystem::path& file) {
        if (name.is_string() && !names.Contains(name.get<std::string>()))
            unknown.push_back(file.filename().string() + ": " + name.get<std::string>());
    };
    // Walks any JSON tree: stat lists of items and stat readers of templates.
    std::function<void(const nlohmann::json&, const std::filesystem::path&)> walk =
        [&](const nlohmann::json& node, const std::filesystem::path& file) {
            if (node.is_array()) {
                for (const auto& child : node)
                    walk(child, file);
                return;
            }
            if (!node.is_object()) return;
            // Inside these lists "type" holds a stat name such as "Damages", not a component type.
            for (const char* list : {"selfBaseStats", "upgrades"})
                if (auto it = node.find(list); it != node.end() && it->is_array())
                    for (const auto& stat : *it)
                        if (stat.is_object() && stat.contains("type")) check(stat["type"], file);
            if (node.value("type", "") == "UpgradableStat" && node.contains("stat"))
                check(node["stat"], file);
            // Descending into the members reaches nested lists, such as the upgrades inside an
            // item's levels.
            for (const auto& [key, child] : node.items())
                walk(child, file);
        };
    int files = 0;
    for (const char* folder : {"defs", "templates"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(TestSupport::DataDir() / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // With exceptions turned off, malformed text gives a discarded value, which is neither
            // array nor object, so the walk returns at once.
            walk(nlohmann::json::parse(in, nullptr, false), entry.path());
            ++files;
        }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

} // namespace
