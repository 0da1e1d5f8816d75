#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

float NormalizeDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f; // fmod of a tiny negative can round up to 360
    return a;
}
} // namespace

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sq = Dot(q, q);
    if (sq < 1e-20f) return Identity();
    return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0) return Identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied to a vector: z first, then x, then y.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
           AngleAxis(zDeg, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    // For q = qy(b) * qx(a) * qz(c), with half angles:
    //   w + x = (cos a/2 + sin a/2) cos((b - c)/2)    y - z = (cos a/2 + sin a/2) sin((b - c)/2)
    //   w - x = (cos a/2 - sin a/2) cos((b + c)/2)    y + z = (cos a/2 - sin a/2) sin((b + c)/2)
    // Every angle then comes from an atan2 of components, which stays accurate right up to gimbal
    // lock, where matrix-based extraction loses about a tenth of a degree in float.
    Quaternion q = Normalized();
    float sinSum = q.y + q.z, cosSum = q.w - q.x;
    float sinDiff = q.y - q.z, cosDiff = q.w + q.x;
    float rSum = std::sqrt(sinSum * sinSum + cosSum * cosSum);      // |cos a/2 - sin a/2|
    float rDiff = std::sqrt(sinDiff * sinDiff + cosDiff * cosDiff); // |cos a/2 + sin a/2|
    float ex = 1.5707964f - 2.0f * std::atan2(rSum, rDiff);
    float halfSum = std::atan2(sinSum, cosSum), halfDiff = std::atan2(sinDiff, cosDiff);
    float ey, ez;
    if (rSum < 1e-6f) {
        // Pitch +90: only b - c is defined; put it all into y.
        ey = 2 * halfDiff, ez = 0;
    } else if (rDiff < 1e-6f) {
        // Pitch -90: only b + c is defined.
        ey = 2 * halfSum, ez = 0;
    } else {
        ey = halfSum + halfDiff, ez = halfSum - halfDiff;
    }
    return {NormalizeDegrees(ex * kRad2Deg), NormalizeDegrees(ey * kRad2Deg),
            NormalizeDegrees(ez * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: any right axis will do; pick one that is stable.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Forward(), f);
        r = Vector3::Cross(f, r); // keeps handedness consistent
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Matrix columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) return Identity();
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1 + d}.Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the rotation taking a to b; atan2 stays accurate for tiny angles, where acos of a dot
    // product near 1 reads every angle below a fifth of a degree as 0.
    Quaternion r = a.Normalized().Conjugate() * b.Normalized();
    float sinHalf = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(r.w)) * kRad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    return q.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion bb = b;
    float d = Dot(a, b);
    if (d < 0) {
        d = -d;
        bb = {-b.x, -b.y, -b.z, -b.w};
    }
    if (d > 0.9995f) return Lerp(a, bb, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

} // namespace Engine
