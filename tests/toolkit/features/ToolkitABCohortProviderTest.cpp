/*
 * Checks how a player's cohort is drawn, remembered and saved. Static functions do the drawing:
 * DrawRandomCohort takes one number from a Random and gives the same result as CohortAt for that
 * number. GetPlayerCohort on an instance answers from memory first, then from the read callback,
 * and only then draws and hands the result to the save callback. Both callbacks come from Setup,
 * which has to run before the first question; without them an error is logged and nothing is
 * remembered.
 */
#include "toolkit/features/ToolkitABCohortProvider.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Toolkit::ABCohortsDef;
using Toolkit::Random;
using Toolkit::ToolkitABCohortProvider;

// The share is a fraction for each candidate, not a value out of 100. With 0.25 and two names,
// "Control", A and B get a quarter each and the last quarter of draws gets no cohort.
ABCohortsDef Cohorts(float share, std::vector<std::string> names) {
    ABCohortsDef def;
    def.cohortPercentageChance = share;
    def.cohorts = std::move(names);
    return def;
}

TEST(ToolkitABCohortProvider, AvailableCohortsStartWithControl) {
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(Cohorts(0.25f, {"A", "B"})),
              (std::vector<std::string>{"Control", "A", "B"}));
    EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(Cohorts(0.25f, {})),
              (std::vector<std::string>{"Control"}));
}

