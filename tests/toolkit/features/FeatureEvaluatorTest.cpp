/*
 * Checks how a feature question is answered from a definition, a cohort provider and an override,
 * and when a cached answer is used instead. The tests build an ABFeaturesDef as a local, hand its
 * address with a provider and usually an override to a FeatureEvaluator, then ask IsFeatureActive,
 * whose second argument turns the cache on. A question first has to find a declared feature, then
 * passes through its default, its cohort modifiers and the override. Two doubles make the inner
 * calls visible: one counts cohort questions, the other records what reached the override.
 */
#include "toolkit/features/FeatureEvaluator.h"
#include "toolkit/features/RemoteFeatures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Toolkit;

// A provider whose cohort can change under the evaluator, counting the questions it gets.
struct CountingProvider : IABCohortProvider {
    WAVECITY_COMPONENT(CountingProvider)
public:
    std::string cohort;
    // Runs on for the life of the provider and is not reset, so a test compares totals or takes a
    // snapshot first.
    int asked = 0;
    std::string GetPlayerCohort() override {
        ++asked;
        return cohort;
    }
    std::vector<std::string> GetAvailableCohorts() override { return {}; }
};

// Records what the evaluator handed to the override, and answers a fixed value or passes through.
struct RecordingOverride : FeaturesOverride {
    WAVECITY_COMPONENT(RecordingOverride)
public:
    std::vector<std::pair<std::string, bool>> calls;
    // While this is unset, CheckOverride returns the value it was given, so the recorder watches
    // without changing the result.
    std::optional<bool> answer;
    bool CheckOverride(std::string_view feature, bool currentValue) override {
        // The id is copied into a string, since a stored view would dangle once the caller's text
        // is gone.
        calls.emplace_back(std::string(feature), currentValue);
        return answer.value_or(currentValue);
    }
};

ABFeature Feature(std::string id, bool defaultOn, std::vector<ABCohortDef> modifiers = {}) {
    ABFeature f;
    f.id = std::move(id);
    f.defaultOn = defaultOn;
    f.modifierCohort = std::move(modifiers);
    return f;
}

// Defaults, then cohort values in list order (last match wins), then the override.
TEST(FeatureEvaluator, LayersApplyInOrder) {
    struct Case {
        const char* name;
        ABFeature feature;
        std::string cohort;
        // Unset means the evaluator gets no override at all, which is a different path from an
        // override holding an empty record.
        std::optional<RemoteFeatures> remote;
        bool expected;
    };
    using L = std::vector<std::string>;
    // In "last match wins, other way" the value starts true, the first B entry makes it false, the
    // A entry is skipped, and the second B entry makes it true again. Stopping at the first match
    // would give false.
    const Case cases[] = {
        {"default on", Feature("F", true), "", {}, true},
        {"default off", Feature("F", false), "", {}, false},
        {"cohort value applies", Feature("F", false, {{"B", true}}), "B", {}, true},
        {"other cohort keeps the default", Feature("F", false, {{"B", true}}), "C", {}, false},
        {"cohort names are exact", Feature("F", false, {{"B", true}}), "b", {}, false},
        {"last match wins", Feature("F", false, {{"B", true}, {"B", false}}), "B", {}, false},
        {"last match wins, other way",
         Feature("F", true, {{"B", false}, {"A", false}, {"B", true}}),
         "B",
         {},
         true},
        {"remote enables", Feature("F", false), "", RemoteFeatures{L{"F"}, std::nullopt}, true},
        {"remote enables over the cohort", Feature("F", true, {{"B", false}}), "B",
         RemoteFeatures{L{"F"}, L{}}, true},
        {"remote disables over the cohort", Feature("F", false, {{"B", true}}), "B",
         RemoteFeatures{{}, L{"F"}}, false},
        {"disable beats enable", Feature("F", true), "", RemoteFeatures{L{"F"}, L{"F"}}, false},
        {"enable list without the id keeps the value", Feature("F", true), "", RemoteFeatures{L{"G"}, {}},
         true},
        {"empty record keeps the value", Feature("F", true), "", RemoteFeatures{}, true},
    };
    for (const Case& c : cases) {
        ABFeaturesDef def;
        def.features = {c.feature};
        FixedCohortProvider provider(c.cohort);
        // Kept outside the if so that the override is still alive when the evaluator, which
        // receives a pointer into this optional, is asked.
        std::optional<RemoteFeaturesOverride> remote;
        if (c.remote) remote.emplace(*c.remote);
        FeatureEvaluator evaluator(&def, &provider, remote ? &*remote : nullptr);
        EXPECT_EQ(evaluator.IsFeatureActive("F", false), c.expected) << c.name;
    }
}

TEST(FeatureEvaluator, UndeclaredIdsAreOffAndNeverReachTheOverride) {
    ABFeaturesDef def;
    def.features = {Feature("Declared", false)};
    FixedCohortProvider provider("B");
    RecordingOverride override_;
    // A forced true would turn on any feature that reached the override, so the false answers
    // below show that the lookup ended earlier.
    override_.answer = true;
    FeatureEvaluator evaluator(&def, &provider, &override_);

    EXPECT_FALSE(evaluator.IsFeatureActive("Undeclared", true));
    EXPECT_FALSE(evaluator.IsFeatureActive("declared", false)) << "ids are case-sensitive";
    EXPECT_TRUE(override_.calls.empty());

    // Remote configuration enabling an undeclared id changes nothing either.
    RemoteFeaturesOverride remote(RemoteFeatures{std::vector<std::string>{"Undeclared"}, std::nullopt});
    evaluator.featuresOverride = &remote;
    // Asked with the cache off, because the first question already stored false for this id and a
    // cached answer would hide whatever the new override does.
    EXPECT_FALSE(evaluator.IsFeatureActive("Undeclared", false));

    // No definition at all: everything is off.
    FeatureEvaluator empty(nullptr, &provider, &override_);
    // This id is declared in def, but the evaluator was built with a null definition and so has
    // nothing to find it in.
    EXPECT_FALSE(empty.IsFeatureActive("Declared", false));
}

