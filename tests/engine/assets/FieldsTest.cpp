// Declared fields read from and written to JSON: every kind, defaults, exact integers, and the
// messages of bad input.
#include "TestDefs.h"

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace AssetsTest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Reads one record the way an asset file would be read, without a file. The record starts out
// default-built and the reader touches just the fields present in the JSON, which is how absent
// ones keep their defaults. Bad input leaves as an AssetError.
template <typename R>
R ReadRecord(const json& node) {
    R record;
    // The name is what error messages give as the file. The null pointer means there is no
    // database, so asset references cannot be resolved here.
    JsonFieldReader reader("inline.json", nullptr, false);
    // The empty path is the root: field paths begin with the field's own name.
    reader.Read(node, record, "");
    return record;
}

// For unit quaternions the dot product is 1 for equal ones and -1 for q and -q, so its absolute
// value is near 1 exactly when both describe the same rotation.
void ExpectNear(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f);
}

TEST(FieldsRead, EveryKindLoadsFromJson) {
    // The values are picked to expose a wrong type on the way: big is beyond what a double holds
    // exactly, and precise would become plain 2 in a float.
    json node = json::parse(R"({
        "flag": false, "small": 42, "big": -9007199254740993, "ratio": 0.75, "precise": 2.000000000001,
        "label": "runner", "size": [3, 4], "offset": [0.5, -1, 2], "turn": [0, 90, 0],
        "tint": "#00ff0080", "kind": "PK_KEY", "raw": 2, "counts": [5], "switches": [false, true],
        "names": ["x", "y"], "points": [[1, 2, 3], [4, 5, 6]], "kinds": ["PK_COIN", 3],
        "wave": {"count": 4}, "curve": [[0, 0], [1, 2]], "fade": [["#000000", 0], ["#ffffff", 1]]
    })");
    KindsRecord r = ReadRecord<KindsRecord>(node);
    EXPECT_FALSE(r.flag);
    EXPECT_EQ(r.small, 42);
    EXPECT_EQ(r.big, -9007199254740993LL);
    // 0.75 has an exact binary form, so plain equality is fine for a float.
    EXPECT_EQ(r.ratio, 0.75f);
    EXPECT_EQ(r.precise, 2.000000000001);
    EXPECT_EQ(r.label, "runner");
    EXPECT_EQ(r.size, Vector2(3, 4));
    EXPECT_EQ(r.offset, Vector3(0.5f, -1, 2));
    ExpectNear(r.turn, Quaternion::Euler(0, 90, 0));
    // The last two hex digits are alpha: 0x80 is 128, so 128/255 and not quite one half.
    EXPECT_EQ(r.tint, Color(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(r.kind, PickupKind::PK_KEY);
    EXPECT_EQ(r.raw, RawLevel::High);
    EXPECT_EQ(r.counts, std::vector<int32_t>{5}); // an authored list replaces the default one
    EXPECT_EQ(r.switches, (std::vector<bool>{false, true}));
    EXPECT_EQ(r.names, (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[1], Vector3(4, 5, 6));
    // Names and integers may be mixed in one list; 3 is the declared value of PK_XP.
    EXPECT_EQ(r.kinds, (std::vector<PickupKind>{PickupKind::PK_COIN, PickupKind::PK_XP}));
    EXPECT_EQ(r.wave.count, 4);
    EXPECT_EQ(r.wave.delay, 0.5f); // absent inside a nested record: its default
    // Halfway between the keys (0, 0) and (1, 2) the curve gives 1; the fade from black to white
    // gives 0.5 in the same way.
    EXPECT_FLOAT_EQ(r.curve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(r.fade.Evaluate(0.5f).g, 0.5f);
}

TEST(FieldsRead, AbsentFieldsKeepTheirDefaults) {
    // An untouched record supplies the expected values, so most checks here need no change when a
    // default does.
    KindsRecord defaults;
    KindsRecord r = ReadRecord<KindsRecord>(json::parse(R"({"small": 1})"));
    EXPECT_EQ(r.small, 1);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.big, defaults.big);
    EXPECT_EQ(r.label, "default");
    EXPECT_EQ(r.offset, defaults.offset);
    EXPECT_EQ(r.turn, defaults.turn);
    EXPECT_EQ(r.tint, defaults.tint);
    EXPECT_EQ(r.kind, PickupKind::PK_XP);
    EXPECT_EQ(r.counts, defaults.counts);
    EXPECT_EQ(r.wave.count, 1);
    EXPECT_EQ(r.curve, defaults.curve);
    // And nothing else moved: the whole record dumps the same apart from the one field.
    json dumped = DumpFields(r), expected = DumpFields(defaults);
    // The one authored field is patched into the expected dump. Comparing the whole dumps then
    // covers the fields not checked one by one above.
    expected["small"] = 1;
    EXPECT_EQ(dumped, expected);
}

TEST(FieldsRead, Int64ValuesArriveExactly) {
    // 2^53 + 1 is the first integer a double cannot hold.
    for (int64_t value : {int64_t(9007199254740993), std::numeric_limits<int64_t>::max(),
                          std::numeric_limits<int64_t>::min(), int64_t(-9007199254740993)}) {
        // The value goes out to text and is parsed again, so it takes the same way as a number in
        // a file. A detour through double would turn 9007199254740993 into 9007199254740992.
        json node = {{"big", value}};
        EXPECT_EQ(ReadRecord<KindsRecord>(json::parse(node.dump())).big, value) << node.dump();
    }
}

TEST(FieldsRead, EnumsByNameOrDeclaredInteger) {
    EXPECT_EQ(ReadRecord<KindsRecord>(json::parse(R"({"kind": "PK_COIN"})")).kind, PickupKind::PK_COIN);
    // The integer is the declared value, not the position in the list: PK_KEY is third but has the
    // value 6.
    EXPECT_EQ(ReadRecord<KindsRecord>(json::parse(R"({"kind": 6})")).kind, PickupKind::PK_KEY);
}

// One row: the input, the path the error must name, and a part of its message.
struct BadInput {
    const char* json;
    const char* field;
    const char* message;
};

// Needs no state of its own, since ReadRecord builds a new record and reader for each call.
class FieldsReadErrors : public ::testing::TestWithParam<BadInput> {};

TEST_P(FieldsReadErrors, NameFileFieldAndExpectation) {
    const BadInput& c = GetParam();
    json node = json::parse(c.json);
    try {
        ReadRecord<KindsRecord>(node);
        FAIL() << "no error for " << c.json;
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), "inline.json");
        EXPECT_EQ(e.FieldPath(), c.field);
        EXPECT_THAT(e.Detail(), HasSubstr(c.message));
        // The full text is file, field and detail joined by ": ", which lets a log line stand
        // without further context.
        EXPECT_THAT(e.what(), HasSubstr(std::string("inline.json: ") + c.field + ": "));
    }
}

