// Timed routines and delayed calls: where in the frame they resume, scaled against real time, and
// how they stop with their owner.
#include "Recorder.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace SceneTests;

namespace {

// Checks when coroutines owned by a component resume, and that they end with their owner. Runner
// offers one small routine for each kind of wait and writes notes stamped with the frame number,
// which the tests compare after ticking the scene. Frames and physics steps are both a quarter
// second long, so at normal time scale a frame holds one step. Guards inside routines count live
// coroutine frames, which shows destruction directly. The last tests cover delayed and repeating
// calls, which follow scaled time and stop with their owner too.
constexpr float kFrame = 0.25f; // exact in binary, so times compare exactly

// Counts live instances: a routine's locals are destroyed when the routine is stopped.
struct Guard {
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
    // A copied guard would lower the counter twice after raising it once.
    Guard(const Guard&) = delete;
};

class Runner : public Component {
    WAVECITY_COMPONENT(Runner)
public:
    Runner() = default;
    explicit Runner(Journal* j) : journal(j) {}
    Journal* journal = nullptr;
    std::function<void(Runner&)> onUpdate;

    // Produces entries such as "Update@2", or "step@2f" when written inside a physics step. The
    // journal pointer must be set before the first hook or routine runs.
    void Note(const std::string& what) {
        journal->push_back(what + "@" + std::to_string(GetTime().FrameCount()) +
                           (GetTime().InFixedStep() ? "f" : ""));
    }

    // Suspends n times. With n = 0 it reaches no wait, so the note is written while StartRoutine
    // is still running.
    Routine WaitFrames(int n) {
        for (int i = 0; i < n; ++i)
            co_await NextFrame();
        Note("frames");
    }
    Routine Seconds(double s) {
        co_await WaitForSeconds(s);
        Note("scaled");
    }
    Routine RealSeconds(double s) {
        co_await WaitForSecondsRealtime(s);
        Note("real");
    }
    Routine AtEnd() {
        co_await EndOfFrame();
        Note("end");
    }
    Routine AfterStep() {
        co_await NextFixedStep();
        Note("step");
    }
    // Has no end of its own: the guard is released only when the suspended coroutine is destroyed
    // from outside.
    Routine Guarded(int* alive) {
        Guard g(alive);
        Note("begin");
        for (;;) {
            co_await NextFrame();
            Note("tick");
        }
    }
    Routine Inner(int* alive) {
        Guard g(alive);
        co_await NextFrame();
        co_await NextFrame();
        Note("inner done");
    }
    Routine Outer(int* alive) {
        Guard g(alive);
        Note("outer begin");
        co_await Inner(alive);
        Note("outer after inner");
        co_await NextFrame();
        Note("outer done");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    Routine StopsItself() {
        co_await NextFrame();
        StopAllRoutines();
        Note("ran on after stopping");
        co_await NextFrame();
        Note("never");
    }

protected:
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            // Moved out and cleared before the call, so the callback runs once and may set a new
            // one. The explicit null is needed because a moved-from std::function is not
            // guaranteed to be empty.
            auto f = std::move(onUpdate);
            onUpdate = nullptr;
            f(*this);
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
};

struct RoutineFixture : testing::Test {
    Journal journal;
    int alive = 0; // live routine guards; outlives the scene
    // Members are destroyed in reverse order, so the journal and the counter above outlive the
    // scene and the routines in it. The object and runner below need the scene to exist first.
    Scene scene;
    SceneObject* object = scene.CreateObject("Runner");
    Runner* runner = object->AddComponent<Runner>(&journal);

