// The frame loop: physics steps by accumulator, the clock, and the order of a frame's phases.
#include "Recorder.h"

#include "engine/core/Log.h"
#include "engine/scene/IPhysicsStepper.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;
using namespace SceneTests;

namespace {

// Drives a Scene through Tick with chosen frame lengths and checks the step counts, clock readings
// and journal that come out. CountingStepper stands in for the physics solver: the scene holds it
// by pointer and calls Step once per fixed step. Each test hooks it up before its first Tick, then
// reads steps and lastDelta, or the journal it shares with a Recorder. That shared journal is what
// puts physics and component hooks into one sequence.
struct CountingStepper : IPhysicsStepper {
    Journal* journal = nullptr;
    int steps = 0;
    float lastDelta = 0;
    bool throwOnStep = false;
    void Step(Scene&, float dt) override {
        ++steps;
        lastDelta = dt;
        if (journal) journal->push_back("physics");
        // Thrown last, so a failing step is still counted and journaled.
        if (throwOnStep) throw std::runtime_error("solver blew up");
    }
};

struct StepCase {
    const char* name;
    float timeScale;
    // Raw frame lengths in seconds, handed to Tick in this order before time scaling.
    std::vector<float> frames;
    int expectedSteps;
};

TEST(FrameLoop, PhysicsStepsFollowTheAccumulatedScaledTime) {
    // Frames are written as multiples of the default step, so the expected counts hold whatever
    // its value. Half frames: k/2 + k/2 reaches one step in the second frame and the third leaves
    // k/2 waiting, hence 1. Double speed: each k counts as 2k, so two frames give 4.
    constexpr float k = Time::kDefaultFixedDeltaTime;
    const StepCase cases[] = {
        {"one step per step-long frame", 1, {k, k, k}, 3},
        {"two steps in a double frame", 1, {2 * k}, 2},
        {"half frames add up", 1, {k / 2, k / 2, k / 2}, 1},
        {"no time, no step", 1, {0}, 0},
        {"paused", 0, {k, 2 * k, 0.25f}, 0},
        {"double speed", 2, {k, k}, 4},
        {"a hitch is capped", 1, {5.0f}, Time::kDefaultMaxFixedStepsPerFrame},
        {"bad deltas count as nothing", 1, {-1.0f, NAN, INFINITY}, 0},
    };
    for (const StepCase& c : cases) {
        // A new scene for each case keeps leftover time in the accumulator from reaching the next
        // one.
        Scene scene;
        CountingStepper stepper;
        scene.SetPhysicsStepper(&stepper);
        scene.GetTime().SetTimeScale(c.timeScale);
        for (float f : c.frames)
            scene.Tick(f);
        EXPECT_EQ(stepper.steps, c.expectedSteps) << c.name;
        EXPECT_EQ(scene.GetTime().FixedStepCount(), static_cast<uint64_t>(c.expectedSteps)) << c.name;
        // Every Tick counts as a frame, even with a zero, negative or non-finite delta: the
        // bad-delta case expects 3 frames and 0 steps.
        EXPECT_EQ(scene.GetTime().FrameCount(), c.frames.size()) << c.name;
    }
}

TEST(FrameLoop, DroppedBacklogDoesNotSpillIntoLaterFrames) {
    Scene scene;
    CountingStepper stepper;
    scene.SetPhysicsStepper(&stepper);
    scene.Tick(5.0f);
    // Forget the steps of the long frame, so that the check below sees the next frame alone.
    stepper.steps = 0;
    scene.Tick(Time::kDefaultFixedDeltaTime);
    // With less than one step left over, a step-long frame gives one step. The bound of 2 leaves
    // slack for a remainder, while a kept backlog of seconds would run up to the cap again.
    EXPECT_LE(stepper.steps, 2);
}

TEST(FrameLoop, PhasesRunInOrderWithThePhysicsStepAfterFixedUpdate) {
    Journal j;
    Scene scene;
    CountingStepper stepper;
    stepper.journal = &j;
    scene.SetPhysicsStepper(&stepper);
    scene.CreateObject("A")->AddComponent<Recorder>(&j, "a");
    // Adding to an active object has already run Awake and OnEnable; drop them so the journal
    // holds the frame alone.
    j.clear();
    scene.Tick(2 * Time::kDefaultFixedDeltaTime);
    EXPECT_EQ(j, (Journal{"a:Start", "a:FixedUpdate", "physics", "a:FixedUpdate", "physics", "a:Update",
                          "a:LateUpdate"}));
    // The solver gets the fixed step, not the double-length frame that caused it.
    EXPECT_FLOAT_EQ(stepper.lastDelta, Time::kDefaultFixedDeltaTime);
}

TEST(FrameLoop, ClockValuesInsideAndOutsideThePhysicsStep) {
    struct Probe : Component {
        WAVECITY_COMPONENT(Probe)
    public:
        // Starting at -1 makes a hook that did not run show up as a wrong value.
        float fixedDelta = -1, frameDelta = -1, unscaledDelta = -1;
        double fixedNow = -1, frameNow = -1;
        bool fixedFlag = false;

    protected:
        void FixedUpdate() override {
            // The same DeltaTime() call answers differently by phase: the fixed step here, the
            // scaled frame length in Update.
            fixedDelta = GetTime().DeltaTime();
            fixedNow = GetTime().Now();
            fixedFlag = GetTime().InFixedStep();
        }
        void Update() override {
            frameDelta = GetTime().DeltaTime();
            unscaledDelta = GetTime().UnscaledDeltaTime();
            frameNow = GetTime().Now();
        }
    };
    Scene scene;
    // Step 0.25 at half speed: each 0.25 frame adds 0.125 of scaled time, so the first Tick makes
    // no step and the second reaches 0.25 and makes one. These are exact binary fractions, which
    // is why the checks can compare with EXPECT_EQ.
    scene.GetTime().SetFixedDeltaTime(0.25f);
    scene.GetTime().SetTimeScale(0.5f);
    Probe* p = scene.CreateObject("P")->AddComponent<Probe>();
    scene.Tick(0.25f);
    scene.Tick(0.25f); // scaled time 0.25: the first step
    EXPECT_EQ(p->fixedDelta, 0.25f);
    EXPECT_EQ(p->fixedNow, 0.25);
    EXPECT_TRUE(p->fixedFlag);
    EXPECT_EQ(p->frameDelta, 0.125f);
    EXPECT_EQ(p->unscaledDelta, 0.25f);
    EXPECT_EQ(p->frameNow, 0.25);
    EXPECT_EQ(scene.GetTime().UnscaledNow(), 0.5);
    // The flag must drop again once the step is over.
    EXPECT_FALSE(scene.GetTime().InFixedStep());
}

TEST(FrameLoop, LongFrameAdvancesGameTimeByTheCapOnly) {
    Scene scene;
    scene.Tick(10.0f);
    // Scaled time moves by the capped delta while the unscaled clock keeps the full 10 seconds.
    EXPECT_FLOAT_EQ(static_cast<float>(scene.GetTime().Now()), Time::kDefaultMaxDeltaTime);
    EXPECT_EQ(scene.GetTime().UnscaledNow(), 10.0);
}

TEST(FrameLoop, RefusesBadSettings) {
    // Declared before the scene so that it is already capturing when the scene starts to log.
    LogCapture log;
    Scene scene;
    Time& time = scene.GetTime();
    time.SetTimeScale(-2);
    EXPECT_EQ(time.TimeScale(), 0);
    time.SetTimeScale(NAN);
    EXPECT_EQ(time.TimeScale(), 0);
    time.SetFixedDeltaTime(0);
    time.SetFixedDeltaTime(-1);
    EXPECT_EQ(time.FixedDeltaTime(), Time::kDefaultFixedDeltaTime);
    time.SetMaxFixedStepsPerFrame(0);
    EXPECT_EQ(time.MaxFixedStepsPerFrame(), Time::kDefaultMaxFixedStepsPerFrame);
    // The two bad time scales account for the warnings, the three refused step settings for the
    // errors.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST(FrameLoop, TickFromInsideAFrameIsRefused) {
    LogCapture log;
    Journal j;
    Scene scene;
    auto r = std::make_unique<Recorder>(&j, "a");
    // Without the refusal this would recurse without end, since the inner frame would run this
    // same Update again.
    r->On(Recorder::Update_, [](Recorder& self) { self.GetScene().Tick(1); });
    scene.CreateObject("A")->AddComponent(std::move(r));
    scene.Tick(Time::kDefaultFixedDeltaTime);
    EXPECT_EQ(scene.GetTime().FrameCount(), 1u);
    EXPECT_TRUE(log.Contains("inside a frame", LogLevel::Error));
}

TEST(FrameLoop, PhysicsExceptionIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    Journal j;
    Scene scene;
    CountingStepper stepper;
    stepper.throwOnStep = true;
    scene.SetPhysicsStepper(&stepper);
    scene.CreateObject("A")->AddComponent<Recorder>(&j, "a");
    scene.Tick(Time::kDefaultFixedDeltaTime);
    EXPECT_TRUE(log.Contains("solver blew up", LogLevel::Exception));
    // LateUpdate is the last phase, so finding it at the end shows the frame ran through after the
    // throw.
    EXPECT_EQ(j.back(), "a:LateUpdate");
}

TEST(FrameLoop, ManyObjectsUpdateInCreationOrder) {
    struct Counter : Component {
        WAVECITY_COMPONENT(Counter)
    public:
        std::vector<int>* order = nullptr;
        int id = 0;

    protected:
        void Update() override { order->push_back(id); }
    };
    std::vector<int> order;
    Scene scene;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 50; ++i) {
        auto c = std::make_unique<Counter>();
        // The vector is declared before the scene, so it outlives the components that point at it.
        c->order = &order;
        c->id = i;
        // Alternate roots and children of earlier objects: the order is creation, not hierarchy.
        SceneObject* parent = i % 2 ? objects[static_cast<size_t>(i / 2)] : nullptr;
        objects.push_back(scene.CreateObject("O", parent));
        objects.back()->AddComponent(std::move(c));
    }
    // Disable and re-enable some: they keep their place.
    for (int i = 0; i < 50; i += 7)
        objects[static_cast<size_t>(i)]->SetActive(false);
    // Switching an object also reaches its descendants: 0 is the parent of 1, 1 of 3 and 3 of 7,
    // so 7 is off both by its own switch and through 0 until this loop.
    for (int i = 0; i < 50; i += 7)
        objects[static_cast<size_t>(i)]->SetActive(true);
    scene.Tick(Time::kDefaultFixedDeltaTime);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order, expected);
}

} // namespace
