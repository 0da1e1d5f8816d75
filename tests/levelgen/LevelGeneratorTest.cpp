/*
 * Checks how a level's list of sections is put together, and then whether the game's own data
 * gives that process enough to work with. The fixture writes section templates and a one-level
 * progression to a temporary folder; GenerateLevel gets the core definition, a seeded generator,
 * optional forced and avoided lists and a flag for the designed layout. Tests compare section ids
 * or difficulties, and compare generators to see how much was drawn. The GameProgression tests at
 * the end use no fixture: they read the shipped JSON files directly.
 */
#include "support/GameWorld.h"
#include "support/TestData.h"

#include "engine/core/Log.h"
#include "gamecore/CoreDef.h"
#include "levelgen/LevelGenerator.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <map>
#include <set>

namespace {

using namespace Wavecity;

// Sections named after their difficulty: d1a and d1b are difficulty 1, d2 difficulty 2, e1 an endless
// one of difficulty 1.
class LevelGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Difficulty 5 is drawn by no pool in these tests and "forced" stands in neither section
        // list, so it can only turn up through a forced list. The floors are a single start cell,
        // as only ids and difficulties matter here.
        for (auto [name, diff] : std::initializer_list<std::pair<const char*, int>>{
                 {"init", 0}, {"final", 0}, {"d1a", 1}, {"d1b", 1}, {"d2", 2}, {"e1", 1}, {"forced", 5}})
            dir.Write(std::string("templates/sections/") + name + ".json",
                      GameTest::SectionTemplate(name, diff, R"("S")"));
    }

    // A core definition over one level of `stages` stages; `levelFields` adds fields to the level.
    const CoreDef& Load(int stages, bool initial, bool final, std::string_view levelFields = "") {
        // Builds the stage array as text, with a comma before each entry but the first: two stages
        // give {...},{...}.
        std::string stageList;
        for (int i = 0; i < stages; ++i)
            stageList += std::string(i ? "," : "") + R"({ "aiKillCount": 1 })";
        std::string prog = R"({ "type": "ProgressionDef",
            "sectionsDesigned": ["sections/d1a", "sections/d1b", "sections/d2"], "sections": ["sections/e1"],)";
        // Each optional field ends with its own comma, because "levels" always follows. The text
        // in levelFields comes after the stage array instead, so it has to begin with a comma.
        if (initial) prog += R"("initialSection": "sections/init",)";
        if (final) prog += R"("finalSection": "sections/final",)";
        prog += R"("levels": [ { "stages": [)" + stageList + "]" + std::string(levelFields) + "} ] }";
        dir.Write("defs/prog.json", prog);
        dir.Write("defs/core.json", R"({ "type": "CoreDef", "progression": "prog" })");
        // Replaces the database of an earlier Load. Definitions and section references taken from
        // the old one must not be used afterwards, so a test that loads twice works only with the
        // newer result.
        db = std::make_unique<Engine::AssetDatabase>(dir.Path());
        GameTest::RegisterGameTypes(*db);
        return db->Get<CoreDef>("core");
    }

    std::vector<std::string> Names(const LevelGenerator::SectionList& list) const {
        std::vector<std::string> out;
        for (const auto& s : list)
            out.push_back(s ? s->Id() : "<none>");
        return out;
    }

    GameTest::TempDir dir;
    std::unique_ptr<Engine::AssetDatabase> db;
};

TEST_F(LevelGeneratorTest, OneSectionPerStageCountingInitialAndFinal) {
    // The four stages include the initial and the final section, which leaves 4 - 2 = 2 positions
    // to draw.
    const CoreDef& core = Load(4, true, true, R"(, "randomDiffPool": [ { "element": 1, "weight": 1 } ])");
    Toolkit::Random random(7);
    const auto level = LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, true);
    ASSERT_EQ(level.size(), 4u);
    EXPECT_EQ(level.front()->Id(), "sections/init");
    EXPECT_EQ(level.back()->Id(), "sections/final");
    // Both difficulty-1 sections, without repeat while the difficulty lasts.
    const auto names = Names(level);
    // Two draws of difficulty 1 from a pool of two sections must give both of them. Their order
    // depends on the seed, so it is left open.
    EXPECT_THAT(std::vector<std::string>(names.begin() + 1, names.end() - 1),
                ::testing::UnorderedElementsAre("sections/d1a", "sections/d1b"));
}