    void SetUp() override { scene.GetTime().SetFixedDeltaTime(kFrame); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            scene.Tick(kFrame);
    }
    // Journal entries that are not per-step hooks.
    std::vector<std::string> Notes() const {
        std::vector<std::string> out;
        // rfind with position 0 tests for a prefix, so "Update@2" is dropped and "frames@2" is
        // kept.
        for (const std::string& s : journal)
            if (s.rfind("FixedUpdate", 0) != 0 && s.rfind("Update", 0) != 0 && s.rfind("LateUpdate", 0) != 0)
                out.push_back(s);
        return out;
    }
};

struct PlacementCase {
    const char* name;
    std::function<Routine(Runner&)> make;
    // Frame 2's journal: where the resumed routine's note lands among the hooks.
    std::vector<std::string> frame2;
};

TEST(RoutinePlacement, EachWaitResumesAtItsPlaceNeverInTheStartingFrame) {
    const PlacementCase cases[] = {
        {"NextFrame",
         [](Runner& r) { return r.WaitFrames(1); },
         {"FixedUpdate@2f", "Update@2", "frames@2", "LateUpdate@2"}},
        {"WaitForSeconds",
         [](Runner& r) { return r.Seconds(kFrame); },
         {"FixedUpdate@2f", "Update@2", "scaled@2", "LateUpdate@2"}},
        {"WaitForSecondsRealtime",
         [](Runner& r) { return r.RealSeconds(kFrame); },
         {"FixedUpdate@2f", "Update@2", "real@2", "LateUpdate@2"}},
        {"EndOfFrame",
         [](Runner& r) { return r.AtEnd(); },
         {"FixedUpdate@2f", "Update@2", "LateUpdate@2", "end@2"}},
        {"NextFixedStep",
         [](Runner& r) { return r.AfterStep(); },
         {"FixedUpdate@2f", "step@2f", "Update@2", "LateUpdate@2"}},
    };
    for (const PlacementCase& c : cases) {
        Journal journal;
        Scene scene;
        scene.GetTime().SetFixedDeltaTime(kFrame);
        Runner* runner = scene.CreateObject("R")->AddComponent<Runner>(&journal);
        // Starts the routine in frame 1's Update, ahead of the places after Update and after
        // LateUpdate where it could resume. The unchanged journal of frame 1 therefore shows that
        // a wait skips the starting frame, not that its place had already passed.
        runner->onUpdate = [&c](Runner& r) { r.StartRoutine(c.make(r)); };
        scene.Tick(kFrame);
        EXPECT_EQ(journal, (Journal{"FixedUpdate@1f", "Update@1", "LateUpdate@1"})) << c.name;
        journal.clear();
        scene.Tick(kFrame);
        EXPECT_EQ(journal, c.frame2) << c.name;
    }
}

TEST_F(RoutineFixture, ZeroWaitsStillSkipTheStartingFrame) {
    runner->onUpdate = [](Runner& r) {
        r.StartRoutine(r.Seconds(0));
        r.StartRoutine(r.RealSeconds(0));
        r.StartRoutine(r.WaitFrames(0)); // no wait at all: runs to the end at once
    };
    Ticks(2);
    // WaitFrames(0) notes first although it was started last, since it does not suspend; the
    // zero-second waits still cost a frame.
    EXPECT_EQ(Notes(), (Journal{"frames@1", "scaled@2", "real@2"}));
}

TEST_F(RoutineFixture, StartedOutsideAFrameResumesInTheFirst) {
    runner->StartRoutine(runner->AtEnd());
    runner->StartRoutine(runner->WaitFrames(1));
    Ticks(1);
    // Notes follow the places in the frame, not the order of starting: the end-of-frame routine
    // was started first and resumes last.
    EXPECT_EQ(Notes(), (Journal{"frames@1", "end@1"}));
}

TEST_F(RoutineFixture, ScaledSecondsCountFrameTime) {
    struct Case {
        double seconds;
        std::string expected;
    };
    // Started at frame 1 (time 0.25): 1 s later is time 1.25, frame 5.
    const Case cases[] = {{0.25, "scaled@2"}, {0.3, "scaled@3"}, {1.0, "scaled@5"}};
    for (const Case& c : cases) {
        Journal fresh;
        Scene s;
        s.GetTime().SetFixedDeltaTime(kFrame);
        Runner* r = s.CreateObject("R")->AddComponent<Runner>(&fresh);
        r->onUpdate = [&c](Runner& self) { self.StartRoutine(self.Seconds(c.seconds)); };
        for (int i = 0; i < 6; ++i)
            s.Tick(kFrame);
        std::vector<std::string> notes;
        for (const std::string& e : fresh)
            if (e.rfind("scaled", 0) == 0) notes.push_back(e);
        EXPECT_EQ(notes, std::vector<std::string>{c.expected}) << c.seconds;
    }
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesScaledWaitsAndPhysicsButNotRealTime) {
    runner->StartRoutine(runner->Seconds(0.5));
    runner->StartRoutine(runner->RealSeconds(0.5));
    runner->StartRoutine(runner->AfterStep());
    // Stopped before the first tick, so scaled time stays at 0 for four frames while real time
    // reaches 1.0. The real wait of 0.5 is over in frame 2; the other two stay pending.
    scene.GetTime().SetTimeScale(0);
    Ticks(4);
    EXPECT_EQ(Notes(), (Journal{"real@2"}));
    EXPECT_EQ(scene.GetTime().FixedStepCount(), 0u);
    EXPECT_EQ(scene.GetTime().Now(), 0.0);
    EXPECT_EQ(scene.GetTime().UnscaledNow(), 1.0);
    journal.clear();
    scene.GetTime().SetTimeScale(1);
    Ticks(2);
    // Frame 5 brings the first physics step and scaled time 0.25; frame 6 brings 0.5, which ends
    // the scaled wait.
    EXPECT_EQ(Notes(), (Journal{"step@5f", "scaled@6"}));
}

struct StopCase {
    const char* name;
    std::function<void(Scene&, Runner&)> stop;
    // Turns the owner back on, to show that a stopped routine does not come back with it.
    std::function<void(Scene&, Runner&)> restore; // may be empty
};

TEST(RoutineStops, WithTheirOwner) {
    const StopCase cases[] = {
        {"component disabled", [](Scene&, Runner& r) { r.SetEnabled(false); },
         [](Scene&, Runner& r) { r.SetEnabled(true); }},
        {"object deactivated", [](Scene&, Runner& r) { r.Object().SetActive(false); },
         [](Scene&, Runner& r) { r.Object().SetActive(true); }},
        {"parent deactivated", [](Scene&, Runner& r) { r.Object().Parent()->SetActive(false); },
         [](Scene&, Runner& r) { r.Object().Parent()->SetActive(true); }},
        {"object destroyed", [](Scene& s, Runner& r) { s.Destroy(&r.Object()); }, {}},
        {"component destroyed", [](Scene&, Runner& r) { r.DestroyComponent(); }, {}},
        {"StopAllRoutines", [](Scene&, Runner& r) { r.StopAllRoutines(); }, {}},
    };
    for (const StopCase& c : cases) {
        Journal j;
        int alive = 0;
        Scene scene;
        SceneObject* parent = scene.CreateObject("Parent");
        Runner* r = scene.CreateObject("R", parent)->AddComponent<Runner>(&j);
        RoutineHandle h = r->StartRoutine(r->Guarded(&alive));
        scene.Tick(kFrame);
        ASSERT_EQ(alive, 1) << c.name;
        EXPECT_TRUE(h.IsRunning()) << c.name;
        // The checks after this call run before another tick, so stopping cannot be left to the
        // next frame.
        c.stop(scene, *r);
        EXPECT_EQ(alive, 0) << c.name << ": the routine's frame is destroyed at once";
        EXPECT_FALSE(h.IsRunning()) << c.name;
        // Calling an empty std::function would throw. The destroy cases leave this empty, so the
        // runner is not touched after it was destroyed.
        if (c.restore) c.restore(scene, *r);
        j.clear();
        scene.Tick(kFrame);
        scene.Tick(kFrame);
        for (const std::string& e : j)
            EXPECT_EQ(e.rfind("tick", 0), std::string::npos) << c.name << ": " << e;
        EXPECT_EQ(scene.RunningRoutineCount(), 0u) << c.name;
    }
}

TEST_F(RoutineFixture, StopRoutineByHandle) {
    RoutineHandle a = runner->StartRoutine(runner->Guarded(&alive));
    RoutineHandle b = runner->StartRoutine(runner->Guarded(&alive));
    ASSERT_EQ(alive, 2);
    runner->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(alive, 1);
    // A second handle to the same routine, kept to try stopping it after it has gone.
    RoutineHandle stale = b;
    runner->StopRoutine(b);
    runner->StopRoutine(stale); // already gone: ignored
    EXPECT_EQ(alive, 0);
    // A slot reused by a new routine is not stopped through an old handle.
    RoutineHandle c = runner->StartRoutine(runner->Guarded(&alive));
    runner->StopRoutine(stale);
    EXPECT_TRUE(c.IsRunning());
}

TEST_F(RoutineFixture, StoppingItselfEndsAtTheNextWait) {
    RoutineHandle h = runner->StartRoutine(runner->StopsItself());
    Ticks(3);
    // The routine resumes in frame 1, stops itself and still runs on to its next wait. Frames 2
    // and 3 show that it does not resume from there.
    EXPECT_EQ(Notes(), (Journal{"ran on after stopping@1"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, NestedRoutineRunsInsideItsCaller) {
    runner->StartRoutine(runner->Outer(&alive));
    EXPECT_EQ(alive, 2) << "the inner routine started at once";
    Ticks(4);
    // Inner waits in frames 0 and 1 and finishes in frame 2. Outer goes on in that same frame,
    // with no wait added by the nesting, and its own wait then ends in frame 3.
    EXPECT_EQ(Notes(), (Journal{"outer begin@0", "inner done@2", "outer after inner@2", "outer done@3"}));
    EXPECT_EQ(alive, 0);

    runner->StartRoutine(runner->Outer(&alive));
    // Leaves Inner at its second wait, so both guards are alive when the routines are stopped.
    Ticks(1);
    runner->StopAllRoutines();
    EXPECT_EQ(alive, 0) << "stopping the caller destroys the routine it awaits";
}

TEST_F(RoutineFixture, ThrowingRoutineIsLoggedAndEndsAlone) {
    LogCapture log;
    RoutineHandle bad = runner->StartRoutine(runner->Throws());
    RoutineHandle good = runner->StartRoutine(runner->Guarded(&alive));
    Ticks(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_TRUE(log.Contains("routine failed", LogLevel::Exception));
}

TEST_F(RoutineFixture, StartOnAnInactiveComponentRunsNothing) {
    LogCapture log;
    runner->SetEnabled(false);
    RoutineHandle h = runner->StartRoutine(runner->Guarded(&alive));
    // The handle is returned but refers to nothing running, and the body was not entered: no
    // guard, no "begin" note.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(log.Contains("cannot start a routine", LogLevel::Error));
}

TEST(RoutineStops, StartedInAwakeOfAComponentThatEndsUpDisabled) {
    // Awake runs even for a disabled component; a routine it starts must not outlive that.
    struct Starter : Component {
        WAVECITY_COMPONENT(Starter)
    public:
        int* alive = nullptr;
        static Routine Hold(int* a) {
            Guard g(a);
            for (;;)
                co_await NextFrame();
        }

    protected:
        void Awake() override {
            // The routine starts while the component is still enabled. OnEnable has not run at
            // this point, so ending the routine cannot depend on an OnDisable call.
            StartRoutine(Hold(alive));
            SetEnabled(false);
        }
    };
    int alive = 0;
    Scene scene;
    auto s = std::make_unique<Starter>();
    // Set before attaching, because Awake runs inside AddComponent and the routine's guard uses
    // the pointer at once.
    s->alive = &alive;
    scene.CreateObject("S")->AddComponent(std::move(s));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, InvokeAfterScaledDelay) {
    std::vector<uint64_t> calls;
    auto record = [this, &calls] { calls.push_back(scene.GetTime().FrameCount()); };
    runner->Invoke(record, 0.5f); // now is 0: due at 0.5, frame 2
    runner->Invoke(record, 0);    // due at once, but never in the current frame
    EXPECT_TRUE(runner->IsInvoking());
    scene.GetTime().SetTimeScale(0);
    Ticks(2);
    EXPECT_EQ(calls, (std::vector<uint64_t>{1}));
    scene.GetTime().SetTimeScale(1);
    Ticks(3);
    // Time stood still in frames 1 and 2, so only the undelayed call ran there. Frame 3 then
    // brings time 0.25 and frame 4 brings 0.5, when the delayed call is due.
    EXPECT_EQ(calls, (std::vector<uint64_t>{1, 4}));
    EXPECT_FALSE(runner->IsInvoking());
}

TEST_F(RoutineFixture, CancelInvokeLeavesOtherRoutines) {
    int calls = 0;
    runner->Invoke([&calls] { ++calls; }, 0.25f);
    // Adds 100 instead of 1, so a wrong total tells which of the two calls slipped through.
    runner->InvokeRepeating([&calls] { calls += 100; }, 0, 0.5f);
    RoutineHandle routine = runner->StartRoutine(runner->Guarded(&alive));
    runner->CancelInvoke();
    EXPECT_FALSE(runner->IsInvoking());
    Ticks(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(routine.IsRunning());
}

TEST_F(RoutineFixture, InvokeRepeatingAndStopWithOwner) {
    int calls = 0;
    runner->InvokeRepeating([&calls] { ++calls; }, 0.25f, 0.5f);
    Ticks(5); // due at 0.25, 0.75, 1.25: frames 1, 3, 5
    EXPECT_EQ(calls, 3);
    runner->SetEnabled(false);
    runner->SetEnabled(true);
    // Covers times 1.5 to 2.25. A surviving repeat would be due at 1.75 and 2.25 and raise the
    // count to 5.
    Ticks(4);
    EXPECT_EQ(calls, 3) << "disabling the owner cancels it for good";
}

} // namespace
