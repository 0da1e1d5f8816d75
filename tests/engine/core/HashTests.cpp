// The fixed hash behind state fingerprints.
#include "engine/core/Hash.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Feeds only the characters, with no length or terminator, so the result can be compared with
// published values.
uint64_t HashBytes(std::string_view s) {
    Fnv1a64 h;
    h.AddBytes(s.data(), s.size());
    return h.Value();
}

TEST(Fnv1a64, MatchesThePublishedVectors) {
    EXPECT_EQ(HashBytes(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(HashBytes("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(HashBytes("foobar"), 0x85944171f73967e8ull);
}

TEST(Fnv1a64, WordsAreLittleEndianAndStringsCarryTheirLength) {
    Fnv1a64 word, bytes;
    // The lowest byte goes in first: 0x04030201 becomes 1, 2, 3, 4.
    word.AddU32(0x04030201u);
    const unsigned char raw[] = {1, 2, 3, 4};
    bytes.AddBytes(raw, 4);
    EXPECT_EQ(word.Value(), bytes.Value());

    // Both sequences hold the characters "abc"; only the lengths tell them apart.
    Fnv1a64 ab_c, a_bc;
    ab_c.AddString("ab");
    ab_c.AddString("c");
    a_bc.AddString("a");
    a_bc.AddString("bc");
    EXPECT_NE(ab_c.Value(), a_bc.Value());

    // The two zeros compare equal as floats and differ only in the sign bit.
    Fnv1a64 zero, negativeZero;
    zero.AddFloat(0.0f);
    negativeZero.AddFloat(-0.0f);
    EXPECT_NE(zero.Value(), negativeZero.Value()) << "exact bits";
}

} // namespace
