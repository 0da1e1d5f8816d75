/*
 * Checks the small behaviours that vary and animate decoration: optional elements, random rotation
 * and scale, turning parts, animation events and the layer value. Tests on random behaviour run it
 * with a seeded generator and then repeat the expected draws on a second one with the same seed,
 * which pins down both the number and the order of draws. RandomRotation and RandomScale take
 * their generator from a static pointer that has to be set before the tick and cleared afterwards.
 * The time tests use one tick of known length and compare angles.
 */
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "levelgen/DecorBehaviours.h"
#include "levelgen/DecorRandomizers.h"
#include "levelgen/OptionalElement.h"
#include "toolkit/random/RandomExtensions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Wavecity;

TEST(OptionalElement, SelfOrNothingShowsWithTwoThirds) {
    // Pool {itself: 1, nothing: 1}, count pool {1: 1}: the weighted draw takes [0, 2], and both 0 and
    // 1 fall to the first entry.
    int shown = 0;
    // The expected spread over 3000 runs is about 0.009, so 0.03 is a wide margin. The seeds are
    // fixed, so the count is the same on each run.
    constexpr int kRuns = 3000;
    for (int seed = 0; seed < kRuns; ++seed) {
        // A new scene for each seed, so that an element hidden by one run does not start hidden in
        // the next.
        Engine::Scene scene;
        Engine::SceneObject* obj = scene.CreateObject("Decor");
        auto* e = obj->AddComponent<OptionalElement>();
        e->ApplyEditingDefaults();
        Toolkit::Random random(seed);
        e->CheckAppearance(random);
        shown += obj->ActiveSelf() ? 1 : 0;
    }
    EXPECT_NEAR(double(shown) / kRuns, 2.0 / 3.0, 0.03);
}

TEST(OptionalElement, EditingDefaultsReportTheEmptyPools) {
    Engine::LogCapture log;
    Engine::Scene scene;
    auto* e = scene.CreateObject("Lamp")->AddComponent<OptionalElement>();
    e->ApplyEditingDefaults();
    // One error for each of the two empty pools. The defaults that replace them are the element
    // itself or nothing, and a count of 1.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Optional Element 'Lamp' had empty pool"));
    ASSERT_EQ(e->instancePool.size(), 2u);
    EXPECT_EQ(e->instancePool[0].element.Get(), &e->Object());
    EXPECT_FALSE(e->instancePool[1].element);
    ASSERT_EQ(e->countToChoosePool.size(), 1u);
    EXPECT_EQ(e->countToChoosePool[0].element, 1);
}

TEST(OptionalElement, ChildrenAreDecidedInSceneOrderInactiveOnesIncluded) {
    auto build = [](Engine::Scene& scene) {
        Engine::SceneObject* root = scene.CreateObject("Root");
        for (int i = 0; i < 6; ++i) {
            Engine::SceneObject* holder = scene.CreateObject("Holder" + std::to_string(i), root);
            Engine::SceneObject* a = scene.CreateObject("A", holder);
            Engine::SceneObject* b = scene.CreateObject("B", holder);
            auto* e = holder->AddComponent<OptionalElement>();
            e->instancePool = {{a->Handle(), 1}, {b->Handle(), 1}};
            e->countToChoosePool = {{0, 1}, {1, 1}, {2, 1}};
            // Switched off only after its component is set up. The holder must still be visited,
            // or the draws of the holders after it would shift.
            if (i == 2) holder->SetActive(false);
        }
        return root;
    };
    Engine::Scene s1, s2;
    Engine::SceneObject* r1 = build(s1);
    Engine::SceneObject* r2 = build(s2);
    Toolkit::Random a(42), b(42);
    OptionalElement::CheckChildrenAppearance(*r1, a);
    OptionalElement::CheckChildrenAppearance(*r2, b);
    // Equal seeds must leave the two separately built scenes in the same state.
    EXPECT_EQ(Engine::StateHash(s1), Engine::StateHash(s2));
    // One count draw plus one draw per shown element, for each of the six holders.
    Toolkit::Random replay(42);
    int shown = 0;
    for (int i = 0; i < 6; ++i) {
        Engine::SceneObject* holder = r1->Find("Holder" + std::to_string(i));
        // Reads each child's own flag, so the children under the inactive holder are counted like
        // the others.
        shown += holder->Find("A")->ActiveSelf() + holder->Find("B")->ActiveSelf();
    }
    // Between 6 draws, when nothing is shown, and 6 + 12 = 18, when both children of each holder
    // are.
    for (int i = 0; i < 6 + shown; ++i)
        replay.Next();
    EXPECT_EQ(replay, a) << "every element, the inactive one too, drew from the generator";
}

