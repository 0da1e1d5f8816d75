/*
 * Checks how a layer matrix is read from JSON and how it answers afterwards. One test loads the
 * game's real layers.json and compares chosen pairs with a table; a parameterised test feeds
 * broken JSON texts to the parser and looks for fragments in the resulting error. The last two
 * cover a path that cannot be read and a small matrix that is changed after loading. Loading
 * reports failure through a result that tests false and carries an error text, while misuse of a
 * loaded matrix throws std::invalid_argument.
 */
#include "engine/physics/LayerMatrix.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Engine::LayerMatrix;

namespace {

// The game's own matrix decides who hurts whom; these are the rules its systems rely on.
TEST(LayerMatrixTest, GameFileEncodesWhoTouchesWhom) {
    auto load = LayerMatrix::LoadFile(TestSupport::DataDir() / "physics" / "layers.json");
    ASSERT_TRUE(load) << load.error;
    // Refers into load, so load has to stay alive for as long as m is used.
    const LayerMatrix& m = *load.matrix;
    // Turns a name into its index and reports a name the file lacks, which shows up as a negative
    // index. It uses EXPECT because a fatal ASSERT cannot be used in a lambda that returns a
    // value.
    auto L = [&](const char* name) {
        int layer = m.NameToLayer(name);
        EXPECT_GE(layer, 0) << name;
        return layer;
    };
    EXPECT_EQ(m.NameToLayer("Default"), 0);
    // The false rows matter as much as the true ones: a matrix in which everything touched would
    // pass the true rows alone.
    struct Pair {
        const char* a;
        const char* b;
        bool touches;
    } pairs[] = {
        {"PlayerProjectile", "Enemy", true},
        {"PlayerProjectile", "Wall", true},
        {"PlayerProjectile", "Player", false},
        {"PlayerProjectile", "PlayerProjectile", false},
        {"EnemyProjectile", "Player", true},
        {"EnemyProjectile", "Enemy", false},
        {"Enemy", "Enemy", true},
        {"Enemy", "Player", true},
        {"Enemy", "Wall", true},
        {"PlayerOnlyWall", "Wall", true},
        {"PlayerOnlyWall", "Enemy", false},
        {"PlayerOnlyWall", "EnemyProjectile", false},
        {"PickupCatcher", "Pickup", true},
        {"PickupCatcher", "Player", false},
        {"PickupCatcher", "Enemy", false},
        {"PickupCatcher", "Wall", false},
        {"Zone", "Player", true},
        {"Zone", "PlayerOnlyWall", true},
        {"GroundZone", "Player", false},
        {"GroundZone", "Enemy", false},
        {"Pet", "Enemy", false},
        {"Pet", "Wall", true},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(m.Collides(L(p.a), L(p.b)), p.touches) << p.a << " / " << p.b;
        EXPECT_EQ(m.Collides(L(p.b), L(p.a)), p.touches) << p.b << " / " << p.a << " (symmetry)";
    }
    // The pickup catcher touches pickups and nothing else.
    EXPECT_EQ(m.CollisionMask(L("PickupCatcher")), m.MaskOf({"Pickup"}));
}

// One malformed document and what its error must mention. The struct holds bare pointers, so the
// texts must outlive the tests; literals do, and so does the namespace-scope string used for the
// oversized case.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest allows there.
    const char* label;
    const char* text;
    const char* field;    // named in the message
    const char* expected; // what the message says was expected
};

class LayerMatrixErrorTest : public testing::TestWithParam<BadFile> {};

