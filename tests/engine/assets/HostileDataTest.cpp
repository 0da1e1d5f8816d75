// Data the game cannot hold or use is refused with the file, the field and the reason, never a crash.
#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFile.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using Engine::AssetError;
using Engine::FieldRule;

// Hands the JSON layer input that is too large, too deep, out of range or cut short, and checks
// the AssetError it throws. Refusal happens at two stages: ParseJsonText rejects a text before any
// record is involved, and JsonFieldReader rejects values while a record's VisitFields hands it the
// fields and their rules. Rows of this type drive both stages, with the name used only to label a
// failure. The records are small structs declared here, so neither files on disk nor an asset
// database are needed.
struct Case {
    const char* name;
    std::string text;
    std::string field;  // expected field path
    std::string detail; // expected part of the reason
};

TEST(HostileJson, RefusedByFieldAndReason) {
    // A double ends near 1.8e308, so 1e400 cannot be held. The size row puts exactly the permitted
    // number of characters between two quotes, which makes the text two bytes too long.
    const std::vector<Case> cases = {
        {"number beyond a double", R"({"levels": [{"bossHp": 1}, {"bossHp": 1e400}]})", "levels[1].bossHp",
         "beyond the range of a double"},
        {"nesting far too deep", std::string(100000, '[') + std::string(100000, ']'), "[0][0][0]",
         "nested deeper than 128"},
        {"file above the size limit", "\"" + std::string(Engine::kMaxJsonFileBytes, 'x') + "\"", "",
         "larger than the 4 MiB"},
        {"cut file", R"({"a": [1, 2)", "", "invalid JSON at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Engine::ParseJsonText(c.text, "f.json");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "f.json");
            // Only the start is compared, because the path of the nesting row runs on for many
            // more levels than its "[0][0][0]". For rows with an empty field this check accepts
            // any path.
            EXPECT_THAT(e.FieldPath(), ::testing::StartsWith(c.field));
            EXPECT_THAT(e.Detail(), ::testing::HasSubstr(c.detail));
            EXPECT_LT(std::string(e.what()).size(), 1000u) << "the message quotes a bounded excerpt";
        }
    }
}

TEST(HostileJson, LongTextsAreQuotedShort) {
    const std::string described = Engine::DescribeJson(nlohmann::json(std::string(5 << 20, 'y')));
    // The text has 5 << 20 = 5242880 characters, so the description has to shorten it and not
    // quote it whole.
    EXPECT_LT(described.size(), 60u);
}

// A record with the kinds of rule the game's definitions declare.
struct Spawning {
    float destroyDist = 60;
    int32_t maxAis = 200;
    float chance = 0;
    std::vector<int32_t> xp{1};
    void VisitFields(Engine::FieldVisitor& v) {
        // Required makes an absent key an error, even though the default of 60 would satisfy the
        // rule.
        v.Field("destroyDist", destroyDist, FieldRule::Above(0).Required());
        v.Field("maxAis", maxAis, FieldRule::Range(1, 5000));
        v.Field("chance", chance, FieldRule::Range(0, 1));
        // A rule on a list applies to its entries one by one: [10, 0] fails at xp[1], not at xp.
        v.Field("xp", xp, FieldRule::Range(1, 1e9));
    }
};

// Sizes that would drive allocation or spawning: a list of a hundred thousand waves or a text of
// megabytes fits in a file but is refused by its field.
TEST(AuthoredSizes, LongListsAndTextsAreRefusedByField) {
    // These fields declare no rules, so the limits of 1024 entries and 4096 for a text come from
    // the reader itself.
    struct Waves {
        std::vector<int32_t> counts;
        std::string title;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("counts", counts);
            v.Field("title", title);
        }
    };
    // Both values are built in memory and not parsed from text: a title of 5 MiB would already be
    // refused by the 4 MiB limit of ParseJsonText and never reach the field check.
    nlohmann::json many = nlohmann::json::object();
    many["counts"] = std::vector<int32_t>(100000, 1);
    nlohmann::json wordy = nlohmann::json::object();
    wordy["title"] = std::string(5 << 20, 'w');
    const std::vector<std::pair<nlohmann::json, Case>> cases = {
        {many, {"a hundred thousand waves", "", "counts", "100000 entries, more than the 1024"}},
        {wordy, {"a text of five megabytes", "", "title", "more than the 4096 a text may have"}},
    };
    for (const auto& [json, c] : cases) {
        SCOPED_TRACE(c.name);
        Waves record;
        Engine::JsonFieldReader reader("waves.json", nullptr, false);
        try {
            reader.Read(json, record, "");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.FieldPath(), c.field);
            EXPECT_THAT(e.Detail(), ::testing::HasSubstr(c.detail));
            EXPECT_LT(std::string(e.what()).size(), 1000u);
        }
    }
    // The same record with ordinary sizes is accepted, which shows that the refusals above are
    // about size alone.
    Waves fine;
    Engine::JsonFieldReader reader("waves.json", nullptr, false);
    reader.Read(nlohmann::json::parse(R"({"counts": [3, 4], "title": "Harbor"})"), fine, "");
    EXPECT_EQ(fine.counts.size(), 2u);
}

TEST(FieldRules, OutOfRangeAndMissingAreNamed) {
    // The rows for the other fields give a valid destroyDist of 5, since leaving out that required
    // field is an error of its own and would hide the one being tested.
    const std::vector<Case> cases = {
        {"zero despawn distance", R"({"destroyDist": 0})", "destroyDist",
         "0 is out of range: expected above 0"},
        {"required field absent", R"({"maxAis": 10})", "destroyDist", "is required and missing"},
        {"no enemies allowed", R"({"destroyDist": 5, "maxAis": 0})", "maxAis", "expected from 1 to 5000"},
        {"a crowd of a million", R"({"destroyDist": 5, "maxAis": 1000000})", "maxAis",
         "1000000 is out of range"},
        {"chance above 1", R"({"destroyDist": 5, "chance": 1.5})", "chance", "expected from 0 to 1"},
        {"a zero experience level", R"({"destroyDist": 5, "xp": [10, 0]})", "xp[1]", "expected from 1 to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spawning record;
        Engine::JsonFieldReader reader("spawning.json", nullptr, false);
        try {
            reader.Read(nlohmann::json::parse(c.text), record, "");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.File(), "spawning.json");
            EXPECT_EQ(e.FieldPath(), c.field);
            EXPECT_THAT(e.Detail(), ::testing::HasSubstr(c.detail));
        }
    }
    Spawning good;
    // maxAis 5000, chance 1 and xp 1 each sit on an end of their range and pass. Above(0) differs
    // in that it shuts out its own limit, as the first row shows.
    Engine::JsonFieldReader reader("spawning.json", nullptr, false);
    reader.Read(nlohmann::json::parse(R"({"destroyDist": 40, "maxAis": 5000, "chance": 1, "xp": [1]})"), good,
                "");
    EXPECT_EQ(good.maxAis, 5000) << "the ends of a range are inside it";
}

} // namespace
