/*
 * Checks the 4x4 matrix against answers reached another way: quaternion and vector arithmetic, a
 * product of single-step matrices, the identity and the transpose. The first two tests walk one
 * shared table of transforms and send the same points through each. The last two fix the camera
 * conventions, where view space looks down -Z and depth runs from -1 at the near plane to 1 at the
 * far one.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

void ExpectVector(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

struct TrsCase {
    Vector3 t;
    Vector3 euler;
    Vector3 s;
};

// No scale here is zero, because the inverse test needs each matrix to be invertible.
const TrsCase kTransforms[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 7}, {30, -45, 10}, {2, 0.5f, 3}},
    {{100, -20, 5}, {-80, 200, 45}, {0.1f, 0.1f, 0.1f}},
    {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}}, // mirrored
};

const Vector3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2, 3.5f, 0.25f}};

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenTranslate) {
    for (const TrsCase& c : kTransforms) {
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.t, q, c.s);
        // The rightmost factor acts on the point first, so this product scales, then rotates, then
        // translates.
        Matrix4x4 composed = Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.s);
        for (const Vector3& p : kPoints) {
            Vector3 want = c.t + q * Vector3::Scale(c.s, p);
            ExpectVector(m.MultiplyPoint3x4(p), want);
            ExpectVector(m.MultiplyPoint(p), want);
            ExpectVector(composed.MultiplyPoint3x4(p), want);
            // A direction has no position, so the expected value leaves out c.t.
            ExpectVector(m.MultiplyVector(p), q * Vector3::Scale(c.s, p));
        }
        ExpectVector(m.GetPosition(), c.t);
    }
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    for (const TrsCase& c : kTransforms) {
        Matrix4x4 m = Matrix4x4::TRS(c.t, Quaternion::Euler(c.euler), c.s);
        Matrix4x4 inv = m.Inverse();
        Matrix4x4 product = m * inv;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(product.m[col][row], col == row ? 1.0f : 0.0f, 1e-4f) << col << "," << row;
        // The looser tolerance leaves room for the 0.1 scale, whose inverse multiplies rounding
        // errors by ten.
        for (const Vector3& p : kPoints)
            ExpectVector(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
    }
    // A rotation's inverse is its transpose.
    Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(10, 70, -30));
    Matrix4x4 rInv = r.Inverse(), rT = r.Transposed();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rInv.Data()[i], rT.Data()[i], 1e-5f);
}

TEST(Matrix4x4, SingularInverseIsIdentity) {
    // A zero y scale flattens space, so no true inverse exists and the exact identity is the
    // agreed answer.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    Matrix4x4 inv = flat.Inverse();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv.Data()[i], Matrix4x4::Identity().Data()[i]);
}

TEST(Matrix4x4, ViewPutsWhatTheCameraFacesInFront) {
    // OpenGL looks down -Z: a point ahead of the camera has a negative view-space z.
    Quaternion look = Quaternion::LookRotation({0, -1, 1});
    Vector3 eye{0, 10, -10};
    Matrix4x4 view = Matrix4x4::View(eye, look);
    ExpectVector(view.MultiplyPoint3x4(eye), {0, 0, 0});
    Vector3 ahead = view.MultiplyPoint3x4(eye + look * Vector3::Forward() * 5.0f);
    ExpectVector(ahead, {0, 0, -5});
    // The camera's right stays on the right of the screen.
    EXPECT_GT(view.MultiplyPoint3x4(eye + look * Vector3::Right()).x, 0.5f);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToTheClipRange) {
    // MultiplyPoint is needed here because it divides by w: at the near plane z and w are -0.5 and
    // 0.5, giving -1.
    Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9, 0.5f, 100);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

} // namespace
