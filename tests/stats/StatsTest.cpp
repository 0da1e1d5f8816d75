// The stats model: upgrade arithmetic in its fixed order, merging, and the readers that follow a
// provider across setups and recomputations.
#include "engine/scene/Scene.h"
#include "stats/FloatValue.h"
#include "stats/StatsHandler.h"
#include "stats/StatsHelpers.h"
#include "stats/StatsProvider.h"
#include "stats/StatsScale.h"
#include "stats/UpgradableStat.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Wavecity::StatUpgrade;
using Wavecity::StatUpgradeTarget;
using Wavecity::StatValue;

// Builds one upgrade. The percentage is in whole points, so 50 means half as much again, while the
// ratio is a change to a factor of 1: 1 doubles, -0.5 halves and 0 leaves the value alone.
StatUpgrade Up(std::string type, float abs, float percent, float ratio,
               StatUpgradeTarget target = StatUpgradeTarget::SUT_SELF) {
    StatUpgrade u;
    u.type = std::move(type);
    u.target = target;
    u.addAbs = abs;
    u.addPercent = percent;
    u.ratioChange = ratio;
    return u;
}

struct RecomputeCase {
    const char* name;
    float base;
    // The list an upgrade is in decides when it applies, not its target field: the third row below
    // has a self-targeted upgrade in the global list and still expects it to be applied second.
    std::vector<StatUpgrade> self, global;
    float expected;
};

TEST(StatsHandlerTest, RecomputesSumThenPercentThenRatioSelfBeforeGlobal) {
    // Each pass computes (value + sum) x (1 + percent / 100) x (1 + ratio). In the second row self
    // gives (10 + 2) x 1.5 = 18 and global doubles it to 36. In the fourth, (4 + 1) x 2 = 10,
    // where taking the percentage first would give 9. In the fifth, 4 x 1.5 x 1.5 = 9: percentage
    // and ratio multiply instead of adding up to a factor of 2.
    const std::vector<RecomputeCase> cases = {
        {"no upgrade keeps the base", 10, {}, {}, 10},
        {"self then global",
         10,
         {Up("Damages", 2, 50, 0)},
         {Up("Damages", 0, 0, 1, StatUpgradeTarget::SUT_GLOBAL)},
         36},
        // Self first: (10 + 5) x 2 = 30; global first would give (10 x 2) + 5 = 25.
        {"order of self and global", 10, {Up("Damages", 5, 0, 0)}, {Up("Damages", 0, 0, 1)}, 30},
        {"sum before the percentage", 4, {Up("Damages", 1, 100, 0)}, {}, 10},
        {"percentage before the ratio", 4, {Up("Damages", 0, 50, 0.5f)}, {}, 9},
        {"other names are ignored", 10, {Up("Speed", 5, 0, 0)}, {Up("Hp", 0, 0, 3)}, 10},
        {"negative ratio halves", 8, {Up("Damages", 0, 0, -0.5f)}, {}, 4},
    };
    for (const RecomputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StatValue> base = {{"Damages", c.base}, {"Other", 1}};
        Wavecity::StatsHandler handler(base);
        int updates = 0;
        auto sub = handler.onUpdate.Subscribe([&] { ++updates; });
        // The global list is the first argument although the self list is applied first. Both have
        // the same type, so swapping them would compile and only show up in the results.
        handler.UpdateValues(c.global, c.self);
        EXPECT_FLOAT_EQ(handler.GetValue("Damages"), c.expected);
        EXPECT_FLOAT_EQ(handler.GetValue("Other"), 1);
        // One notice per recomputation, however many stats the handler holds.
        EXPECT_EQ(updates, 1);
        // The base list is the definition's and is never written.
        EXPECT_FLOAT_EQ(base[0].value, c.base);
    }
}

TEST(StatsHandlerTest, StartsAtTheBaseValuesAndAnswersZeroForUnknownNames) {
    const std::vector<StatValue> base = {{"Hp", 5}, {"Hp", 9}};
    Wavecity::StatsHandler handler(base);
    EXPECT_FLOAT_EQ(handler.GetValue("Hp"), 5); // the first entry of the name
    EXPECT_FLOAT_EQ(handler.GetValue("hp"), 0); // names are case-sensitive
    EXPECT_FLOAT_EQ(handler.GetValue("Missing"), 0);
}

