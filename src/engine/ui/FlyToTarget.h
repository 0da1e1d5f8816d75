#pragma once
// An interface element flying to a target (coins into the wallet, a buff icon into its slot):
// started, it waits for the end of the frame and `initialDelay` seconds, takes its start position
// then, and over `animDuration` seconds moves along each axis by its own curve of the progress
// (0..1) toward the target's position, which may move meanwhile.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

#include <functional>
#include <optional>

namespace Engine {

class FlyToTarget {
public:
    float initialDelay = 0;
    float animDuration = 0.5f;
    AnimationCurve xCurve = AnimationCurve::Linear(0, 0, 1, 1);
    AnimationCurve yCurve = AnimationCurve::Linear(0, 0, 1, 1);
    std::function<void()> onMoveDone;

    // (Re)starts the flight; the element stays where it is until the delay is over.
    void Start();
    void Cancel() { phase = Phase::Idle; }
    // Advances by one frame; returns where to put the element this frame, if it moves.
    std::optional<Vector2> Update(float deltaTime, Vector2 current, Vector2 target);
    bool IsRunning() const { return phase != Phase::Idle; }

private:
    enum class Phase { Idle, EndOfFrame, Delay, Moving };
    Phase phase = Phase::Idle;
    float waited = 0, remaining = 0;
    Vector2 start;
};

} // namespace Engine
