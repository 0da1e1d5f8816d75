/*
 * Covers how experience turns into levels and when a pickup is caught by the character. The tests
 * build a PickupsWorld, with options where a rule depends on them, and move time on with Tick.
 * Catch tests that spawn pickups call SetupRun first and subscribe to onCatchPickup, and the
 * subscriber gives the catch its effect, such as counting it or passing its quantity to WinXp.
 */
#include "support/PickupsWorld.h"

#include <gmock/gmock.h>

namespace {

using namespace Wavecity;
using PickupsTest::Options;
using PickupsTest::PickupsWorld;

// ---------------------------------------------------------------------------------------------------
// Experience and levels (requirements 10, 20, 30, then x1.5 per level)

TEST(PlayerLevels, OneLevelUpPerGainWithTheOverflowCarried) {
    PickupsWorld w;
    PlayerLevelHandler& h = *w.levels;
    std::vector<std::string> events;
    h.onLevelUp.Subscribe(&h, [&] { events.push_back("up"); });
    h.onXpWin.Subscribe(&h, [&] { events.push_back("xp"); });
    EXPECT_EQ(h.CurrentLevelIdx, 0);
    EXPECT_EQ(h.CurrentLevelMaxXp, 10);

    // Level 0 takes 10 of the 35 and the other 25 are carried. They exceed the 20 needed next, yet
    // the second level-up waits for the next gain: 25 + 1 - 20 leaves 6.
    h.WinXp(35);
    EXPECT_EQ(h.CurrentLevelIdx, 1) << "not level 2";
    EXPECT_EQ(h.CurrentXp, 25);
    EXPECT_EQ(h.CurrentLevelMaxXp, 20);
    h.WinXp(1);
    EXPECT_EQ(h.CurrentLevelIdx, 2);
    EXPECT_EQ(h.CurrentXp, 6);
    EXPECT_THAT(events, ::testing::ElementsAre("up", "xp", "up", "xp")) << "the level-up comes first";

    // 6 + 24 meets the requirement of 30 exactly, so nothing is carried over.
    h.WinXp(24);
    EXPECT_EQ(h.CurrentLevelIdx, 3) << "landing exactly on the requirement levels up";
    EXPECT_EQ(h.CurrentXp, 0);
}

TEST(PlayerLevels, CurvePastTheTableRoundsHalvesToEven) {
    PickupsWorld w;
    // Past the table the curve grows from 30 without keeping the rounding: 45, then 67.5 rounded
    // to 68, then 101.25 rounded to 101. Going on from the rounded 68 would give 102.
    const struct {
        int32_t level, required;
    } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 45}, {4, 68}, {5, 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        w.levels->SetLevel(c.level);
        EXPECT_EQ(w.levels->CurrentLevelMaxXp, c.required);
    }
}

TEST(PlayerLevels, RewardIndexNeverPassesTheLevel) {
    PickupsWorld w;
    PlayerLevelHandler& h = *w.levels;
    h.DebugLevelUp();
    h.DebugLevelUp();
    EXPECT_EQ(h.CurrentLevelIdx, 2);
    EXPECT_EQ(h.CurrentXp, 0);
    EXPECT_EQ(h.RewardsPending(), 2);
    // One call more than the two rewards pending; the index stops at the level, 2, so the pending
    // count ends at 0 and not at -1.
    for (int i = 0; i < 3; ++i)
        h.ValidateCurrentLevelReward();
    EXPECT_EQ(h.CurrentLevelRewardIndex, 2);
    EXPECT_EQ(h.RewardsPending(), 0);
}

TEST(PlayerLevels, CaughtExperienceGemsRaiseTheLevel) {
    // The gems come in by their auto-catcher and their quantity counts as experience.
    PickupsWorld w(PickupsTest::WithCore(R"("autoPickupDelay": 0.2,)"));
    w.SetupRun();
    // The subscriber does the whole work of a catch here: it grants the experience and then takes
    // the pickup out of the registry.
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& p) {
        if (p.type == PickupType::PT_XP) w.levels->WinXp(p.qty);
        w.registry->RemovePickup(&p);
    });
    w.registry->SpawnPickup(Engine::Vector3(1, 0, 1), 6, 1, w.dynamic, 0, PickupType::PT_XP);
    w.Tick(30);
    EXPECT_TRUE(w.registry->allPickup.empty());
    // The gems bring 12 experience in all: 10 pay for the first level and 2 remain.
    EXPECT_EQ(w.levels->CurrentLevelIdx, 1);
    EXPECT_EQ(w.levels->CurrentXp, 2);
}

// ---------------------------------------------------------------------------------------------------
// Auto-catch rules

struct AutoCatchCase {
    const char* name;
    bool waitOnGround;
    // Zero switches the rule off: with both at zero the pickup is still uncaught after 120 frames.
    float delay, distance;
    bool magnet;
    float pickupDistance;
    int frames;
    bool caught;
};