TEST(StatsHandlerTest, RecomputingStartsFromTheBaseEachTime) {
    const std::vector<StatValue> base = {{"Damages", 10}};
    Wavecity::StatsHandler handler(base);
    const std::vector<StatUpgrade> self = {Up("Damages", 2, 0, 0)};
    handler.UpdateValues({}, self);
    handler.UpdateValues({}, self);
    // 12 and not 14: the second call replaces the result of the first instead of building on it.
    EXPECT_FLOAT_EQ(handler.GetValue("Damages"), 12);
}

TEST(StatUpgradeTest, ApplyUsesTheSameOrder) {
    // (10 + 2) x 1.5 = 18, and the next line doubles that to 36, the same steps as the "self then
    // global" row above.
    EXPECT_FLOAT_EQ(Up("X", 2, 50, 0).Apply(10), 18);
    EXPECT_FLOAT_EQ(Up("X", 0, 0, 1).Apply(18), 36);
    EXPECT_FLOAT_EQ(Up("X", 0, 0, 0).Apply(7), 7);
}

TEST(StatUpgradeTest, MergingAddsAbsolutesAndPercentsAndMultipliesRatios) {
    struct Case {
        const char* name;
        StatUpgrade a, b;
        float abs, percent, ratio;
    };
    // Ratios merge as factors: 1.1 x 1.1 - 1 = 0.21, not 0.2. With a ratio of -1 the factor is 0,
    // so the product stays 0 and the merged ratio is -1 whatever the other one was.
    const std::vector<Case> cases = {
        {"two percentages add", Up("X", 0, 10, 0), Up("X", 0, 10, 0), 0, 20, 0},
        {"two ratios multiply", Up("X", 0, 0, 0.1f), Up("X", 0, 0, 0.1f), 0, 0, 0.21f},
        {"absolutes add", Up("X", 1.5f, 0, 0), Up("X", -0.5f, 0, 0), 1, 0, 0},
        {"a ratio of -1 zeroes the factor", Up("X", 0, 0, 0.5f), Up("X", 0, 0, -1), 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Add changes the object it is called on, so the merge works on a copy of the const case.
        StatUpgrade merged = c.a;
        merged.Add(c.b);
        EXPECT_FLOAT_EQ(merged.addAbs, c.abs);
        EXPECT_FLOAT_EQ(merged.addPercent, c.percent);
        EXPECT_NEAR(merged.ratioChange, c.ratio, 1e-6f);
    }
}

TEST(StatUpgradeTest, MergingAnotherStatOrTargetFails) {
    struct Case {
        StatUpgrade other;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Up("Speed", 1, 0, 0), "Trying to add different stats"},
        {Up("Damages", 1, 0, 0, StatUpgradeTarget::SUT_GLOBAL),
         "Trying to add same stats with different target"},
    };
    for (const Case& c : cases) {
        StatUpgrade u = Up("Damages", 1, 0, 0);
        // Caught by hand rather than with EXPECT_THROW so that the message can be compared too;
        // its exact wording is part of what is tested.
        try {
            u.Add(c.other);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FLOAT_EQ(u.addAbs, 1); // a failed merge changes nothing
    }
}

TEST(StatsHelpersTest, AddUpgradeListFiltersByTargetAndMergesByName) {
    const std::vector<StatUpgrade> level0 = {Up("Damages", 0, 10, 0.1f),
                                             Up("Speed", 1, 0, 0, StatUpgradeTarget::SUT_GLOBAL)};
    const std::vector<StatUpgrade> level1 = {Up("Damages", 0, 10, 0.1f), Up("Range", 2, 0, 0)};
    std::vector<StatUpgrade> self;
    Wavecity::StatsHelpers::AddUpgradeList(self, StatUpgradeTarget::SUT_SELF, level0);
    Wavecity::StatsHelpers::AddUpgradeList(self, StatUpgradeTarget::SUT_SELF, level1);
    // Damages from both levels became one entry and Range was appended after it. Speed is absent
    // because its target is global.
    ASSERT_EQ(self.size(), 2u);
    EXPECT_EQ(self[0].type, "Damages");
    EXPECT_EQ(self[1].type, "Range");
    // The sources are copied, never merged into.
    EXPECT_FLOAT_EQ(level0[0].addPercent, 10);

    // Base 10 with the two merged self upgrades: 1.21 x (10 x 1.2).
    const std::vector<StatValue> base = {{"Damages", 10}};
    Wavecity::StatsHandler handler(base);
    handler.UpdateValues({}, self);
    // The percentages are added before they are applied: 10 x 1.2 x 1.21 = 14.52. Applying the two
    // levels one after the other would give 10 x 1.1 x 1.1 x 1.1 x 1.1 = 14.641.
    EXPECT_NEAR(handler.GetValue("Damages"), 14.52f, 1e-5f);

    std::vector<StatUpgrade> global;
    Wavecity::StatsHelpers::AddUpgradeList(global, StatUpgradeTarget::SUT_GLOBAL, level0);
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0].type, "Speed");
}

