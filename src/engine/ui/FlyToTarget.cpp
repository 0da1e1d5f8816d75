/*
 * Steps a flight through its phases, one Update per frame, returning a position only once the
 * delay is over and the start has been captured.
 */
#include "engine/ui/FlyToTarget.h"

#include <algorithm>

namespace Engine {

void FlyToTarget::Start() {
    phase = Phase::EndOfFrame;
    waited = 0;
}

std::optional<Vector2> FlyToTarget::Update(float dt, Vector2 current, Vector2 target) {
    switch (phase) {
    case Phase::Idle:
        return std::nullopt;
    case Phase::EndOfFrame:
        // The frame that started the flight ends; the delay counts from the next one.
        phase = Phase::Delay;
        return std::nullopt;
    case Phase::Delay:
        waited += dt;
        if (waited < initialDelay) return std::nullopt;
        phase = Phase::Moving;
        start = current;
        remaining = animDuration;
        return start;
    case Phase::Moving: {
        remaining -= dt;
        float u = animDuration > 0 ? std::clamp(1 - remaining / animDuration, 0.0f, 1.0f) : 1.0f;
        // Measured afresh from the fixed start, so the path follows a target that moves during the
        // flight.
        Vector2 d = target - start;
        Vector2 p{start.x + xCurve.Evaluate(u) * d.x, start.y + yCurve.Evaluate(u) * d.y};
        if (remaining <= 0) {
            // Idle is set before the callback, so onMoveDone may call Start for another flight
            // without it being overwritten.
            phase = Phase::Idle;
            if (onMoveDone) onMoveDone();
        }
        return p;
    }
    }
    return std::nullopt;
}

} // namespace Engine
