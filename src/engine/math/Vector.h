/*
 * Provides the vector arithmetic that the quaternion, matrix and smoothing code builds on.
 * Operations return new values; only the compound assignments change the object they are called
 * on. Length comparisons work on squares, and a root is taken only when the length itself is
 * needed. Input without a usable direction gets a fixed answer instead of a division by almost
 * nothing, and callers can test for that answer.
 */
#pragma once
// Small value types for positions and directions. The world is Y-up and left-handed:
// +X is right, +Y is up, +Z is forward. Everything is single-precision, as the game's numbers are.
#include <cmath>

namespace Engine {

// Length at or below which Normalized treats a vector as having no direction.
constexpr float kEpsilon = 1e-5f;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Divides without a check, so `s` must not be 0.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x, y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x, y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s, y *= s; return *this; }
    // Exact comparison of the components, with no tolerance: results that differ only by rounding
    // are unequal, and a NaN component equals nothing.
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Cheaper than Magnitude, but it must be compared with a squared length.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > kEpsilon ? Vector2{x / m, y / m} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // Here `t` is not clamped, unlike in Vector3::Lerp: t = 2 lands as far beyond `b` as `b` is
    // from `a`.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // (6, 8) limited to 5 has the square 100 > 25, so it is scaled by 5 / 10 to (3, 4).
    // `maxLength` must not be negative, as squaring drops its sign.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float sq = v.SqrMagnitude();
        if (sq <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sq));
    }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x, y += o.y, z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x, y -= o.y, z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s, y *= s, z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s, y /= s, z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // Indices run from 0 to 2; every value other than 0 and 1 reads z.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Gives the zero vector when the length is not above kEpsilon. Quaternion::AngleAxis,
    // LookRotation and FromToRotation test for exactly that zero and fall back to the identity, so
    // a change here reaches them too.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > kEpsilon ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    // The same vector flattened onto the ground plane.
    constexpr Vector3 Flat() const { return {x, 0, z}; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Right, Up) is Forward, Cross(Up, Right) is
    // Back. Quaternion::LookRotation relies on Cross(Up, Forward) being Right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).SqrMagnitude(); }
    // At t = 1 this computes a + (b - a), which rounding can leave slightly off `b`.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // An infinite `maxLength` returns any finite `v` unchanged, which is how Mathf::SmoothDamp
    // runs without a speed limit. Past the first test `sq` is above 0, so the division is defined.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sq = v.SqrMagnitude();
        if (sq <= maxLength * maxLength) return v;
        return v * (maxLength / std::sqrt(sq));
    }
    // Moves `current` toward `target` by at most `maxDelta`, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        Vector3 d = target - current;
        float sq = d.SqrMagnitude();
        // The sq == 0 test keeps the division below from dividing by zero. The sign test is needed
        // because a step of -2 would square to 4 and pass as a reach of 2; a negative step moves
        // away from the target instead. From the origin toward (3, 4, 0), a step of 2.5 gives
        // (1.5, 2, 0).
        if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
        return current + d * (maxDelta / std::sqrt(sq));
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(const Vector3& a, const Vector3& b) {
        // One root of the product gives both lengths multiplied. If either vector is zero, the
        // angle is reported as 0.
        float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f) return 0;
        float c = Dot(a, b) / denom;
        // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        return std::acos(c) * 57.29578f;
    }
    // Signed angle in degrees from `a` to `b` about `axis` (positive is clockwise seen from above for Up).
    static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
        float angle = Angle(a, b);
        // Forward to Right about Up gives +90, since their cross product is Up. Only the side
        // `axis` points to matters, not its length. Opposite vectors such as Forward and Back have
        // a zero cross product and give +180.
        return Dot(axis, Cross(a, b)) < 0 ? -angle : angle;
    }
    // Dividing by the squared length lets `normal` have any length: (3, 4, 0) on the normal (0, 2,
    // 0) loses (0, 2, 0) * (8 / 4) and becomes (3, 0, 0). A normal of almost zero length leaves
    // `v` unchanged.
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
        float sq = normal.SqrMagnitude();
        if (sq < 1e-15f) return v;
        return v - normal * (Dot(v, normal) / sq);
    }
    // Works on each component separately, so the result may equal neither input: (1, 5, 0) and (2,
    // 3, 0) give (1, 3, 0).
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Only stores and compares; Matrix4x4 declares the product that takes and returns it. Its w starts
// at 0, unlike the 1 of a default Quaternion.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

} // namespace Engine
