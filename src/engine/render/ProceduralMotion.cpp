#include "engine/render/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

namespace Engine::Motion {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

Vector3 WalkBob(float phase, float amount, float height, float sway) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Two steps per stride: the body rises on each, and sways once per stride.
    float up = std::fabs(std::sin(phase * kTwoPi)) * height * amount;
    float side = std::sin(phase * kTwoPi) * sway * amount;
    return {side, up, 0};
}

Quaternion WalkLean(float amount, float maxDegrees) {
    return Quaternion::AngleAxis(std::clamp(amount, 0.0f, 1.0f) * maxDegrees, Vector3::Right());
}

float HitFlash(float sinceHit, float duration) {
    if (sinceHit < 0 || duration <= 0 || sinceHit >= duration) return 0;
    float t = sinceHit / duration;
    return (1 - t) * (1 - t);
}

float SpawnScale(float sinceSpawn, float duration) {
    if (sinceSpawn <= 0) return 0;
    if (duration <= 0 || sinceSpawn >= duration) return 1;
    // Ease out with an overshoot ("back" easing) that lands exactly on 1.
    float t = sinceSpawn / duration - 1;
    const float c = 1.70158f;
    return 1 + (c + 1) * t * t * t + c * t * t;
}

float Pulse(float since, float duration, float amount) {
    if (since < 0 || duration <= 0 || since >= duration) return 1;
    return 1 + amount * std::sin(since / duration * 3.14159265f);
}

float Hover(float time, float height, float period) {
    if (period <= 0) return 0;
    return (std::sin(time / period * kTwoPi) * 0.5f + 0.5f) * height;
}

} // namespace Engine::Motion