// ---------------------------------------------------------------------------------------------------
// Readers in a scene.
class StatReaderTest : public ::testing::Test {
protected:
    // The provider sits on the root and the readers go on the child, so a reader has to look up
    // the hierarchy to find it. The provider has no stats until a test calls Setup.
    StatReaderTest() {
        root = scene.CreateObject("Root");
        provider = root->AddComponent<Wavecity::StatsProvider>();
        child = scene.CreateObject("Child", root);
    }
    // The stat name is set after the component is added, so a reader must not depend on knowing
    // its name at the moment it is created.
    Wavecity::UpgradableStat* Reader(const std::string& type) {
        auto* r = child->AddComponent<Wavecity::UpgradableStat>();
        r->type = type;
        return r;
    }
    std::shared_ptr<Wavecity::StatsHandler> Handler(const std::vector<StatValue>& base) {
        return std::make_shared<Wavecity::StatsHandler>(base);
    }

    Engine::Scene scene;
    Engine::SceneObject* root;
    Engine::SceneObject* child;
    Wavecity::StatsProvider* provider;
    // The same stat with different values, 5 here and 8 below, so the number a reader returns
    // shows which handler it follows.
    std::vector<StatValue> baseA = {{"Hp", 5}};
    std::vector<StatValue> baseB = {{"Hp", 8}};
};

TEST_F(StatReaderTest, WithoutStatsTheReaderIsEmptyAndFloatValueFallsBack) {
    Wavecity::UpgradableStat* reader = Reader("Hp");
    EXPECT_FALSE(reader->GetValue().has_value());
    // Pairs a fallback of 3 with a reader. The fallback is used when the reader has no value, as
    // here, and when the handle is empty, as in the second case.
    Wavecity::FloatValue value{3, Engine::ComponentHandle<Wavecity::UpgradableStat>(reader)};
    EXPECT_FLOAT_EQ(value.Value(), 3);
    Wavecity::FloatValue noOverride{4, {}};
    EXPECT_FLOAT_EQ(noOverride.Value(), 4);
}

TEST_F(StatReaderTest, AReaderWithNoProviderAboveKeepsItsDefault) {
    Engine::SceneObject* lone = scene.CreateObject("Lone");
    auto* reader = lone->AddComponent<Wavecity::UpgradableStat>();
    reader->type = "Hp";
    Wavecity::FloatValue value{2.5f, Engine::ComponentHandle<Wavecity::UpgradableStat>(reader)};
    EXPECT_FLOAT_EQ(value.Value(), 2.5f);
    EXPECT_EQ(reader->FollowedProvider(), nullptr);
}

TEST_F(StatReaderTest, FollowsSetupsAndRecomputationsAndRaisesOnlyOnChanges) {
    Wavecity::UpgradableStat* reader = Reader("Hp");
    int changes = 0;
    auto sub = reader->onValueUpdated.Subscribe([&] { ++changes; });
    auto a = Handler(baseA);
    provider->Setup(a);
    // GetValue returns an optional, and an empty one never equals a number, so this also checks
    // that a value is present.
    EXPECT_EQ(reader->GetValue(), 5.0f);
    EXPECT_EQ(changes, 1);

    a->UpdateValues({}, {Up("Hp", 1, 0, 0)});
    // Nothing looked the value up since the recomputation, so the new 6 reached the cache through
    // the handler's update notice.
    EXPECT_EQ(reader->CachedValue(), 6.0f);
    EXPECT_EQ(changes, 2);
    // Recomputing starts again from the base 5, so the result is 6 once more and there is no
    // change to report.
    a->UpdateValues({}, {Up("Hp", 1, 0, 0)}); // same value: nothing raised
    EXPECT_EQ(changes, 2);

    auto b = Handler(baseB);
    provider->Setup(b);
    EXPECT_EQ(reader->BoundHandler(), b.get());
    EXPECT_EQ(reader->CachedValue(), 8.0f);
    EXPECT_EQ(changes, 3);
}

