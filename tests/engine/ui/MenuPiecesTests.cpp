/*
 * Steps a rolling number, a fill bar and a flying item through hand-picked frame times and checks
 * what they report. None of them needs a canvas: a test sets speeds and callbacks, gives a target,
 * then calls Update with the seconds passed. Results come back through getters, the callbacks or,
 * for the flight, an optional position that is empty while there is nothing to move. The callbacks
 * are set before a run starts, so that no early report is missed.
 */
#include "engine/ui/AnimatedCounter.h"
#include "engine/ui/FillGauge.h"
#include "engine/ui/FlyToTarget.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

TEST(AnimatedCounter, WaitsItsDelayThenRollsOverItsDuration) {
    AnimatedCounter c;
    c.delay = 0.5f;
    c.incDuration = 1;
    std::vector<std::string> shown;
    c.display = [&](const std::string& s) { shown.push_back(s); };
    c.Init(0);
    c.SetTargetValue(100);
    // The value follows (clock - 0.5) * 100 between the delay's end and 1.5: 0.75 gives 25, 1.49
    // gives 99, and later time adds nothing.
    struct Step {
        float dt;
        int64_t value;
    };
    // Clock after each step: 0.25, 0.5, 0.75, 1.0, 1.49, 1.5, 2.0.
    for (Step s : {Step{0.25f, 0}, Step{0.25f, 0}, Step{0.25f, 25}, Step{0.25f, 50}, Step{0.49f, 99},
                   Step{0.01f, 100}, Step{0.5f, 100}}) {
        c.Update(s.dt);
        EXPECT_EQ(c.CurrentValue(), s.value) << "at " << c.Clock();
    }
    EXPECT_EQ(shown.front(), "0");
    EXPECT_EQ(shown.back(), "100");
}

TEST(AnimatedCounter, RestartsFromTheShownValueAndFormats) {
    AnimatedCounter c;
    c.incDuration = 1;
    c.format = [](int64_t v) { return std::to_string(v) + "/40"; };
    std::vector<bool> directions;
    c.onTargetChanged = [&](bool up) { directions.push_back(up); };
    c.Init(10);
    c.SetTargetValue(30);
    c.Update(0.5f);
    EXPECT_EQ(c.CurrentValue(), 20);
    c.SetTargetValue(0); // from 20 down to 0 over a new second
    c.Update(0.25f);
    EXPECT_EQ(c.CurrentValue(), 15);
    c.SetTargetValue(0); // same target: nothing restarts
    // A restart from 15 would only have come down to about 4 by now; the old run, a quarter done,
    // ends exactly here.
    c.Update(0.75f);
    EXPECT_EQ(c.CurrentValue(), 0);
    EXPECT_EQ(c.CurrentText(), "0/40");
    EXPECT_EQ(directions, (std::vector<bool>{true, false}));
}

TEST(FillGauge, TwoLevelsUpFillTwiceThenSettleOnTheTarget) {
    FillGauge g;
    g.levelIncSpeed = 4;
    g.incSpeed = 2;
    int fullCount = 0;
    float last = 0;
    g.onShow = [&](float f) {
        // Counts arrivals at full, so a gauge that stays full for some frames counts once.
        if (f == 1 && last < 1) ++fullCount;
        last = f;
    };
    g.SetTargetValue(0.3f, 2);
    // Four seconds, well over the 1.15 that 2.3 gauges take at the slower speed of 2.
    for (int i = 0; i < 200; ++i)
        g.Update(0.02f);
    EXPECT_EQ(fullCount, 2);
    EXPECT_EQ(g.CurrentLevel(), 2);
    EXPECT_FLOAT_EQ(g.CurrentValue(), 0.3f);
}

TEST(FillGauge, MovesAtItsSpeedsWithoutOvershootAndJumpsWithoutSmoothing) {
    FillGauge g;
    g.incSpeed = 1;
    g.decSpeed = 0.5f;
    g.SetTargetValue(0.5f, 0);
    g.Update(0.2f);
    EXPECT_NEAR(g.CurrentValue(), 0.2f, 1e-6);
    // 0.2 + 1 would be 1.2, so the step is cut at the target.
    g.Update(1);
    EXPECT_FLOAT_EQ(g.CurrentValue(), 0.5f);
    g.SetTargetValue(0.3f, 0);
    g.Update(0.2f);
    EXPECT_NEAR(g.CurrentValue(), 0.4f, 1e-6);
    g.SetTargetValue(7, 0); // clamped
    EXPECT_FLOAT_EQ(g.TargetValue(), 1);
    g.imageMaxFillRatio = 0.8f;
    g.QuickResetToLevel(3, 0.5f);
    EXPECT_EQ(g.CurrentLevel(), 3);
    // The value 0.5 is scaled by the image's 0.8.
    EXPECT_FLOAT_EQ(g.ImageFill(), 0.4f);

    FillGauge j;
    j.smoothLevelUp = false;
    j.SetTargetValue(0.6f, 1);
    j.Update(0.01f); // full, next level
    EXPECT_EQ(j.CurrentLevel(), 1);
    j.Update(0.01f); // straight to the target
    EXPECT_FLOAT_EQ(j.CurrentValue(), 0.6f);

    FillGauge d;
    d.QuickResetToLevel(1, 0.5f);
    d.levelIncSpeed = 10;
    d.SetTargetValue(0.8f, 0);
    for (int i = 0; i < 100; ++i)
        d.Update(0.02f);
    EXPECT_EQ(d.CurrentLevel(), 0);
    EXPECT_FLOAT_EQ(d.CurrentValue(), 0.8f); // emptied, then from full down to 0.8
}

TEST(FlyToTarget, WaitsTheFrameAndDelayThenFollowsItsCurvesToTheTarget) {
    FlyToTarget f;
    f.initialDelay = 0.1f;
    f.animDuration = 0.4f;
    f.yCurve = AnimationCurve::Linear(0, 0, 1, 2); // overshoots vertically, then the key holds
    bool done = false;
    f.onMoveDone = [&] { done = true; };
    Vector2 pos{0, 0}, target{100, 50};
    f.Start();
    EXPECT_FALSE(f.Update(0.1f, pos, target).has_value());  // the starting frame's end
    EXPECT_FALSE(f.Update(0.05f, pos, target).has_value()); // in the delay
    auto p = f.Update(0.05f, pos, target);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, pos);
    // Half of the 0.4 seconds: x is half way, while the y curve is already at 1 and so at the
    // target's full height.
    p = f.Update(0.2f, *p, target);
    EXPECT_NEAR(p->x, 50, 1e-3);
    EXPECT_NEAR(p->y, 50, 1e-3);
    target = {200, 50}; // the target moved
    p = f.Update(0.2f, *p, target);
    EXPECT_TRUE(done);
    EXPECT_FALSE(f.IsRunning());
    EXPECT_NEAR(p->x, 200, 1e-3);
}

} // namespace
