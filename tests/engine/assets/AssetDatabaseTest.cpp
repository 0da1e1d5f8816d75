// The asset database over a data folder: lazy loading, one shared instance per id, references and
// cycles between assets, the messages of bad files, and a failed load leaving nothing behind.
#include "TempDataDir.h"
#include "TestDefs.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFieldWriter.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace AssetsTest {
namespace {

using ::testing::HasSubstr;

// Writes small JSON files into a temporary folder, asks the database for them by id, and checks
// either the objects that come back or the AssetError that is thrown. An id is the file's path
// below defs without the .json ending, so samples/a is read from defs/samples/a.json. Files are
// read on request, which lets a test write them after the database is built, or rewrite one after
// a failed load and ask again. Single bad files are rows of a table, run by a second fixture that
// derives from this one.
class AssetDatabaseTest : public ::testing::Test {
protected:
    AssetDatabaseTest() : db(dir.Path()) { RegisterTestDefs(db.AssetTypes()); }

    // Must stay declared above db: members are initialised in declaration order, and db is built
    // from dir.Path().
    TempDataDir dir;
    AssetDatabase db;
};

// Names samples/a twice, in sample and in extras[0], so that sharing can be checked, and leaves
// next out to show an unset reference. Both sample files have to be written before this one is
// loaded.
constexpr const char* kProgression = R"({
    "type": "ProgressionDef",
    "levels": [{"levelCount": 2, "stages": [{"aiKillCount": 30, "waves": [{"count": 5}]}]}],
    "sample": "samples/a", "extras": ["samples/a", "samples/b"]
})";

TEST_F(AssetDatabaseTest, ReferencesResolveToOneSharedInstancePerId) {
    dir.Write("defs/progression.json", kProgression);
    dir.Write("defs/samples/a.json", R"({"type": "SampleDef", "amount": 1})");
    dir.Write("defs/samples/b.json", R"({"type": "SampleDef", "amount": 2})");
    const ProgressionDef& p = db.Get<ProgressionDef>("progression");
    EXPECT_EQ(p.Id(), "progression");
    ASSERT_EQ(p.levels.size(), 1u);
    EXPECT_EQ(p.levels[0].levelCount, 2);
    EXPECT_EQ(p.levels[0].stages[0].waves[0].count, 5);
    ASSERT_TRUE(p.sample);
    EXPECT_EQ(p.sample->Id(), "samples/a");
    EXPECT_EQ(p.sample->amount, 1);
    ASSERT_EQ(p.extras.size(), 2u);
    // Compares addresses, not contents: two equal but separate copies of samples/a would fail
    // here.
    EXPECT_EQ(p.extras[0].Get(), p.sample.Get());
    EXPECT_EQ(p.extras[1]->amount, 2);
    EXPECT_EQ(&db.Get<SampleDef>("samples/a"), p.sample.Get());
    EXPECT_EQ(&db.Get<ProgressionDef>("progression"), &p);
    // The progression and its two samples make three. The repeated Get calls above added nothing.
    EXPECT_EQ(db.LoadedAssetCount(), 3u);
    // Inspection writes references back as ids.
    nlohmann::json dump = DumpFields(p);
    EXPECT_EQ(dump["sample"], "samples/a");
    EXPECT_EQ(dump["extras"], nlohmann::json::array({"samples/a", "samples/b"}));
    // The file has no "next", and an unset reference is dumped as null, not left out.
    EXPECT_EQ(dump["next"], nullptr);
    EXPECT_EQ(dump["levels"][0]["stages"][0]["waves"][0]["count"], 5);
}

TEST_F(AssetDatabaseTest, AssetsLoadOnFirstUse) {
    dir.Write("defs/samples/a.json", R"({"type": "SampleDef"})");
    dir.Write("defs/samples/b.json", R"({"type": "SampleDef"})");
    // FindLoaded only looks among the assets already loaded. It gives null for a file that exists
    // but has not been asked for, and does not start a load.
    EXPECT_EQ(db.FindLoaded("samples/a"), nullptr);
    db.GetAsset("samples/a");
    EXPECT_NE(db.FindLoaded("samples/a"), nullptr);
    EXPECT_EQ(db.FindLoaded("samples/b"), nullptr);
}

TEST_F(AssetDatabaseTest, CyclesBetweenAssetsResolve) {
    dir.Write("defs/a.json", R"({"type": "ProgressionDef", "levels": [{}], "next": "b"})");
    dir.Write("defs/b.json", R"({"type": "ProgressionDef", "levels": [{}], "next": "a"})");
    const ProgressionDef& a = db.Get<ProgressionDef>("a");
    ASSERT_TRUE(a.next);
    // Going a, b, a has to end at the very object that began the load, not at a second instance of
    // "a".
    EXPECT_EQ(a.next->next.Get(), &a);
}

