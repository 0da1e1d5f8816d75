#pragma once
// The clock of a scene's frame loop: scaled game time (what runs, waits and timers measure; frozen
// while the time scale is 0), unscaled real time (menu animations that move while the game is
// paused), the frame delta and the fixed physics step. The scene advances it in Scene::Tick; game
// code reads it through Component::GetTime() or Scene::GetTime().
#include <cstdint>

namespace Engine {

class Time {
public:
    // One physics step lasts 1/60 s of scaled time.
    static constexpr float kDefaultFixedDeltaTime = 1.0f / 60.0f;
    // A frame longer than this (a hitch, a breakpoint) advances game time by this much only.
    static constexpr float kDefaultMaxDeltaTime = 1.0f / 3.0f;
    // Physics steps run in one frame at most; a longer backlog is dropped.
    static constexpr int kDefaultMaxFixedStepsPerFrame = 8;

    // Scaled delta of the current frame; inside a physics step (FixedUpdate, contact callbacks,
    // routines resumed after a step) the fixed step.
    float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
    // Real seconds since the previous frame, whatever the time scale.
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    // Scaled seconds since the scene started; inside a physics step the time of that step.
    double Now() const { return inFixedStep ? fixedTime : time; }
    // Scaled seconds at the start of the current frame, even inside a physics step.
    double FrameTime() const { return time; }
    // Real seconds since the scene started.
    double UnscaledNow() const { return unscaledTime; }
    // Scaled time of the last physics step.
    double FixedTime() const { return fixedTime; }

    float FixedDeltaTime() const { return fixedDeltaTime; }
    // Values that are not positive or not finite are refused (logged) and the step is kept.
    void SetFixedDeltaTime(float seconds);

    float TimeScale() const { return timeScale; }
    // 0 pauses scaled time, waits on it and physics; negative or non-finite values are read as 0.
    void SetTimeScale(float scale);

    float MaxDeltaTime() const { return maxDeltaTime; }
    void SetMaxDeltaTime(float seconds);
    int MaxFixedStepsPerFrame() const { return maxFixedStepsPerFrame; }
    void SetMaxFixedStepsPerFrame(int steps);

    // Frames ticked so far; the first Tick is frame 1 (0 before the loop starts).
    uint64_t FrameCount() const { return frameCount; }
    // Physics steps run so far.
    uint64_t FixedStepCount() const { return fixedStepCount; }
    bool InFixedStep() const { return inFixedStep; }

private:
    friend class Scene;

    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = kDefaultFixedDeltaTime;
    float timeScale = 1;
    float maxDeltaTime = kDefaultMaxDeltaTime;
    int maxFixedStepsPerFrame = kDefaultMaxFixedStepsPerFrame;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double accumulator = 0;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

} // namespace Engine
