/*
 * Wraps and blends angles, steps and smooths values toward a target, and converts floating-point
 * numbers to integers. The angle functions share one path: Repeat wraps a difference into one
 * turn, DeltaAngle makes it the short signed way, and LerpAngle and MoveTowardsAngle add it to the
 * start angle. SmoothDamp keeps nothing between calls, so the caller must pass the same velocity
 * back each time. The integer conversions round as doubles first and leave the range check to
 * Saturate.
 */
#include "engine/math/Mathf.h"

#include <cmath>

namespace Engine::Mathf {

namespace {

// `v` is already integral (or infinite, or NaN). Both limits of a two's complement type are powers of
// two, so they compare exactly as doubles.
template <typename Int>
Int Saturate(double v) {
    // Negated min, because the 64-bit max, 2^63 - 1, is not exact in a double. It lies one past
    // max, hence the >= below.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Int>::min()); // 2^31 or 2^63
    if (std::isnan(v)) return 0;
    if (v >= upper) return std::numeric_limits<Int>::max();
    if (v < -upper) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

// For 2.5 the floor 2 is even and stays; for -2.5 the floor -3 is odd and gives -2. Infinities and
// NaN fail both comparisons and come out unchanged.
double RoundHalfToEven(double v) {
    double floor = std::floor(v);
    double fraction = v - floor; // exact for every finite double
    if (fraction > 0.5) return floor + 1;
    if (fraction < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

// The floor makes negative input wrap upward: Repeat(-30, 360) is -30 + 360 = 330. The negated
// test also catches a NaN length.
float Repeat(float t, float length) {
    if (!(length > 0)) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// With length 3, t = 4 gives 3 - |4 - 3| = 2, already on the way down.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    return length - Abs(t - length);
}

// From 10 to 350 the difference 340 becomes -20; exactly 180 stays positive.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Within reach it returns `target` itself, so 350 toward 10 with a step of 30 gives 10, not 370.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b) {
    float scale = std::fmax(Abs(a), Abs(b));
    return Abs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::min() * 8);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    if (!(smoothTime > 0)) {
        currentVelocity = 0;
        return target;
    }
    if (!(deltaTime > 0)) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A close fit of exp(-x) that stays stable for large steps.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // The speed limit works by pulling the target closer: at speed 10 and time 0.3 it is at most 3
    // away.
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float originalTarget = target;
    target = current - change;
    // Closed form of a critically damped spring: the offset after time t is (change + (velocity +
    // omega * change) * t) * exp(-omega * t). The next line is its derivative.
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target: arrive and stop.
    if ((originalTarget - current > 0) == (output > originalTarget)) {
        // Moving down, both comparisons are false once the target is reached, so == serves both
        // directions.
        output = originalTarget;
        currentVelocity = 0;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& currentVelocity,
                   float smoothTime, float maxSpeed, float deltaTime) {
    if (!(smoothTime > 0)) {
        currentVelocity = Vector3::Zero();
        return targetIn;
    }
    if (!(deltaTime > 0)) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits the length, not each axis, so the direction of travel is kept.
    Vector3 change = Vector3::ClampMagnitude(current - targetIn, maxSpeed * smoothTime);
    Vector3 target = current - change;
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Positive once the output lies beyond the target: going from x = 0 to 10, an output of 10.5
    // gives 10 * 0.5 = 5.
    if (Vector3::Dot(targetIn - current, output - targetIn) > 0) {
        output = targetIn;
        currentVelocity = Vector3::Zero();
    }
    return output;
}

int32_t TruncToInt(double v) {
    return Saturate<int32_t>(std::trunc(v));
}
int64_t TruncToInt64(double v) {
    return Saturate<int64_t>(std::trunc(v));
}
int32_t FloorToInt(double v) {
    return Saturate<int32_t>(std::floor(v));
}
int32_t CeilToInt(double v) {
    return Saturate<int32_t>(std::ceil(v));
}
// Rounding comes before the range check: 2147483647.5 rounds to 2^31, which then saturates.
int32_t RoundToInt(double v) {
    return Saturate<int32_t>(std::round(v));
}
int64_t RoundToInt64(double v) {
    return Saturate<int64_t>(std::round(v));
}
int64_t RoundToEvenInt64(double v) {
    return Saturate<int64_t>(RoundHalfToEven(v));
}

} // namespace Engine::Mathf
