/*
 * Pins down the conventions and numeric limits of quaternion rotations: the order and sign of
 * Euler angles, reading them back, aiming, measuring angles, stepping and interpolating. Many
 * checks compare what two rotations do to the axes instead of their components, since q and -q
 * turn vectors alike and several Euler triples can describe one rotation. The inputs crowd around
 * the awkward places, such as pitch near 90 degrees, opposite directions, tiny angles and the wrap
 * at 360.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

void ExpectVector(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Two rotations are the same when they turn every axis alike.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
        ExpectVector(a * axis, b * axis, tolerance);
}

TEST(Quaternion, EulerConvention) {
    // Yaw turns forward into right; pitch turns forward down; roll turns up to the left.
    struct Case {
        Vector3 euler, input, output;
    } cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        {{0, 180, 0}, Vector3::Right(), Vector3::Left()},
        // Roll first, then pitch, then yaw.
        {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
        {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
    };
    // The row {90, 90, 0} shows the order: pitch turns up into forward, then yaw turns forward
    // into right. With yaw first, up would stay put and pitch would leave it at forward.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVector(Quaternion::Euler(c.euler) * c.input, c.output);
    }
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3::Up()), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::AngleAxis(30, {0, 2, 0}), Quaternion::Euler(0, 30, 0)); // axis normalised
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // These rows include pitches just short of 90, a yaw a hair below zero and a yaw of 725, which
    // is two full turns plus 5.
    const Vector3 angles[] = {
        {0, 0, 0},       {10, 20, 30},    {-10, -20, -30},  {45, 135, 225}, {89, 10, 20},
        {89.5f, 30, 20}, {89.9f, 30, 20}, {-89.5f, 200, 5}, {0, 359.5f, 0}, {0, -0.001f, 0},
        {30, 0, 170},    {-45, 725, 0},   {60, 270, 300},
    };
    for (const Vector3& e : angles) {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << "," << e.y << "," << e.z);
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            // Angles come back in the half-open range from 0 to 360, so a pitch of -10 has to be
            // reported in another form, such as 350.
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), q, 2e-4f);
    }
    // Plain yaw reads back as the yaw, normalised.
    Vector3 yaw = Quaternion::Euler(0, -90, 0).EulerAngles();
    EXPECT_NEAR(yaw.y, 270.0f, 1e-3f);
    // Rounding noise must not wrap: a pitch of -0.00001 reported as just under 360 would fail
    // here.
    EXPECT_NEAR(yaw.x, 0.0f, 1e-3f);
}

TEST(Quaternion, EulerAnglesAtGimbalLock) {
    for (float pitch : {90.0f, -90.0f}) {
        // At a pitch of 90 or -90, yaw and roll turn about the same line, so 40 and 25 cannot be
        // told apart afterwards. Only the rebuilt rotation can be compared.
        Quaternion q = Quaternion::Euler(pitch, 40, 25);
        ExpectSameRotation(Quaternion::Euler(q.EulerAngles()), q, 2e-4f);
    }
}

TEST(Quaternion, LookRotationForwardMatches) {
    // The lengths vary on purpose, and the last two directions are vertical, where world up gives
    // no hint about the heading.
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0},           {0, 0, -1}, {-3, 0, 4},
                                  {1, 1, 1}, {0.2f, -0.9f, 0.1f}, {0, 1, 0},  {0, -5, 0}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << "dir " << d.x << "," << d.y << "," << d.z);
        Quaternion q = Quaternion::LookRotation(d);
        // Rotation keeps length, so the target is the unit direction: {-3, 0, 4} becomes {-0.6, 0,
        // 0.8}.
        ExpectVector(q * Vector3::Forward(), d.Normalized());
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        // Up stays as upright as the direction allows; right stays on the ground plane.
        if (std::fabs(d.Normalized().y) < 0.99f) {
            // Vertical directions are kept out because their rotated up lies flat, with a y of 0,
            // and would fail this check.
            EXPECT_GT((q * Vector3::Up()).y, 0.0f);
            EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);
        }
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, FromToRotation) {
    // Three of these pairs are exact opposites, whose cross product is zero and gives no axis. No
    // single fixed axis is perpendicular to all three, so the fallback has to depend on the input.
    const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 0, 1}},
                                {{0, 0, 1}, {0, 0, -1}},
                                {{1, 0, 0}, {-1, 0, 0}},
                                {{0, 1, 0}, {0, -1, 0}},
                                {{1, 2, 3}, {-2, 0.5f, 1}}};
    for (const auto& p : pairs)
        ExpectVector(Quaternion::FromToRotation(p[0], p[1]) * p[0].Normalized(), p[1].Normalized());
}

TEST(Quaternion, AngleIsAccurateForSmallRotations) {
    // For 0.05 degrees the cosine of the half angle is only about 1e-7 below 1, close to the float
    // spacing there, so an angle taken from the cosine alone would be very coarse.
    for (float degrees : {0.05f, 0.1f, 1.0f, 10.0f, 90.0f, 179.0f}) {
        SCOPED_TRACE(degrees);
        Quaternion a = Quaternion::Euler(10, 20, 0);
        // The extra turn is applied in a's own frame, so the angle between the two is exactly that
        // turn, whatever a is.
        Quaternion b = a * Quaternion::AngleAxis(degrees, {1, 1, 0});
        EXPECT_NEAR(Quaternion::Angle(a, b), degrees, std::fmax(1e-3f, degrees * 1e-3f));
    }
    EXPECT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::Identity()), 0.0f);
    // q and -q are the same rotation.
    Quaternion q = Quaternion::Euler(0, 30, 0);
    // Negating q makes the dot product -1. Unless its sign is ignored, the angle would read as 360
    // instead of 0.
    EXPECT_NEAR(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
}

TEST(Quaternion, RotateTowardsNeverOvershoots) {
    struct Case {
        Quaternion from, to;
        float maxDegrees;
    } cases[] = {
        {Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 10},
        {Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 200},
        {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 5},
        {Quaternion::Euler(10, 20, 30), Quaternion::Euler(-40, 100, 5), 15},
        {Quaternion::Identity(), Quaternion::Euler(0, 179, 0), 1},
        {Quaternion::Identity(), Quaternion::Euler(0, 0.1f, 0), 0.01f}, // tiny gaps must not snap
        {Quaternion::Identity(), Quaternion::Euler(0, 2, 0), 0.5f},
    };
    for (const Case& c : cases) {
        float total = Quaternion::Angle(c.from, c.to);
        SCOPED_TRACE(testing::Message() << "gap " << total << " step " << c.maxDegrees);
        Quaternion q = c.from;
        // The slowest case closes 179 degrees at 1 per step, so 400 steps reach every target and
        // the remaining ones check that the rotation stays there.
        for (int step = 1; step <= 400; ++step) {
            Quaternion next = Quaternion::RotateTowards(q, c.to, c.maxDegrees);
            float moved = Quaternion::Angle(q, next);
            ASSERT_LE(moved, c.maxDegrees * 1.001f + 1e-4f) << "step " << step;
            // The gap may never grow, which catches both swinging past the target and setting off
            // the long way round.
            ASSERT_LE(Quaternion::Angle(next, c.to), Quaternion::Angle(q, c.to) + 1e-4f) << "step " << step;
            q = next;
        }
        EXPECT_NEAR(Quaternion::Angle(q, c.to), 0.0f, 1e-3f);
    }
    // A first step that covers the gap lands on the target.
    Quaternion to = Quaternion::Euler(0, 30, 0);
    // The gap of 30 fits in a step of 45, so the result must equal the target exactly and not just
    // come close.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), to, 45), to);
    // After one step of 10 degrees, 80 remain.
    Quaternion one = Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 10);
    EXPECT_NEAR(Quaternion::Angle(one, Quaternion::Euler(0, 90, 0)), 80.0f, 1e-2f);
}

TEST(Quaternion, InverseAndSlerp) {
    Quaternion q = Quaternion::Euler(20, 50, -70);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
    Quaternion half = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectSameRotation(half, Quaternion::Euler(0, 45, 0));
    // The short way round: 350 to 10 passes through 0.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f);
    // The half angles 175 and 5 give a dot product of about -0.98. Without flipping one sign, the
    // midpoint would face 180 degrees away.
    ExpectSameRotation(mid, Quaternion::Identity());
}

} // namespace