// Forced sections replace the drawn part whatever the number of stages: one forced section in a
// level of four stages gives three entries, the initial and final ones included.
TEST_F(LevelGeneratorTest, ForcedListsDrawNothing) {
    const CoreDef& core = Load(4, true, true, R"(, "randomDiffPool": [ { "element": 1, "weight": 1 } ])");
    Toolkit::Random random(3);
    // A copy taken before the call. If it still equals the generator afterwards, the forced path
    // took no random number, and later draws of the run are not shifted.
    const Toolkit::Random before = random;
    const LevelGenerator::SectionList forced = {db->TemplateOf("sections/forced")};
    EXPECT_THAT(Names(LevelGenerator::GenerateLevel(core, 0, random, &forced, nullptr, true)),
                ::testing::ElementsAre("sections/init", "sections/forced", "sections/final"));
    EXPECT_EQ(random, before);

    const CoreDef& withForcedLevel =
        Load(3, false, false, R"(, "forcedSections": ["sections/d2", "sections/forced"])");
    // With no list passed in, the level's own forcedSections take over, in their given order.
    // Three stages and two forced sections give two entries.
    EXPECT_THAT(Names(LevelGenerator::GenerateLevel(withForcedLevel, 0, random, nullptr, nullptr, true)),
                ::testing::ElementsAre("sections/d2", "sections/forced"));
    EXPECT_EQ(random, before);
}

TEST_F(LevelGeneratorTest, AlternativePoolServesOddPositions) {
    const CoreDef& core = Load(4, false, false,
                               R"(, "randomDiffPool": [ { "element": 2, "weight": 1 } ],
                                  "randomDiffPoolAlt": [ { "element": 1, "weight": 1 } ])");
    Toolkit::Random random(11);
    const auto level = LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, true);
    ASSERT_EQ(level.size(), 4u);
    for (size_t i = 0; i < level.size(); ++i)
        EXPECT_EQ(LevelGenerator::DifficultyOf(level[i]), i % 2 == 1 ? 1 : 2) << "position " << i;

    // Without an alternative pool the odd positions use the main pool too.
    const CoreDef& mainOnly =
        Load(3, false, false, R"(, "randomDiffPool": [ { "element": 2, "weight": 1 } ])");
    for (const auto& s : LevelGenerator::GenerateLevel(mainOnly, 0, random, nullptr, nullptr, true))
        EXPECT_EQ(LevelGenerator::DifficultyOf(s), 2);
}

TEST_F(LevelGeneratorTest, ExhaustedDifficultyRefillsFromTheProgression) {
    // d2 is the only designed section of difficulty 2. The first stage uses it up, so the second
    // and third can be filled only by putting it back, and that step is logged.
    const CoreDef& core = Load(3, false, false, R"(, "randomDiffPool": [ { "element": 2, "weight": 1 } ])");
    Engine::LogCapture log;
    Toolkit::Random random(5);
    EXPECT_THAT(Names(LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, true)),
                ::testing::ElementsAre("sections/d2", "sections/d2", "sections/d2"));
    EXPECT_TRUE(log.Contains("No more section with diff 2"));
}

