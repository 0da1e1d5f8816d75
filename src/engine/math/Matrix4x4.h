#pragma once
// 4x4 matrices, column-major (m[column][row]) so they upload to OpenGL unchanged.
#include "engine/math/Quaternion.h"

namespace Engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 Rotate(const Quaternion& q);
    // Translation * Rotation * Scale.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    // Right-handed clip space as OpenGL wants it; the view matrix flips the world's left-handed Z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix of a camera at `eye` looking along `rotation`'s forward.
    static Matrix4x4 View(const Vector3& eye, const Quaternion& rotation);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    Vector3 MultiplyPoint(const Vector3& p) const;      // with projective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;   // affine, no divide
    Vector3 MultiplyVector(const Vector3& v) const;     // ignores translation
    Matrix4x4 Inverse() const;                          // general inverse; identity when singular
    Matrix4x4 Transposed() const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    const float* Data() const { return &m[0][0]; }
};

} // namespace Engine