TEST_F(AssetDatabaseTest, AFailedLoadLeavesNothingBehind) {
    // "a" loads "good" and "b"; "b" points back at "a" and then fails.
    dir.Write("defs/a.json", R"({"type": "ProgressionDef", "levels": [{}], "sample": "good", "next": "b"})");
    dir.Write("defs/good.json", R"({"type": "SampleDef"})");
    dir.Write("defs/b.json", R"({"type": "ProgressionDef", "levels": [{}], "next": "a", "sample": 3})");
    EXPECT_THROW(db.GetAsset("a"), AssetError);
    // Even "good" is gone, although its own file is valid: it was loaded only as part of the
    // request that failed.
    EXPECT_EQ(db.LoadedAssetCount(), 0u);
    // Only b.json is mended. The next request has to read it again, so the earlier failure must
    // not have been remembered.
    dir.Write("defs/b.json", R"({"type": "ProgressionDef", "levels": [{}], "next": "a"})");
    EXPECT_EQ(db.Get<ProgressionDef>("a").next->next.Get(), &db.Get<ProgressionDef>("a"));
}

TEST_F(AssetDatabaseTest, LoadAllLoadsEveryFileAndListsEveryBadOne) {
    dir.Write("defs/progression.json", kProgression);
    dir.Write("defs/samples/a.json", R"({"type": "SampleDef"})");
    dir.Write("defs/samples/b.json", R"({"type": "SampleDef"})");
    dir.Write("defs/samples/c.json", R"({"type": "SampleDef"})");
    dir.Write("defs/notes.txt", "not an asset");
    EXPECT_TRUE(db.LoadAll().empty());
    // The progression and samples a, b and c make four. The .txt file is neither loaded nor
    // reported as an error.
    EXPECT_EQ(db.LoadedAssetCount(), 4u);

    dir.Write("defs/samples/d.json", R"({"type": "SampleDef", "amount": "lots"})");
    // The closing brace is missing, so this file fails while being parsed, whereas d.json parses
    // and fails on the type of one field. LoadAll has to survive both kinds.
    dir.Write("defs/samples/e.json", R"({"type": "SampleDef", "amount": 1)");
    // A second database starts with nothing loaded, so the count of four at the end comes from
    // this LoadAll alone. It needs its own type registration.
    AssetDatabase fresh(dir.Path());
    RegisterTestDefs(fresh.AssetTypes());
    std::vector<AssetError> errors = fresh.LoadAll();
    ASSERT_EQ(errors.size(), 2u);
    // The order is checked too: the error for d.json comes before the one for e.json.
    EXPECT_EQ(errors[0].File(), dir.File("defs/samples/d.json"));
    EXPECT_EQ(errors[0].FieldPath(), "amount");
    EXPECT_EQ(errors[1].File(), dir.File("defs/samples/e.json"));
    EXPECT_EQ(fresh.LoadedAssetCount(), 4u) << "the good files load beside the bad ones";
}

TEST_F(AssetDatabaseTest, ReferencesAcceptDerivedTypesAndTypesOnlyDeclared) {
    // The "type" value in a file is the bare type name, so the name derived from the C++ type must
    // not carry its namespace. It is checked at compile time.
    static_assert(UnqualifiedTypeName<SampleDef>() == "SampleDef");
    dir.Write("defs/special.json", R"({"type": "SpecialSampleDef", "amount": 7})");
    dir.Write("defs/late.json", R"({"type": "LateDef", "value": 3})");
    dir.Write("defs/p.json", R"({"type": "ProgressionDef", "levels": [{}], "sample": "special"})");
    dir.Write("defs/holder.json", R"({"type": "ForwardHolderDef", "late": "late"})");
    // The field is declared as a reference to SampleDef but the file holds a SpecialSampleDef. The
    // amount of 7 is read through the base type.
    EXPECT_EQ(db.Get<ProgressionDef>("p").sample->amount, 7);
    EXPECT_EQ(db.Get<ForwardHolderDef>("holder").late->value, 3);
    // The other way round is still refused.
    dir.Write("defs/wrong.json", R"({"type": "ForwardHolderDef", "late": "special"})");
    // The id "special" exists and loaded without trouble above, so what is refused here is its
    // type, which is not a LateDef.
    EXPECT_THROW(db.GetAsset("wrong"), AssetError);
}

TEST_F(AssetDatabaseTest, GetOfTheWrongTypeIsAnError) {
    dir.Write("defs/samples/a.json", R"({"type": "SampleDef"})");
    // The file itself is valid. The error comes from asking for it as another type.
    EXPECT_THROW(db.Get<ProgressionDef>("samples/a"), AssetError);
}