TEST_F(LevelGeneratorTest, UnknownDifficultyFallsBackToAnySection) {
    // No section has difficulty 9. The level must still come out with a real section for each of
    // the two stages, and the warning names both the difficulty and the level index.
    const CoreDef& core = Load(2, false, false, R"(, "randomDiffPool": [ { "element": 9, "weight": 1 } ])");
    Engine::LogCapture log;
    Toolkit::Random random(5);
    const auto level = LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, true);
    ASSERT_EQ(level.size(), 2u);
    for (const auto& s : level)
        EXPECT_TRUE(s);
    EXPECT_TRUE(log.Contains(
        "No section with difficulty 9 found, referenced in level 0. Will use random other difficulty",
        Engine::LogLevel::Warning));
}

TEST_F(LevelGeneratorTest, LayoutPicksThePoolAndAvoidedSectionsLeaveIt) {
    const CoreDef& core = Load(2, false, false, R"(, "randomDiffPool": [ { "element": 1, "weight": 1 } ])");
    Toolkit::Random random(1);
    // With the last argument false the draw uses "sections" and not "sectionsDesigned". e1 is the
    // only entry there, so it serves both stages.
    EXPECT_THAT(Names(LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, false)),
                ::testing::Each(std::string("sections/e1")));
    const LevelGenerator::SectionList avoid = {db->TemplateOf("sections/d1a")};
    // With d1a avoided, the first draw can only give d1b; the second refills difficulty 1.
    const auto level = LevelGenerator::GenerateLevel(core, 0, random, nullptr, &avoid, true);
    // Only the first entry is checked, since the refill decides what can come second.
    EXPECT_EQ(level[0]->Id(), "sections/d1b");
}

TEST(LevelGeneratorEmpty, AnEmptyPoolGivesNoSectionInsteadOfFailing) {
    // Built in memory without a database. The core definition only refers to the progression,
    // which is declared first so that it outlives that reference.
    ProgressionDef progression;
    progression.levels.resize(1);
    progression.levels[0].stages.resize(2);
    progression.levels[0].randomDiffPool = {{1, 1}};
    CoreDef core;
    core.progression = Engine::AssetRef<ProgressionDef>(&progression);
    Engine::LogCapture log;
    Toolkit::Random random(1);
    const auto level = LevelGenerator::GenerateLevel(core, 0, random, nullptr, nullptr, true);
    // The list keeps one entry per stage even when there is nothing to choose from; the entries
    // are empty references, so a caller has to test them before use.
    ASSERT_EQ(level.size(), 2u);
    EXPECT_FALSE(level[0]);
    EXPECT_FALSE(level[1]);
    EXPECT_TRUE(log.Contains("Will use random other difficulty", Engine::LogLevel::Warning));
}

TEST_F(LevelGeneratorTest, SameSeedSameLevel) {
    // Six stages with both ends fixed leave four drawn positions, enough room for seeds to differ.
    const CoreDef& core =
        Load(6, true, true,
             R"(, "randomDiffPool": [ { "element": 1, "weight": 2 }, { "element": 2, "weight": 1 } ])");
    std::map<std::vector<std::string>, int> seen;
    for (int seed = 0; seed < 40; ++seed) {
        Toolkit::Random a(seed), b(seed);
        const auto first = Names(LevelGenerator::GenerateLevel(core, 0, a, nullptr, nullptr, true));
        EXPECT_EQ(first, Names(LevelGenerator::GenerateLevel(core, 0, b, nullptr, nullptr, true)));
        // Equal lists alone could hide an extra draw. Equal generators show that both runs also
        // used up the same amount of random numbers.
        EXPECT_EQ(a, b);
        seen[first]++;
    }
    EXPECT_GT(seen.size(), 3u) << "different seeds give different levels";
}