TEST_P(LayerMatrixErrorTest, NamesFileFieldAndExpectation) {
    const BadFile& bad = GetParam();
    // The text comes from memory; "layers.json" is only the name the error should quote.
    auto load = LayerMatrix::FromJson(bad.text, "layers.json");
    ASSERT_FALSE(load);
    EXPECT_NE(load.error.find("layers.json"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(bad.field), std::string::npos) << load.error;
    // Substring matches leave the rest of the wording free to change.
    EXPECT_NE(load.error.find(bad.expected), std::string::npos) << load.error;
}

// Builds "Default" plus L1 to L32, 33 names in all, which is one more than the limit of 32.
std::string ManyLayers() {
    std::string text = R"({"layers": ["Default")";
    for (int i = 1; i <= 32; ++i)
        text += ", \"L" + std::to_string(i) + "\"";
    return text + R"(], "collisions": {}})";
}
// Kept in a named constant because the TooMany row stores its c_str(); a temporary string would
// leave that pointer dangling.
const std::string kManyLayers = ManyLayers();

// Each row breaks one thing in an otherwise acceptable document, so the error can be tied to it.
// Indices in the field paths count from zero: "Wal" is the second entry of Enemy's list, hence
// collisions.Enemy[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMatrixErrorTest,
    testing::Values(
        BadFile{"NotJson", "{ layers: ", "(document)", "valid JSON"},
        BadFile{"NotObject", "[1, 2]", "(document)", "an object"},
        BadFile{"MissingLayers", R"({"collisions": {}})", "layers", "array of layer names"},
        BadFile{"EmptyLayers", R"({"layers": [], "collisions": {}})", "layers", "non-empty array"},
        BadFile{"LayerNotString", R"({"layers": ["Default", 3], "collisions": {}})", "layers[1]",
                "layer name"},
        BadFile{"DefaultNotFirst", R"({"layers": ["Player", "Default"], "collisions": {}})", "layers[0]",
                "\"Default\" as the first layer"},
        BadFile{"Duplicate", R"({"layers": ["Default", "Enemy", "Enemy"], "collisions": {}})", "layers[2]",
                "declared twice"},
        BadFile{"TooMany", kManyLayers.c_str(), "layers", "at most 32"},
        BadFile{"MissingCollisions", R"({"layers": ["Default"]})", "collisions", "mapping a layer"},
        BadFile{"CollisionsNotObject", R"({"layers": ["Default"], "collisions": []})", "collisions",
                "mapping a layer"},
        BadFile{"UnknownKeyLayer", R"({"layers": ["Default"], "collisions": {"Enemy": []}})",
                "collisions.Enemy", "listed in \"layers\""},
        BadFile{"ListNotArray", R"({"layers": ["Default"], "collisions": {"Default": "Default"}})",
                "collisions.Default", "array of layer names"},
        BadFile{"UnknownTarget",
                R"({"layers": ["Default", "Enemy"], "collisions": {"Enemy": ["Enemy", "Wal"]}})",
                "collisions.Enemy[1]", "unknown layer \"Wal\""},
        BadFile{"TargetNotString", R"({"layers": ["Default"], "collisions": {"Default": [0]}})",
                "collisions.Default[0]", "layer name (string)"},
        BadFile{"UnknownField", R"({"layers": ["Default"], "collisions": {}, "colisions": {}})", "colisions",
                "unknown field"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

TEST(LayerMatrixTest, UnreadableFileNamesThePath) {
    // The test relies on no file of this name existing in the temp directory.
    std::filesystem::path missing = std::filesystem::temp_directory_path() / "wavecity-no-such-layers.json";
    auto load = LayerMatrix::LoadFile(missing);
    ASSERT_FALSE(load);
    EXPECT_NE(load.error.find(missing.string()), std::string::npos) << load.error;
}

TEST(LayerMatrixTest, PairsListedOnceTouchBothWaysAndCanBeSwitchedOff) {
    auto load =
        LayerMatrix::FromJson(R"({"layers": ["Default", "A", "B"], "collisions": {"A": ["B"]}})", "t.json");
    ASSERT_TRUE(load) << load.error;
    // A copy, because the steps below change the matrix.
    LayerMatrix m = *load.matrix;
    // Indices follow the order of the "layers" array: Default is 0, A is 1 and B is 2.
    EXPECT_TRUE(m.Collides(1, 2));
    EXPECT_TRUE(m.Collides(2, 1));
    // A lists only B, so a layer does not touch itself unless it is listed under itself.
    EXPECT_FALSE(m.Collides(1, 1));
    EXPECT_FALSE(m.Collides(0, 0)); // unlisted pairs do not touch
    // Given in the opposite order to the file's A-to-B entry and read back as (1, 2), so clearing
    // one order must clear both.
    m.SetCollides(2, 1, false);
    EXPECT_FALSE(m.Collides(1, 2));
    // With three layers the last valid index is 2, so 3 is the first one out of range.
    EXPECT_THROW(m.Collides(3, 0), std::invalid_argument);
    EXPECT_THROW(m.AddLayer("A"), std::invalid_argument);
    EXPECT_THROW(m.MaskOf({"Nope"}), std::invalid_argument);
}

} // namespace