// The numeric rows sit at the edges: 2.5 is refused and not cut to 2, 3000000000 is above
// 2147483647, and 9223372036854775808 is one more than the largest int64. A list of the wrong
// length is reported on the field itself ("offset"), a wrong element on its index ("offset[1]").
// The value 4 lies between the declared 3 and 6 but is not one of them.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldsReadErrors,
    ::testing::Values(
        BadInput{R"({"small": "three"})", "small", "expected an integer, got a string \"three\""},
        BadInput{R"({"small": 2.5})", "small", "expected an integer, got a number (2.5)"},
        BadInput{R"({"small": 3000000000})", "small", "expected a 32-bit integer"},
        BadInput{R"({"big": 9223372036854775808})", "big", "expected a 64-bit integer"},
        BadInput{R"({"ratio": "fast"})", "ratio", "expected a number, got a string"},
        BadInput{R"({"flag": 1})", "flag", "expected true or false, got a number"},
        BadInput{R"({"label": 5})", "label", "expected a string, got a number"},
        BadInput{R"({"tint": "red"})", "tint", "expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        BadInput{R"({"tint": "#12345"})", "tint", "expected a colour"},
        BadInput{R"({"offset": [1, 2]})", "offset", "expected [x, y, z], got an array of 2 elements"},
        BadInput{R"({"offset": [1, "b", 3]})", "offset[1]", "expected a number, got a string"},
        BadInput{R"({"size": 3})", "size", "expected [x, y], got a number"},
        BadInput{R"({"turn": [0, 90]})", "turn", "expected Euler angles in degrees [x, y, z]"},
        BadInput{R"({"kind": "PK_GEM"})", "kind",
                 "unknown value \"PK_GEM\", expected one of PK_COIN, PK_XP, PK_KEY"},
        BadInput{R"({"kind": 4})", "kind", "no value 4 in this list"},
        BadInput{R"({"raw": "High"})", "raw", "expected an integer, got a string"},
        BadInput{R"({"counts": {"a": 1}})", "counts", "expected a list, got an object"},
        BadInput{R"({"points": [[1, 2, 3], [4, 5]]})", "points[1]", "expected [x, y, z]"},
        BadInput{R"({"kinds": ["PK_XP", "nope"]})", "kinds[1]", "unknown value \"nope\""},
        BadInput{R"({"wave": [1]})", "wave", "expected an object, got an array"},
        BadInput{R"({"wave": {"delay": true}})", "wave.delay", "expected a number, got a boolean"},
        BadInput{R"({"wave": {"count": 0}})", "wave.count", "must be at least 1"},
        BadInput{R"({"curve": 5})", "curve", "expected"},
        BadInput{R"({"curve": [[0, 0], [1]]})", "curve[1]", "expected [time, value]"},
        BadInput{R"({"fade": [["blue", 0]]})", "fade[0]", "expected a colour"}));