// The game's own progression: every difficulty a world can draw has sections of its own, in the
// designed layout and in endless mode, so no stage falls back to a section of another world.
TEST(GameProgression, EveryDifficultyAWorldDrawsHasSectionsInBothLayouts) {
    const std::filesystem::path data = TestSupport::DataDir();
    // A file that can't be opened makes the parser throw, so a progression entry without a
    // template fails the test and is not skipped.
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json progression = read(data / "defs/levels/progression.json");
    ASSERT_FALSE(progression.at("levels").empty());
    for (const char* layout : {"sectionsDesigned", "sections"}) {
        // Collects the difficulty of each Section component found on the root of the layout's
        // templates. A section without the field counts as difficulty 0.
        std::multiset<int32_t> difficulties;
        for (const nlohmann::json& id : progression.at(layout)) {
            const nlohmann::json section = read(data / "templates" / (id.get<std::string>() + ".json"));
            for (const nlohmann::json& c : section.at("components"))
                if (c.value("type", "") == "Section") difficulties.insert(c.value("difficulty", 0));
        }
        for (size_t i = 0; i < progression.at("levels").size(); ++i) {
            const nlohmann::json& level = progression.at("levels")[i];
            // A level may leave out either pool; a missing one reads as an empty array and adds no
            // check. Weights are not looked at, so an entry with weight 0 needs a section as well.
            for (const char* pool : {"randomDiffPool", "randomDiffPoolAlt"})
                for (const nlohmann::json& e : level.value(pool, nlohmann::json::array())) {
                    const int32_t difficulty = e.at("element").get<int32_t>();
                    SCOPED_TRACE(::testing::Message()
                                 << layout << ", level " << i << ", difficulty " << difficulty);
                    EXPECT_GT(difficulties.count(difficulty), 0u);
                }
        }
    }
}

// Endless grounds are crossed by the enemies that appear around the character: each is one piece,
// every walkable cell reachable from the start without passing a wall.
TEST(GameProgression, EveryEndlessGroundIsOnePiece) {
    const std::filesystem::path data = TestSupport::DataDir();
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json progression = read(data / "defs/levels/progression.json");
    for (const nlohmann::json& id : progression.at("sections")) {
        SCOPED_TRACE(id.get<std::string>());
        const nlohmann::json section = read(data / "templates" / (id.get<std::string>() + ".json"));
        // The layout is taken from a GroundGenerator on a direct child of the section. If no such
        // child is found, rows stays empty and the assertion after the loop stops the test.
        std::vector<std::string> rows;
        for (const nlohmann::json& child : section.at("children"))
            for (const nlohmann::json& c : child.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "GroundGenerator")
                    rows = c.at("layout").get<std::vector<std::string>>();
        ASSERT_FALSE(rows.empty());
        // The range checks come first, so a negative index is never converted to size_t. Each row
        // is measured by its own length, and anything but '.' counts as walkable, the end cell
        // included.
        auto walkable = [&](int r, int col) {
            return r >= 0 && r < int(rows.size()) && col >= 0 && col < int(rows[size_t(r)].size()) &&
                   rows[size_t(r)][size_t(col)] != '.';
        };
        std::set<std::pair<int, int>> seen, cells;
        std::vector<std::pair<int, int>> todo;
        for (int r = 0; r < int(rows.size()); ++r)
            for (int col = 0; col < int(rows[size_t(r)].size()); ++col) {
                if (!walkable(r, col)) continue;
                cells.insert({r, col});
                if (rows[size_t(r)][size_t(col)] == 'S') todo.push_back({r, col});
            }
        ASSERT_EQ(todo.size(), 1u) << "one start";
        while (!todo.empty()) {
            const auto [r, col] = todo.back();
            todo.pop_back();
            // A cell can be pushed by several neighbours before it is visited. The insert fails
            // from the second time on, which also makes the loop end.
            if (!seen.insert({r, col}).second) continue;
            // Only the four sides connect, not the corners.
            for (const auto& [dr, dc] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                if (walkable(r + dr, col + dc)) todo.push_back({r + dr, col + dc});
        }
        // For a single row "S.#" cells would hold (0, 0) and (0, 2) but seen only (0, 0), and the
        // test would fail.
        EXPECT_EQ(seen, cells);
    }
}

} // namespace