TEST(RandomRotation, YawTurnsByWholeIntegerSteps) {
    struct Case {
        // The step is a whole number: 360 / 7 is 51.43 and is cut to 51. Zero and negative counts
        // give 0, which also avoids a division by zero.
        int steps;
        int expectedStep;
    } cases[] = {{4, 90}, {7, 51}, {3, 120}, {0, 0}, {-2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RandomRotation::StepDegrees(c.steps), c.expectedStep) << c.steps;

    for (int steps : {7, 0}) {
        Engine::Scene scene;
        Toolkit::Random random(9);
        RandomRotation::randomToUse = &random;
        Engine::SceneObject* obj = scene.CreateObject("Rock");
        obj->GetTransform().SetEulerAngles({0, 10, 0});
        obj->AddComponent<RandomRotation>()->rotateSteps = steps;
        scene.Tick(1.0f / 60);
        // The pointer is static and refers to a local generator, so it is cleared before that
        // generator goes out of scope.
        RandomRotation::randomToUse = nullptr;

        Toolkit::Random replay(9);
        const int k = Toolkit::RandomExtensions::MinMax(replay, 0, steps);
        const float yaw = obj->GetTransform().EulerAngles().y;
        // The turn is added to the yaw the object already had: with 7 steps and k = 3 it is 10 + 3
        // * 51 = 163. With 0 steps the yaw stays at 10.
        const float expected = std::fmod(10.0f + float(k * RandomRotation::StepDegrees(steps)), 360.0f);
        EXPECT_NEAR(yaw, expected, 1e-3) << "steps " << steps << ", k " << k;
    }
}

TEST(RandomScale, DrawsXThenYThenZ) {
    Engine::Scene scene;
    Toolkit::Random random(4);
    RandomScale::randomToUse = &random;
    auto* s = scene.CreateObject("Bush")->AddComponent<RandomScale>();
    s->scaleMin = {1, 2, 3};
    s->scaleMax = {2, 4, 6};
    scene.Tick(1.0f / 60);
    RandomScale::randomToUse = nullptr;
    // The three ranges differ, so drawing the axes in another order would give other values and
    // fail the comparison.
    Toolkit::Random replay(4);
    const float x = Toolkit::RandomExtensions::MinMax(replay, 1.0f, 2.0f);
    const float y = Toolkit::RandomExtensions::MinMax(replay, 2.0f, 4.0f);
    const float z = Toolkit::RandomExtensions::MinMax(replay, 3.0f, 6.0f);
    EXPECT_EQ(s->GetTransform().LocalScale(), Engine::Vector3(x, y, z));
}

TEST(Rotator, TurnsPerFrameOrPerPhysicsStep) {
    Engine::Scene scene;
    // Both turn at 60 degrees per second. One frame of 0.05 s gives 3 degrees, and so do three
    // steps of 1/60 s at 1 degree each.
    auto* perFrame = scene.CreateObject("A")->AddComponent<Rotator>();
    perFrame->rotationSpeed = {0, 60, 0};
    perFrame->fixedUpdate = false;
    auto* perStep = scene.CreateObject("B")->AddComponent<Rotator>();
    perStep->rotationSpeed = {0, 60, 0};
    scene.Tick(0.05f); // three physics steps of 1/60 s
    EXPECT_NEAR(perFrame->currentRotation.y, 3.0f, 1e-4);
    EXPECT_NEAR(perStep->currentRotation.y, 3.0f, 1e-4);
    EXPECT_EQ(scene.GetTime().FixedStepCount(), 3u);
    // A time scale of 0 stops the physics clock, so the second tick must add nothing.
    scene.GetTime().SetTimeScale(0);
    scene.Tick(0.05f);
    EXPECT_NEAR(perStep->currentRotation.y, 3.0f, 1e-4) << "no physics step while paused";
}

TEST(Rotate, OnlyUnscaledKeepsTurningWhilePaused) {
    Engine::Scene scene;
    auto* scaled = scene.CreateObject("A")->AddComponent<Rotate>();
    scaled->eulerAngles = {0, 90, 0};
    auto* unscaled = scene.CreateObject("B")->AddComponent<Rotate>();
    unscaled->eulerAngles = {0, 90, 0};
    unscaled->unscaleTime = true;
    scene.GetTime().SetTimeScale(0);
    scene.Tick(0.1f);
    EXPECT_NEAR(scaled->GetTransform().EulerAngles().y, 0, 1e-3);
    // 90 degrees per second over 0.1 s of real time is 9. The scaled one sees no time pass and
    // stays at 0.
    EXPECT_NEAR(unscaled->GetTransform().EulerAngles().y, 9, 1e-3);
}

TEST(FreezeRotation, KeepsItsWorldPoseUnderATurningParent) {
    Engine::Scene scene;
    Engine::SceneObject* parent = scene.CreateObject("Parent");
    Engine::SceneObject* child = scene.CreateObject("Child", parent);
    // The child gets its component before the parent gets the one that turns it. Its world
    // rotation must still be back to identity by the end of the same tick, although the parent has
    // turned by 9 degrees.
    child->AddComponent<FreezeRotation>();
    parent->AddComponent<Rotate>()->eulerAngles = {0, 90, 0};
    scene.Tick(0.1f);
    EXPECT_NEAR(parent->GetTransform().EulerAngles().y, 9, 1e-3);
    EXPECT_NEAR(Engine::Quaternion::Angle(child->GetTransform().Rotation(), Engine::Quaternion::Identity()),
                0, 1e-2);
}

TEST(AnimEvents, SoundsMatchTheirIdExactlyAndDisableSwitchesOff) {
    Engine::Scene scene;
    Engine::SceneObject* obj = scene.CreateObject("Door");
    auto* sound = obj->AddComponent<AnimSFX>();
    sound->id = "Open";
    // The comparison is case-sensitive, and the return value tells whether the id matched.
    EXPECT_FALSE(sound->PlayAnimSFX("open"));
    EXPECT_TRUE(sound->PlayAnimSFX("Open"));
    obj->AddComponent<AnimDisableEvent>()->Disable();
    EXPECT_FALSE(obj->ActiveSelf());
}

TEST(SingleLayer, StoresOnlyLayersOneToThirtyOne) {
    SingleLayer layer;
    layer.Set(8);
    EXPECT_EQ(layer.Mask(), 256u);
    // 0 and 32 are ignored without touching the stored value, so the layer stays 8, whose mask is
    // 1 << 8 = 256.
    layer.Set(0);
    EXPECT_EQ(layer.LayerIndex(), 8);
    layer.Set(32);
    EXPECT_EQ(layer.LayerIndex(), 8);
    layer.Set(31);
    // The literal is unsigned because layer 31 uses the top bit of a 32-bit mask.
    EXPECT_EQ(layer.Mask(), 1u << 31);
}

} // namespace