TEST(FeatureEvaluator, OverrideSeesTheValueAfterTheCohortLayer) {
    ABFeaturesDef def;
    def.features = {Feature("F", false, {{"B", true}})};
    FixedCohortProvider provider("B");
    RecordingOverride override_;
    FeatureEvaluator evaluator(&def, &provider, &override_);
    EXPECT_TRUE(evaluator.IsFeatureActive("F", false));
    ASSERT_EQ(override_.calls.size(), 1u);
    // The default is false and the B modifier turns it to true. A recorded false would mean the
    // override ran before the cohort layer.
    EXPECT_EQ(override_.calls[0], (std::pair<std::string, bool>{"F", true}));
}

TEST(FeatureEvaluator, FirstDeclarationOfAnIdIsTheOneUsed) {
    ABFeaturesDef def;
    // The two entries differ only in their default, so the answer tells which one was read.
    def.features = {Feature("F", true), Feature("F", false)};
    FixedCohortProvider provider;
    FeatureEvaluator evaluator(&def, &provider);
    EXPECT_TRUE(evaluator.IsFeatureActive("F", false));
}

TEST(FeatureEvaluator, ProviderIsAskedOncePerModifierEntry) {
    ABFeaturesDef def;
    // F has three modifiers and G has none, so the total goes to 3 and stays there. A provider
    // with a costly GetPlayerCohort pays that cost for every entry.
    def.features = {Feature("F", false, {{"A", true}, {"B", true}, {"C", false}}), Feature("G", true)};
    CountingProvider provider;
    FeatureEvaluator evaluator(&def, &provider);
    evaluator.IsFeatureActive("F", false);
    EXPECT_EQ(provider.asked, 3);
    evaluator.IsFeatureActive("G", false);
    EXPECT_EQ(provider.asked, 3) << "no modifiers, no question";
}

TEST(FeatureEvaluator, WithoutAProviderNoCohortValueApplies) {
    ABFeaturesDef def;
    def.features = {Feature("F", false, {{"", true}, {"B", true}})};
    FeatureEvaluator evaluator(&def, nullptr);
    EXPECT_FALSE(evaluator.IsFeatureActive("F", false));
}

// With the cache on, a value once evaluated stays through cohort and remote changes until ClearCache;
// false answers are cached too. With the cache off every question is evaluated afresh and the cache
// is left alone.
TEST(FeatureEvaluator, CacheHoldsAnswersUntilCleared) {
    ABFeaturesDef def;
    def.features = {Feature("F", false, {{"B", true}}), Feature("G", true)};
    CountingProvider provider;
    provider.cohort = "A";
    RemoteFeatures remote;
    // The callable captures remote by reference, so edits to the record below are seen by the next
    // fresh evaluation.
    RemoteFeaturesOverride override_([&remote] { return remote; });
    FeatureEvaluator evaluator(&def, &provider, &override_);

    // Fills the cache with one false and one true, so both kinds of cached answer can be checked.
    EXPECT_FALSE(evaluator.IsFeatureActive("F", true));
    EXPECT_TRUE(evaluator.IsFeatureActive("G", true));
    // Both inputs change in the direction that would flip the answers: cohort B turns F on, and
    // the disable list turns G off.
    provider.cohort = "B";
    remote.disableFeatures = std::vector<std::string>{"G"};
    const int askedBefore = provider.asked;
    EXPECT_FALSE(evaluator.IsFeatureActive("F", true)) << "cached false";
    EXPECT_TRUE(evaluator.IsFeatureActive("G", true)) << "cached true";
    EXPECT_EQ(provider.asked, askedBefore) << "a cached answer asks nobody";

    EXPECT_TRUE(evaluator.IsFeatureActive("F", false)) << "the cache off sees the new cohort";
    EXPECT_FALSE(evaluator.IsFeatureActive("G", false)) << "the cache off sees the new remote record";
    // The uncached question just gave true for F, yet the stored false is still what a cached
    // question returns.
    EXPECT_FALSE(evaluator.IsFeatureActive("F", true)) << "an uncached question does not write the cache";

    evaluator.ClearCache();
    EXPECT_TRUE(evaluator.IsFeatureActive("F", true));
    EXPECT_FALSE(evaluator.IsFeatureActive("G", true));

    // Undeclared ids are cached as false like any other answer.
    EXPECT_FALSE(evaluator.IsFeatureActive("Later", true));
    def.features.push_back(Feature("Later", true));
    // The definition is read through a pointer, so the pushed feature is visible at once, but the
    // false stored before it existed hides it until the cache is cleared or bypassed.
    EXPECT_FALSE(evaluator.IsFeatureActive("Later", true));
    EXPECT_TRUE(evaluator.IsFeatureActive("Later", false));
}

} // namespace