TEST(FieldsRead, ErrorsInDeepListsNameTheWholePath) {
    // The empty objects are valid and take their defaults; they push the bad value to indices
    // other than 0, so a path with a wrong index would show.
    json node = json::parse(R"({"levels": [{}, {}, {"stages": [{"waves": [{}, {"count": "many"}]}]}]})");
    // A record can be declared inside a test, because VisitFields is an ordinary member function
    // and not a template, which a local class could not have.
    struct Levels {
        std::vector<LevelRecord> levels;
        void VisitFields(FieldVisitor& v) { v.Field("levels", levels); }
    };
    try {
        ReadRecord<Levels>(node);
        FAIL();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.FieldPath(), "levels[2].stages[0].waves[1].count");
        EXPECT_STREQ(
            e.what(),
            "inline.json: levels[2].stages[0].waves[1].count: expected an integer, got a string \"many\"");
    }
}

TEST(FieldsRead, UnknownFieldsWarnWithFileAndPathAndGoOn) {
    LogCapture log;
    // Two misspelled names, one at the top and one in the nested record. Neither stops the
    // reading, and "small" after the first still arrives.
    KindsRecord r = ReadRecord<KindsRecord>(json::parse(R"({"smal": 3, "small": 4, "wave": {"cnt": 2}})"));
    EXPECT_EQ(r.small, 4);
    // An ASSERT, because the next line reads the first record of the log.
    ASSERT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(log.Records()[0].context, "inline.json");
    EXPECT_TRUE(log.Contains("smal: unknown field", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("wave.cnt: unknown field", LogLevel::Warning));
}

TEST(FieldsRead, ReferencesOutsideTheirPlaceAreErrors) {
    // One field of each kind of reference: to an object, to an asset and to a template.
    struct Refs {
        ObjectHandle target;
        AssetRef<SampleDef> sample;
        TemplateRef prefab;
        void VisitFields(FieldVisitor& v) {
            v.Field("target", target);
            v.Field("sample", sample);
            v.Field("prefab", prefab);
        }
    };
    // No template being read, no database: none of these can be resolved.
    EXPECT_THROW(ReadRecord<Refs>(json::parse(R"({"target": "Visual"})")), AssetError);
    EXPECT_THROW(ReadRecord<Refs>(json::parse(R"({"sample": "a"})")), AssetError);
    EXPECT_THROW(ReadRecord<Refs>(json::parse(R"({"prefab": "a"})")), AssetError);
    // null and "" mean "no reference" everywhere.
    Refs r = ReadRecord<Refs>(json::parse(R"({"target": null, "sample": "", "prefab": null})"));
    EXPECT_FALSE(r.sample);
    EXPECT_FALSE(r.prefab);
}

// Authored in the form the writer uses, with every field present, because the dump also writes
// fields that hold their defaults. The curve therefore has four numbers per key and the fade
// separate colour and alpha lists.
TEST(FieldsWrite, DumpReadsBackToTheSameValues) {
    json authored = json::parse(R"({
        "flag": false, "small": 42, "big": 9007199254740993, "ratio": 0.45, "precise": 0.1,
        "label": "runner", "size": [3, 4], "offset": [0.5, -1, 2], "turn": [0, 90, 0],
        "tint": "#00ff0080", "kind": "PK_KEY", "raw": 2, "counts": [5, 6], "switches": [false, true],
        "names": ["x"], "points": [[1, 2, 3]], "kinds": ["PK_COIN"], "wave": {"count": 4, "delay": 1.25},
        "curve": [[0, 0, 0, 1], [1, 1, 1, 0]], "fade": {"colors": [["#ff0000", 0]], "alphas": [[1, 0]]}
    })");
    KindsRecord r = ReadRecord<KindsRecord>(authored);
    // 0.45 has to come out as 0.45. Widened from float to double it would be about 0.44999999 and
    // the comparison below would fail.
    json dumped = DumpFields(r);
    // Rotations come back as Euler angles that may differ in the last digits; compare as rotations.
    KindsRecord again = ReadRecord<KindsRecord>(dumped);
    ExpectNear(again.turn, r.turn);
    // Removed from both sides, since the rotation was compared on its own just above.
    dumped.erase("turn");
    authored.erase("turn");
    EXPECT_EQ(dumped, authored) << dumped.dump(2);
}

TEST(FieldsWrite, EnumsWithoutANameForTheValueAreWrittenAsIntegers) {
    KindsRecord r;
    // 9 is not among the declared values 1, 3 and 6 of the names table, so there is no name to
    // write. The number is kept, which loses nothing.
    r.kind = static_cast<PickupKind>(9);
    EXPECT_EQ(DumpFields(r)["kind"], 9);
    // This enum is written as a number even for a valid value, just as the reader refuses a name
    // for it.
    EXPECT_EQ(DumpFields(r)["raw"], 1);
}

TEST(EnumNames, ParsesTheDeclaredList) {
    // The argument serves to pick the table by its type.
    const EnumTable& table = EnumNames(PickupKind{});
    ASSERT_EQ(table.Entries().size(), 3u);
    // Lookups give a pointer to the entry, or null when there is none. The values have gaps, so an
    // entry's place in the list says nothing about its value.
    EXPECT_EQ(table.FindName("PK_XP")->value, 3);
    EXPECT_EQ(table.FindValue(6)->name, "PK_KEY");
    // Names are matched with upper and lower case kept apart.
    EXPECT_EQ(table.FindName("PK_xp"), nullptr);
}

} // namespace
} // namespace AssetsTest