// One bad file and the error it must produce. The field path is compared whole, while the message
// needs to be only a part of the detail.
struct BadFile {
    const char* text;      // of defs/bad.json
    const char* field;     // expected field path
    const char* message;   // expected part of the detail
    const char* errorFile; // where the error is, when not bad.json
};

// Joins the folder and database fixture with a table row. Each row runs on a new fixture, so files
// and loaded assets do not carry over to the next.
class AssetFileErrors : public AssetDatabaseTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AssetFileErrors, NameFileFieldAndExpectation) {
    const BadFile& c = GetParam();
    dir.Write("defs/bad.json", c.text);
    // The next two files are there for rows that refer to them: a valid asset of the wrong type
    // for "next", and one that has an error of its own.
    dir.Write("defs/samples/a.json", R"({"type": "SampleDef"})");
    dir.Write("defs/broken.json", R"({"type": "SampleDef", "kinds": {"tint": "blue"}})");
    try {
        db.GetAsset("bad");
        // FAIL returns from the test function, so the count at the end is checked only after an
        // AssetError was caught.
        FAIL() << "no error for " << c.text;
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), dir.File(c.errorFile ? c.errorFile : "defs/bad.json"));
        EXPECT_EQ(e.FieldPath(), c.field);
        EXPECT_THAT(e.Detail(), HasSubstr(c.message));
    }
    // This holds also for rows where a valid samples/a was read before the error.
    EXPECT_EQ(db.LoadedAssetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AssetFileErrors,
    ::testing::Values(
        BadFile{R"({"levels": [{}]})", "type", "expected the asset's type name, got nothing", nullptr},
        BadFile{R"({"type": "LevelDef"})", "type",
                "unknown asset type \"LevelDef\" (known: ForwardHolderDef, LateDef, ProgressionDef, "
                "SampleDef, SpecialSampleDef)",
                nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": []})", "levels", "must hold at least one level",
                nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{"stages": [{"waves": [{}, {"count": -1}]}]}]})",
                "levels[0].stages[0].waves[1].count", "must be at least 1", nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{}], "sample": "samples/zz"})", "sample",
                "no SampleDef with id \"samples/zz\"", nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{}], "sample": "../outside"})", "sample",
                "no SampleDef with id \"../outside\"", nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{}], "next": "samples/a"})", "next",
                "asset \"samples/a\" is a SampleDef, expected a ProgressionDef", nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{}], "extras": ["samples/a", 7]})", "extras[1]",
                "expected the id of a SampleDef, got a number", nullptr},
        BadFile{R"({"type": "ProgressionDef", "levels": [{}], "sample": "broken"})", "kinds.tint",
                "expected a colour", "defs/broken.json"},
        BadFile{"{\"type\": \"SampleDef\",\n \"amount\": 1\n \"kinds\": {}}", "", "invalid JSON at line 3, ",
                nullptr},
        BadFile{"", "", "invalid JSON at line 1, column 1", nullptr}));

TEST_F(AssetDatabaseTest, MissingFilesAndBadIdsAreErrors) {
    try {
        db.GetAsset("nothing/here");
        FAIL();
    } catch (const AssetError& e) {
        // The error names the path where the file would have been, so the author can see where to
        // put it.
        EXPECT_EQ(e.File(), dir.File("defs/nothing/here.json"));
        EXPECT_EQ(e.Detail(), "no such file");
    }
    // CheckAssetId returns an empty text for a usable id and a reason otherwise. Empty, "." and
    // ".." segments, backslashes and a leading slash are refused; a dot within a longer segment,
    // as in "enemy.runner", is allowed.
    for (const char* id : {"", "a//b", "../a", "a/./b", "a\\b", "/abs"})
        EXPECT_NE(CheckAssetId(id), "") << id;
    for (const char* id : {"a", "levels/world-1", "enemy.runner", "A_b/c9"})
        EXPECT_EQ(CheckAssetId(id), "") << id;
}

// A plain TEST, because it reads fixture files kept on disk and has no use for the temporary
// folder.
TEST(AssetFixtures, TheTestDataFolderLoads) {
    // The fixtures live beside the tests, outside the shipped data folder.
    AssetDatabase db(TestSupport::DataDir().parent_path() / "tests" / "data");
    RegisterTestDefs(db.AssetTypes());
    const ProgressionDef& p = db.Get<ProgressionDef>("progression");
    ASSERT_EQ(p.levels.size(), 2u);
    EXPECT_EQ(p.levels[1].stages.size(), 2u);
    EXPECT_EQ(p.levels[1].stages[1].waves[1].count, 12);
    EXPECT_EQ(p.sample->kinds.kind, PickupKind::PK_KEY);
}

} // namespace
} // namespace AssetsTest
