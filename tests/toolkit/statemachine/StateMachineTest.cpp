/*
 * Checks when the state machine enters, updates and leaves states, and when timed moves fire. Each
 * test builds a Fixture, whose two states write their actions to a shared log and whose clock is a
 * plain field, so tests set the time by hand and compare the log's order.
 */
#include "toolkit/statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TestState : Toolkit::StateBase<TestState> {
    std::string name;
};

struct Fixture {
    float time = 0;
    std::vector<std::string> log;
    TestState a, b;
    // The clock and the state actions capture this, so a Fixture must stay where it was built; a
    // copy would still read and log to the original.
    Toolkit::FiniteStateMachine<TestState> fsm{[this] { return time; }};

    Fixture() {
        for (TestState* s : {&a, &b}) {
            s->startAction = [this, s] { log.push_back("enter " + s->name); };
            s->updateAction = [this, s] { log.push_back("update " + s->name); };
            s->leaveAction = [this, s] { log.push_back("leave " + s->name); };
        }
        // Naming the states after creating the actions works because the lambdas read s->name when
        // they run.
        a.name = "a";
        b.name = "b";
    }
};

TEST(StateMachine, SettingNothingKeepsTheCurrentState) {
    Fixture f;
    f.fsm.SetState(&f.a);
    f.fsm.SetState(nullptr);
    EXPECT_EQ(f.fsm.CurrentState(), &f.a);
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter a"}));
}

TEST(StateMachine, SettingTheCurrentStateLeavesAndReentersIt) {
    Fixture f;
    f.fsm.SetState(&f.a);
    // Moving the clock off 0 shows that re-entry restarts the state's time.
    f.time = 2;
    f.fsm.SetState(&f.a);
    EXPECT_EQ(f.log, (std::vector<std::string>{"enter a", "leave a", "enter a"}));
    EXPECT_FLOAT_EQ(f.fsm.CurrentStateStartTime(), 2);
}

TEST(StateMachine, TimedMoveHappensOnceTheDurationIsReached) {
    Fixture f;
    f.a.SetAutoTransition(&f.b, 1.5f);
    f.fsm.SetState(&f.a);
    f.time = 1.4f;
    f.fsm.Update();
    EXPECT_EQ(f.fsm.CurrentState(), &f.a);
    f.time = 1.5f; // equal to the duration is enough
    f.fsm.Update();
    EXPECT_EQ(f.fsm.CurrentState(), &f.b);
    EXPECT_EQ(f.log.back(), "enter b");
}

TEST(StateMachine, TimedMoveReadsTheStateTheUpdateLeftCurrent) {
    Fixture f;
    f.b.SetAutoTransition(&f.a, 0);
    // a's update switches to b, whose zero duration sends the machine straight back to a.
    f.a.updateAction = [&] { f.fsm.SetState(&f.b); };
    f.fsm.SetState(&f.a);
    f.log.clear();
    // Within this one call a's action moves to b, then the timed check finds b with 0 elapsed of 0
    // and returns to a. Checking a instead, which has no timed move, would leave the machine in b.
    f.fsm.Update();
    EXPECT_EQ(f.fsm.CurrentState(), &f.a);
    EXPECT_EQ(f.log, (std::vector<std::string>{"leave a", "enter b", "leave b", "enter a"}));
}

TEST(StateMachine, UpdateWithoutStateDoesNothing) {
    Fixture f;
    f.fsm.Update();
    EXPECT_EQ(f.fsm.CurrentState(), nullptr);
    EXPECT_TRUE(f.log.empty());
}

} // namespace