TEST(PickupAutoCatch, RulesByFeatureDelayDistanceAndMagnet) {
    // The distance rule works on far pickups, not near ones: with a distance of 3, one at 5 is
    // caught in the first frame and one at 2 is left alone. The delay of 0.5 falls between the 20
    // and 40 frames of the first two rows. A magnet catches at once, even where waiting on the
    // ground turns the other two rules off.
    const AutoCatchCase cases[] = {
        {"delay passed", false, 0.5f, 0, false, 1, 40, true},
        {"delay not yet", false, 0.5f, 0, false, 1, 20, false},
        {"no delay, no distance", false, 0, 0, false, 1, 120, false},
        {"farther than the distance", false, 0, 3, false, 5, 1, true},
        {"within the distance", false, 0, 3, false, 2, 120, false},
        {"wait on the ground: no timed rule", true, 0.5f, 3, false, 5, 120, false},
        {"magnet", false, 0, 0, true, 1, 1, true},
        {"magnet while waiting on the ground", true, 0.5f, 3, true, 5, 1, true},
    };
    for (const AutoCatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = PickupsTest::WithCore(R"("autoPickupDelay": )" + std::to_string(c.delay) +
                                          R"(, "autoPickupDistance": )" + std::to_string(c.distance) + ",");
        o.waitOnGround = c.waitOnGround;
        // A new world for each row, since the options are passed in at construction.
        PickupsWorld w(o);
        w.SetupRun();
        w.catcher->isMagnetToPickups = c.magnet;
        int caught = 0;
        w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup&) { ++caught; });
        w.registry->SpawnPickup(w.Template("pickups/coin"), w.dynamic,
                                Engine::Vector3(c.pickupDistance, 0, 0), 0);
        w.Tick(c.frames);
        EXPECT_EQ(caught, c.caught ? 1 : 0);
    }
}

TEST(PickupAutoCatch, TriesOnceEvenWhenDeclined) {
    PickupsWorld w(PickupsTest::WithCore(R"("autoPickupDelay": 0.1,)"));
    w.SetupRun();
    int caught = 0;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup&) { ++caught; });
    Pickup* p = w.registry->SpawnPickup(w.Template("pickups/coin"), w.dynamic, Engine::Vector3(1, 0, 0), 0);
    // Cleared before the 0.1 delay runs out, so the automatic attempt is made and declined.
    p->canBeCatched = false;
    w.Tick(20);
    auto* autoCatcher = p->GetComponent<PickupAutoCatcher>();
    // The flag records that the attempt was made, not that it succeeded.
    EXPECT_TRUE(autoCatcher->autoCatched);
    p->canBeCatched = true;
    w.Tick(20);
    EXPECT_EQ(caught, 0) << "an auto-catcher tries once";
    EXPECT_FALSE(w.catcher->TryCatch(w.character->GetTransform().Root().Object()))
        << "an object without a pickup is ignored";
    // Only the automatic attempt is used up; a direct catch still works now that the pickup allows
    // it.
    EXPECT_TRUE(w.catcher->TryCatch(p->Object()));
    EXPECT_FALSE(w.catcher->TryCatch(p->Object())) << "a caught pickup is ignored by contact";
    EXPECT_EQ(caught, 1);
}

TEST(PickupAutoCatch, CatchRadiusFollowsTheFeature) {
    for (bool wait : {false, true}) {
        Options o;
        o.waitOnGround = wait;
        PickupsWorld w(o);
        w.Tick();
        EXPECT_FLOAT_EQ(w.catcher->CatchRadius(), wait ? 8.0f : 2.0f);
    }
}

TEST(PickupAutoCatch, TouchingThePickupCatchesItOnce) {
    PickupsWorld w;
    w.SetupRun();
    int caught = 0, qty = 0;
    w.catcher->onCatchPickup.Subscribe(w.catcher, [&](Pickup& c) {
        ++caught;
        qty += c.qty;
    });
    w.registry->SpawnPickup(w.Template("pickups/gem_body"), w.dynamic, Engine::Vector3(6, 0, 0), 0);
    w.Tick(10);
    EXPECT_EQ(caught, 0) << "out of reach";
    // The character walks towards it: the catch area (radius 2) meets the gem at about 2.3 units.
    for (int i = 0; i < 60 && caught == 0; ++i) {
        // At 0.1 per step the gap shrinks from 6 to 2.3 in 37 steps, so the limit of 60 leaves
        // enough room.
        w.character->GetTransform().Translate(Engine::Vector3(0.1f, 0, 0));
        w.Tick();
        const float gap = 6 - w.character->GetTransform().Position().x;
        if (caught == 0) {
            EXPECT_GT(gap, 2.25f) << "touching begins at 2.3";
        }
    }
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(qty, 3);
    // The subscriber did not remove the pickup, so these frames check that staying near it does
    // not catch it again.
    w.Tick(30);
    EXPECT_EQ(caught, 1);
}

} // namespace
