/*
 * Checks the animator's parameters and timed events, and the Motion curve functions, without a
 * scene or a renderer. Each animator case builds a fresh Animator, declares what it needs, then
 * advances the clock by hand with Update and collects what onEvent reports in a local vector. The
 * curve checks call the Motion functions with chosen times and compare the values at the ends and
 * in between.
 */
#include "engine/render/Animator.h"
#include "engine/render/ProceduralMotion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Engine;

TEST(Animator, OnlyDeclaredParametersOfTheRightKindChange) {
    Animator a;
    a.AddParameter("Show", AnimatorParamType::Trigger);
    a.AddParameter("IsFilled", AnimatorParamType::Bool);
    a.AddParameter("Speed", AnimatorParamType::Float, 1);
    EXPECT_TRUE(a.HasParameter("Show", AnimatorParamType::Trigger));
    EXPECT_FALSE(a.HasParameter("Hide"));
    a.SetTrigger("Show");
    a.SetTrigger("Hide");     // missing: ignored
    a.SetBool("Speed", true); // wrong kind: ignored
    a.SetFloat("Speed", 2.5f);
    a.SetBool("IsFilled", true);
    EXPECT_TRUE(a.IsTriggerSet("Show"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(a.GetBool("IsFilled"));
    EXPECT_TRUE(a.ConsumeTrigger("Show"));
    EXPECT_FALSE(a.ConsumeTrigger("Show"));
    a.SetTrigger("Show");
    a.ResetTrigger("Show");
    EXPECT_FALSE(a.IsTriggerSet("Show"));
}

TEST(Animator, TimedEventsFireOnceEachAsTheirTimeIsCrossed) {
    Animator a;
    std::vector<std::string> fired;
    a.onEvent = [&](const std::string& e) { fired.push_back(e); };
    a.AddEvent("Attack", 0.3f, "Hit");
    a.AddEvent("Attack", 0.1f, "Swing");
    a.AddEvent("Die", 0.2f, "Drop");
    a.Play("Attack");
    a.Update(0.05f);
    EXPECT_TRUE(fired.empty());
    // The clock goes from 0.05 to 0.35 s, so one step crosses both 0.1 and 0.3. Both events are
    // due, earliest first, although Hit was added before Swing.
    a.Update(0.3f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Swing", "Hit"}));
    a.Update(1);
    EXPECT_EQ(fired.size(), 2u);
    a.Play("Attack"); // replaying resets the clock
    // 0.2 s after the reset lies between the two events, so Swing is the last entry; had the clock
    // run on, it would still be Hit.
    a.Update(0.2f);
    EXPECT_EQ(fired.back(), "Swing");
}

// A handler that plays, replays or stops a motion ends the walk over the old motion's events: the
// later events of a frame that crossed several belong to a clock that was reset.
TEST(Animator, AHandlerThatChangesTheMotionEndsThatFramesEvents) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> onSwing;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing", [](Animator&) {}, {"Swing", "Hit"}},
        {"replay", [](Animator& a) { a.Play("Attack"); }, {"Swing"}},
        {"other motion", [](Animator& a) { a.Play("Die"); }, {"Swing"}},
        {"stop", [](Animator& a) { a.Stop(); }, {"Swing"}},
    };
    for (const Case& c : cases) {
        Animator a;
        std::vector<std::string> fired;
        a.onEvent = [&](const std::string& e) {
            fired.push_back(e);
            // The change is made inside the callback, while Update is still reporting events.
            if (e == "Swing") c.onSwing(a);
        };
        a.AddEvent("Attack", 0.1f, "Swing");
        a.AddEvent("Attack", 0.3f, "Hit");
        a.AddEvent("Die", 0.2f, "Drop");
        a.Play("Attack");
        // The step crosses 0.1 and 0.3 at once, so Hit is pending when Swing's handler runs. After
        // a switch to Die, the rest of this step must not set off Drop either.
        a.Update(0.5f);
        EXPECT_EQ(fired, c.expected) << c.what;
    }
}

TEST(ProceduralMotion, StartsAndEndsWhereItShould) {
    EXPECT_FLOAT_EQ(Motion::SpawnScale(0), 0);
    EXPECT_NEAR(Motion::SpawnScale(0.35f), 1, 1e-5);
    EXPECT_FLOAT_EQ(Motion::SpawnScale(5), 1);
    float peak = 0;
    // Samples 0.01 to 0.34, strictly inside the 0.35 s growth, so a peak above 1 comes from the
    // curve itself.
    for (int i = 1; i < 35; ++i)
        peak = std::max(peak, Motion::SpawnScale(float(i) * 0.01f));
    EXPECT_GT(peak, 1); // it overshoots on the way
    EXPECT_FLOAT_EQ(Motion::HitFlash(0), 1);
    EXPECT_FLOAT_EQ(Motion::HitFlash(0.2f), 0);
    EXPECT_GT(Motion::HitFlash(0.05f), Motion::HitFlash(0.1f));
    EXPECT_EQ(Motion::WalkBob(0.3f, 0), Vector3{});
    EXPECT_GT(Motion::WalkBob(0.25f, 1).y, 0);
    EXPECT_FLOAT_EQ(Motion::Pulse(1), 1);
}

} // namespace
