/*
 * Checks idle income by moving a manual clock that stands in for the platform's. A test sets the
 * hourly rate with InitIdle, pauses the game, advances the clock and resumes, then reads the
 * amount and whether it is offered. Taking the offer freezes the amount, a video may multiply it,
 * and applying it pays the inventory, while the time stamp in the save marks where counting
 * starts. The platform clock is global, so whoever installs the manual one has to put the previous
 * one back.
 */
#include "engine/platform/Clock.h"
#include "support/RewardsWorld.h"

#include <gtest/gtest.h>

using namespace Wavecity;

namespace {

constexpr double kMinute = 60, kHour = 3600;

// Idle income on a manual clock: 100 coins an hour, an offer after 30 minutes away, nothing more
// after 8 hours, the video doubling.
class Idle : public testing::Test {
protected:
    // Members are built before this body runs, so the world already exists when the clock is
    // swapped. The first two settings are seconds, 1800 for the 30 minute minimum and 28800 for
    // the 8 hour cap, and the 2 is the video's factor.
    Idle() {
        previous = Engine::Platform::SetClock(&clock);
        world.idleDef.idleConf = {1800, 28800, 2};
        world.idleDef.baseRewardsPerHour = 100;
    }
    // The body runs before the members are destroyed, so the platform lets go of `clock` while it
    // still exists.
    ~Idle() override { Engine::Platform::SetClock(previous); }

    IdleController& Controller() { return *world.idle; }
    // Returns a reference into the saved data, fetched again on each call, so a test can overwrite
    // the stamp or read it back after LoadData.
    int64_t& Stamp() { return world.saved->GetSavedData().lastIdleGetTime; }
    // The game is left, `seconds` pass, and it comes back.
    void Away(double seconds) {
        Controller().OnApplicationPause(true);
        clock.Advance(seconds);
        Controller().OnApplicationPause(false);
    }

    Engine::ManualClock clock{Engine::TicksFromUtc(2026, 5, 1, 12)};
    Engine::IClock* previous = nullptr;
    RewardsTest::RewardsWorld world;
};

} // namespace

// A save without a stamp holds -1. InitIdle replaces it with the current time instead of counting
// from it, so a new player is owed nothing.
TEST_F(Idle, ANewPlayerGetsNoOfferAndTheTimeStampIsSet) {
    ASSERT_EQ(Stamp(), -1);
    Controller().InitIdle(Controller().RewardsPerHourNow());
    EXPECT_FALSE(Controller().ShouldGiveIdleRewards());
    EXPECT_EQ(Stamp(), clock.UtcNowTicks());
    // Reading the save back shows that the stamp was stored and not just held in memory.
    world.saved->LoadData();
    EXPECT_EQ(Stamp(), clock.UtcNowTicks()) << "saved";
}

