#pragma once
// Scalar helpers on floats: clamping, blending, angles, damped smoothing, and float-to-integer
// conversions that never overflow (out-of-range values saturate, NaN becomes 0).
// Angles are in degrees unless a name says otherwise.
#include "engine/math/Vector.h"

#include <cstdint>
#include <limits>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Unlike std::clamp these are defined for any order of the bounds (min wins).
constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

constexpr float Abs(float v) {
    return v < 0 ? -v : v;
}
// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a and b are equal.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// `t` wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
// Triangle wave: rises from 0 to `length` and back over a period of 2 * length.
float PingPong(float t, float length);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// Blends angles the short way round; t is clamped to [0, 1].
float LerpAngle(float a, float b, float t);
// Moves toward `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
// MoveTowards for angles, going the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Equal within a relative tolerance of about one part in a million (and a tiny absolute one near 0).
bool Approximately(float a, float b);
// Hermite ease between `from` and `to`; t is clamped to [0, 1].
float SmoothStep(float from, float to, float t);

// Critically damped approach to `target`, reaching it in roughly `smoothTime` seconds.
// `currentVelocity` carries the motion from call to call. A smoothTime of 0 (or less) snaps to the
// target and zeroes the velocity; a deltaTime of 0 (or less) leaves position and velocity unchanged.
// Pass Mathf::Infinity as maxSpeed for no speed limit.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);

// Float-to-integer conversions. All saturate at the target type's limits and map NaN to 0.
// Every float is exactly a double, so the double forms serve float arguments unchanged.
int32_t TruncToInt(double v);   // toward zero
int64_t TruncToInt64(double v); // toward zero
int32_t FloorToInt(double v);
int32_t CeilToInt(double v);
int32_t RoundToInt(double v);       // nearest, halves away from zero
int64_t RoundToInt64(double v);     // nearest, halves away from zero
int64_t RoundToEvenInt64(double v); // nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4)

} // namespace Engine::Mathf