// Every candidate, "Control" first, takes the same share of [0, 1]; a draw at or below a running share
// picks that candidate, a draw past them all gives no cohort.
TEST(ToolkitABCohortProvider, DrawnValueFallsIntoEqualShares) {
    const ABCohortsDef def = Cohorts(0.25f, {"A", "B"});
    struct Case {
        double x;
        const char* cohort;
    };
    // The running shares are 0.25, 0.5 and 0.75. A draw exactly on a limit belongs to the lower
    // candidate, so 0.25 is still "Control" while 0.2500001 is already A.
    const Case cases[] = {{0.0, "Control"}, {0.1, "Control"}, {0.25, "Control"}, {0.2500001, "A"}, {0.5, "A"},
                          {0.6, "B"},       {0.75, "B"},      {0.7500001, ""},   {0.99, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ToolkitABCohortProvider::CohortAt(c.x, def), c.cohort) << "x = " << c.x;

    // Shares that add up past 1 leave nobody without a cohort; the later cohorts then get less.
    const ABCohortsDef wide = Cohorts(0.5f, {"A", "B"});
    // The limits here are 0.5, 1.0 and 1.5, so A takes everything above 0.5 and no draw below 1
    // gets as far as B.
    EXPECT_EQ(ToolkitABCohortProvider::CohortAt(0.75, wide), "A");
    EXPECT_EQ(ToolkitABCohortProvider::CohortAt(0.999, wide), "A");
    // No share at all: only a draw of exactly 0 lands anywhere.
    EXPECT_EQ(ToolkitABCohortProvider::CohortAt(0.0, Cohorts(0.f, {"A"})), "Control");
    EXPECT_EQ(ToolkitABCohortProvider::CohortAt(0.3, Cohorts(0.f, {"A"})), "");
}

TEST(ToolkitABCohortProvider, DrawTakesOneNextDoubleAndLogsTheResult) {
    const ABCohortsDef def = Cohorts(0.25f, {"A", "B"});
    std::set<std::string> seen;
    // Fixed seeds keep the run repeatable, and there are enough of them for all four outcomes to
    // turn up in the set checked at the end.
    for (int32_t seed = 0; seed < 60; ++seed) {
        // Two generators with the same seed: one goes to the code, the other predicts the number
        // it will draw.
        Random random(seed), reference(seed);
        LogCapture log;
        const std::string drawn = ToolkitABCohortProvider::DrawRandomCohort(random, def);
        EXPECT_EQ(drawn, ToolkitABCohortProvider::CohortAt(reference.NextDouble(), def));
        // Equal state after one NextDouble on the reference shows that the draw used up exactly
        // one number.
        EXPECT_TRUE(random == reference);
        EXPECT_TRUE(log.Contains("Draw cohort result : " + drawn, LogLevel::Info));
        seen.insert(drawn);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Control", "A", "B", ""}));
}

TEST(ToolkitABCohortProvider, SavedCohortIsUsedAndKept) {
    const ABCohortsDef def = Cohorts(0.25f, {"A", "B"});
    ToolkitABCohortProvider provider;
    provider.cohortsDef = Engine::AssetRef<ABCohortsDef>(&def);
    int reads = 0;
    std::vector<std::string> saves;
    provider.Setup(
        [&] {
            ++reads;
            return std::string("B");
        },
        [&](const std::string& c) { saves.push_back(c); });
    LogCapture log;
    EXPECT_EQ(provider.GetPlayerCohort(), "B");
    EXPECT_EQ(provider.GetPlayerCohort(), "B");
    EXPECT_EQ(reads, 1) << "the cohort stays in memory once known";
    EXPECT_TRUE(saves.empty()) << "a saved cohort is not saved again";
    EXPECT_TRUE(log.Contains("Saved cohort was : B", LogLevel::Info));

    // Setup again forgets it.
    provider.Setup([] { return std::string("A"); }, [](const std::string&) {});
    // The new read callback returns a different name, so "A" can only come from reading again and
    // not from the remembered "B".
    EXPECT_EQ(provider.GetPlayerCohort(), "A");
}

TEST(ToolkitABCohortProvider, WithoutASavedCohortOneIsDrawnAndSaved) {
    // Four candidates at 0.3 reach 1.2, so every draw in [0, 1) lands on a cohort and the
    // no-cohort case stays out of this test.
    const ABCohortsDef def = Cohorts(0.3f, {"A", "B", "C"});
    ToolkitABCohortProvider provider;
    provider.cohortsDef = Engine::AssetRef<ABCohortsDef>(&def);
    std::vector<std::string> saves;
    // An empty string from the read callback counts as nothing saved, which leads to the draw.
    provider.Setup([] { return std::string(); }, [&](const std::string& c) { saves.push_back(c); });
    // Copied before the question, because afterwards the provider's generator has moved on and
    // could no longer predict the draw.
    Random reference = provider.random;
    LogCapture log;
    const std::string cohort = provider.GetPlayerCohort();
    EXPECT_EQ(cohort, ToolkitABCohortProvider::CohortAt(reference.NextDouble(), def));
    EXPECT_EQ(saves, (std::vector<std::string>{cohort}));
    EXPECT_TRUE(log.Contains("New cohort " + cohort + " set", LogLevel::Info));
    EXPECT_EQ(provider.GetPlayerCohort(), cohort);
    EXPECT_EQ(saves.size(), 1u);
}

TEST(ToolkitABCohortProvider, MissingCallbacksAreReportedAndRetriedLater) {
    const ABCohortsDef def = Cohorts(0.25f, {"A"});
    ToolkitABCohortProvider provider;
    provider.cohortsDef = Engine::AssetRef<ABCohortsDef>(&def);
    {
        LogCapture log;
        EXPECT_EQ(provider.GetPlayerCohort(), "");
        EXPECT_TRUE(
            log.Contains("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate",
                         LogLevel::Error));
        // The optional stays unset instead of holding an empty name, so the next question starts
        // over and does not take the failure for a known cohort.
        EXPECT_FALSE(provider.currentCohort.has_value());
    }
    {
        // A read callback but no save callback: the drawn cohort is neither kept nor saved.
        provider.Setup([] { return std::string(); }, nullptr);
        LogCapture log;
        provider.GetPlayerCohort();
        EXPECT_TRUE(
            log.Contains("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate",
                         LogLevel::Error));
        EXPECT_FALSE(provider.currentCohort.has_value());
        // Clearing first makes the count below cover the second question alone.
        log.Clear();
        provider.GetPlayerCohort();
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the next question tries again";
    }
    {
        ToolkitABCohortProvider unset;
        LogCapture log;
        // Without a save callback the name is refused, so memory never holds a cohort that was not
        // handed on for saving.
        unset.SetCurrentCohort("A");
        EXPECT_FALSE(unset.currentCohort.has_value());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
}

} // namespace
