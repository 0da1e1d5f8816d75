/*
 * Checks the sentence App::RunSentence makes of a JSON run summary: the state picks the wording,
 * 72.63 seconds reads 72.6, one kill is singular.
 */
#include "app/Summary.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSentence, TellsTheEndOfTheRunInOneSentence) {
    struct Case {
        // Braced pairs become a JSON object only while each pair starts with a string.
        nlohmann::json summary;
        const char* expected;
    } cases[] = {
        {{{"state", "GS_WON"}, {"level", 1}, {"simSeconds", 72.63}, {"kills", 94}, {"playerLevel", 7}},
         "Won level 1 in 72.6 s: 94 kills, level 7"},
        {{{"state", "GS_GAME_OVER"}, {"level", 2}, {"simSeconds", 30.0}, {"kills", 1}, {"playerLevel", 2}},
         "Lost level 2 in 30.0 s: 1 kill, level 2"},
        {{{"state", "GS_PLAYING"}, {"level", 1}, {"simSeconds", 10.0}, {"kills", 0}, {"playerLevel", 1}},
         "Stopped level 1 after 10.0 s: 0 kills, level 1"},
    };
    // A mismatch does not stop the later cases; the dump tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(App::RunSentence(c.summary), c.expected) << c.summary.dump();
}

} // namespace