TEST_F(StatReaderTest, AMissingNameCachesZeroAndRaisesOnce) {
    Wavecity::UpgradableStat* reader = Reader("Missing");
    int changes = 0;
    auto sub = reader->onValueUpdated.Subscribe([&] { ++changes; });
    provider->Setup(Handler(baseA));
    // Zero, not empty: once the provider has stats, an unknown name has the value 0. Going from
    // empty to 0 is the one change counted; the second setup yields 0 again.
    EXPECT_EQ(reader->GetValue(), 0.0f);
    provider->Setup(Handler(baseB));
    EXPECT_EQ(changes, 1);
}

// Looking up a value while the provider has no stats yet must not stack subscriptions to its setup,
// and a rebind must leave the old handler's updates behind: the reader then refreshes once per
// setup and not at all for the old handler.
TEST_F(StatReaderTest, LookUpsAndRebindsDoNotStackSubscriptions) {
    Wavecity::UpgradableStat* reader = Reader("Hp");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(reader->GetValue().has_value());
    EXPECT_EQ(provider->onSetup.ListenerCount(), 1u);

    auto a = Handler(baseA);
    auto b = Handler(baseB);
    // Switching back and forth makes leftovers visible: a reader that failed to unsubscribe would
    // leave a listener on a, and one that subscribed again without letting go would count more
    // than one on b.
    provider->Setup(a);
    provider->Setup(b);
    provider->Setup(a);
    provider->Setup(b);
    EXPECT_EQ(provider->onSetup.ListenerCount(), 1u);
    EXPECT_EQ(a->onUpdate.ListenerCount(), 0u);
    EXPECT_EQ(b->onUpdate.ListenerCount(), 1u);

    int changes = 0;
    auto sub = reader->onValueUpdated.Subscribe([&] { ++changes; });
    // If the reader still listened to a, it might take over 105 or raise a change.
    a->UpdateValues({}, {Up("Hp", 100, 0, 0)}); // the old handler no longer concerns the reader
    EXPECT_EQ(reader->CachedValue(), 8.0f);
    EXPECT_EQ(changes, 0);
    b->UpdateValues({}, {Up("Hp", 1, 0, 0)});
    EXPECT_EQ(reader->CachedValue(), 9.0f);
    EXPECT_EQ(changes, 1);
}

TEST_F(StatReaderTest, CopyFromParentSharesTheLaunchersStats) {
    auto a = Handler(baseA);
    provider->Setup(a);
    Engine::SceneObject* shot = scene.CreateObject("Shot");
    auto* reader = shot->AddComponent<Wavecity::UpgradableStat>();
    reader->type = "Hp";
    // The child has no provider of its own; the stats come from the one on the root above it. The
    // reader on the shot was added before its provider existed and still has to find it.
    Wavecity::StatsProvider::CopyFromParent(*child, *shot);
    auto* copied = shot->GetComponent<Wavecity::StatsProvider>();
    ASSERT_NE(copied, nullptr);
    // Compares the pointers: both providers hold the same handler, not a copy, so a later
    // recomputation applies to the shot as well.
    EXPECT_EQ(copied->Stats, a);
    EXPECT_EQ(reader->GetValue(), 5.0f);

    Engine::SceneObject* orphan = scene.CreateObject("Orphan");
    Engine::SceneObject* other = scene.CreateObject("Other");
    // With no provider to copy from, the target is left without one instead of getting an empty
    // one.
    Wavecity::StatsProvider::CopyFromParent(*orphan, *other);
    EXPECT_EQ(other->GetComponent<Wavecity::StatsProvider>(), nullptr);
}

TEST_F(StatReaderTest, StatsScaleFollowsItsStat) {
    Wavecity::UpgradableStat* reader = Reader("Radius");
    std::vector<StatValue> base = {{"Radius", 2}};
    auto h = Handler(base);
    provider->Setup(h);
    Engine::SceneObject* aura = scene.CreateObject("Aura", child);
    auto* scale = child->AddComponent<Wavecity::StatsScale>();
    scale->toScale = aura->Handle();
    // The 1 is the fallback scale; the Radius stat replaces it while the reader has a value.
    scale->scaleValue = {1, Engine::ComponentHandle<Wavecity::UpgradableStat>(reader)};
    // Leaves the y axis out, so it keeps its scale of 1 while x and z take the stat's value.
    scale->y = false;
    scene.Tick(1.0f / 60);
    EXPECT_EQ(aura->GetTransform().LocalScale(), Engine::Vector3(2, 1, 2));
    h->UpdateValues({}, {Up("Radius", 1, 0, 0)});
    // No tick since the update: the first scale was checked after a frame, but a later change of
    // the stat must reach the transform at once.
    EXPECT_EQ(aura->GetTransform().LocalScale(), Engine::Vector3(3, 1, 3));
}

} // namespace