// The amount is rate times hours, cut to a whole number: 20 minutes at 100 give 33, 90 minutes
// give 150, 72 hours count as 8 and give 800, and 5 minutes at 10 give 0.83, so 0. The amount is
// reported even when it is too early for an offer, as in the first row.
TEST_F(Idle, TheAmountFollowsTheTimeAwayUpToTheCap) {
    struct Case {
        const char* what;
        float rate;
        double away;
        bool offered;
        int64_t amount;
    };
    const Case cases[] = {
        {"20 minutes: too soon", 100, 20 * kMinute, false, 33},
        {"90 minutes", 100, 90 * kMinute, true, 150},
        {"three days: capped at 8 hours", 100, 72 * kHour, true, 800},
        {"6 minutes at 10 an hour", 10, 6 * kMinute, false, 1},
        {"5 minutes at 10 an hour: truncated", 10, 5 * kMinute, false, 0},
        {"a rate of 0 offers nothing", 0, 5 * kHour, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Controller().InitIdle(c.rate);
        Away(c.away);
        EXPECT_EQ(Controller().GetCurrentIdleRewards(), c.amount);
        EXPECT_EQ(Controller().ShouldGiveIdleRewards(), c.offered);
        // The cases share one controller, so an offer left standing would show up in the next
        // case, which may expect none.
        Controller().ResetShouldGiveIdleRewards();
    }
}

TEST_F(Idle, AnAmountAboveZeroIsOfferedOnceTheMinimumIsPassed) {
    // With the minimum at 0, a small rate still offers nothing until an amount is earned.
    world.idleDef.idleConf.minIdleDurationSeconds = 0;
    Controller().InitIdle(10);
    Away(5 * kMinute);
    EXPECT_FALSE(Controller().ShouldGiveIdleRewards()) << "an amount of 0 is never offered";
    Away(1 * kMinute); // counted from this leaving: 1 minute, still nothing
    EXPECT_FALSE(Controller().ShouldGiveIdleRewards());
    // At 10 an hour, 6 minutes are the first to earn a whole coin. The 5 and 1 minutes before
    // would also add up to 6, but each absence counts alone.
    Away(6 * kMinute);
    EXPECT_TRUE(Controller().ShouldGiveIdleRewards());
}

TEST_F(Idle, AClockMovedBackGivesNoIdleTime) {
    Controller().InitIdle(100);
    Controller().OnApplicationPause(true);
    // The return now lies 10 hours before the leaving; the negative span has to count as 0 and not
    // as a negative amount.
    clock.SetUtcTicks(clock.UtcNowTicks() - Engine::SecondsToTicks(10 * kHour));
    Controller().OnApplicationPause(false);
    EXPECT_EQ(Controller().GetIdleDurations(), 0);
    EXPECT_FALSE(Controller().ShouldGiveIdleRewards());
    // A stamp beyond the last representable moment, or none, counts nothing either.
    for (int64_t stamp : {Engine::MaxTicks + 1, int64_t(-1), int64_t(-5000)}) {
        Stamp() = stamp;
        EXPECT_EQ(Controller().GetIdleDurations(), 0) << stamp;
    }
}

// The speed multiplies the time before the cap is applied: 1 hour at 4 counts as 4 hours and pays
// 400, while the huge factor stops at 8 hours and 800. No second absence is needed, since the
// amount is worked out anew when asked for.
TEST_F(Idle, TheIdleSpeedScalesTheTimeAwayWithinTheCap) {
    Controller().InitIdle(100);
    Controller().SetIdleSpeed(4);
    Away(1 * kHour);
    EXPECT_EQ(Controller().GetCurrentIdleRewards(), 400);
    Controller().SetIdleSpeed(1'000'000'000);
    EXPECT_EQ(Controller().GetCurrentIdleRewards(), 800) << "held at the cap, not overflowed";
}

TEST_F(Idle, CollectingGrantsTheFrozenAmountAndCountsFromTheFreeze) {
    Controller().InitIdle(100);
    Away(90 * kMinute);
    ASSERT_TRUE(Controller().ShouldGiveIdleRewards());
    // Read before the clock moves on, because this is the moment the stamp has to show after the
    // payment. The 2 hours that follow are not added to the frozen 150; they make up the 200 of
    // the next offer.
    const int64_t frozenAt = clock.UtcNowTicks();
    EXPECT_EQ(Controller().GetPendingIdleRewards(), 150);
    EXPECT_FALSE(Controller().ShouldGiveIdleRewards()) << "one offer at a time";

    // Leaving while the offer is pending asks for nothing new on the way back.
    Away(2 * kHour);
    EXPECT_FALSE(Controller().shouldGiveRewards);

    Controller().ApplyPendingIdleRewards();
    EXPECT_EQ(world.inventory->GetCurrencies(), 150);
    EXPECT_EQ(Stamp(), frozenAt) << "the time since the freeze counts towards the next offer";
    EXPECT_EQ(Controller().GetCurrentIdleRewards(), 200);
    Controller().ApplyPendingIdleRewards();
    EXPECT_EQ(world.inventory->GetCurrencies(), 150) << "nothing pending: nothing granted";
    world.saved->LoadData();
    EXPECT_EQ(Stamp(), frozenAt);
    EXPECT_EQ(world.inventory->GetCurrencies(), 150);
}

TEST_F(Idle, TheVideoMultipliesAPendingAmountOnce) {
    Controller().InitIdle(100);
    Away(90 * kMinute);
    // With no amount frozen there is nothing to multiply, and rvApplied has to stay false so that
    // the video after the freeze still counts.
    Controller().ApplyRVRewards();
    EXPECT_FALSE(Controller().rvApplied) << "nothing pending yet";
    Controller().GetPendingIdleRewards();
    Controller().ApplyRVRewards();
    Controller().ApplyRVRewards();
    EXPECT_EQ(Controller().pendingIdleRewards, 300) << "150 doubled once, not 600";
    Controller().ApplyPendingIdleRewards();
    EXPECT_EQ(world.inventory->GetCurrencies(), 300);
}

TEST_F(Idle, TheFirstStartOffersWhatAccruedWhileTheGameWasClosed) {
    Controller().InitIdle(100);
    // The first InitIdle uses up the start mark.
    EXPECT_FALSE(Controller().justStarted);
    Controller().OnApplicationPause(true); // closed
    clock.Advance(3 * kHour);
    // The next start of the application: a new controller on the same save.
    IdleController& again = *world.scene.CreateObject("Again")->AddComponent<IdleController>();
    // The second controller is wired by hand to the same save and inventory, which has to be done
    // before InitIdle. The stamp left at closing is then 3 hours old, worth 300 at 100 an hour.
    again.def = Controller().def;
    again.savedDataController = Controller().savedDataController;
    again.appInventoryController = Controller().appInventoryController;
    again.InitIdle(again.RewardsPerHourNow());
    EXPECT_TRUE(again.ShouldGiveIdleRewards());
    EXPECT_EQ(again.GetCurrentIdleRewards(), 300);
    // Later set-ups (a debug reset) are not a start: they offer nothing by themselves.
    again.ResetShouldGiveIdleRewards();
    again.InitIdle(0);
    EXPECT_FALSE(again.shouldGiveRewards);
}

TEST(IdleAmount, LargeAmountsReachTheInventoryHeldAt32Bits) {
    Engine::ManualClock clock{Engine::TicksFromUtc(2026, 5, 1)};
    Engine::IClock* previous = Engine::Platform::SetClock(&clock);
    {
        // The inner block destroys the world while the manual clock is still installed; the
        // previous clock is put back afterwards.
        RewardsTest::RewardsWorld world;
        world.idleDef.idleConf = {0, 1e9, 2};
        world.idle->InitIdle(1e9f);
        world.idle->OnApplicationPause(true);
        // 100 hours at 1e9 an hour make 1e11, far beyond INT32_MAX, and the cap of 1e9 seconds is
        // too long to cut it. The limit therefore has to be kept on the way to the inventory.
        clock.Advance(100 * kHour);
        world.idle->OnApplicationPause(false);
        world.idle->GetPendingIdleRewards();
        world.idle->ApplyPendingIdleRewards();
        EXPECT_EQ(world.inventory->GetCurrencies(), int64_t(INT32_MAX)) << "not wrapped into a debt";
    }
    Engine::Platform::SetClock(previous);
}
