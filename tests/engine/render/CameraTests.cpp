/*
 * Checks the projection between world, screen, viewport and ground, then the follow camera and the
 * shake, both stepped by hand. TopDown builds a tilted view of the origin, and the projection
 * cases send points to the screen and back again. FollowCamera is placed with Snap and then closes
 * in through Update, while CameraShake is started with Shake and read through Offset.
 */
#include "engine/render/FollowCamera.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

Camera TopDown(int w, int h) {
    Camera c;
    c.pixelWidth = w;
    c.pixelHeight = h;
    c.position = {0, 14, -9};
    // Aiming comes after the position is set, since the direction to the origin depends on it.
    c.LookAt({0, 0, 0});
    return c;
}

TEST(Camera, TheAimPointIsTheScreenCentreAndAxesFollowTheScreen) {
    Camera c = TopDown(540, 960);
    Vector3 s = c.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 270, 0.01);
    EXPECT_NEAR(s.y, 480, 0.01);
    // Depth equals the straight distance here because the point lies on the view axis: the root of
    // 14 * 14 + 9 * 9, about 16.64.
    EXPECT_NEAR(s.z, Vector3::Distance(c.position, {}), 1e-3);
    // World +X is screen right; world +Z (away from the camera) is screen up.
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 0}).x, 270);
    EXPECT_GT(c.WorldToScreenPoint({0, 0, 1}).y, 480);
    Vector3 v = c.WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(v.x, 0.5, 1e-5);
    EXPECT_NEAR(v.y, 0.5, 1e-5);
}

TEST(Camera, ScreenToGroundInvertsWorldToScreen) {
    // Two portrait sizes and one landscape size, so that a mistake in the aspect ratio would show.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        Camera c = TopDown(w, h);
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 0, 2}, Vector3{-4, 0, -3}, Vector3{1.5f, 0, 7}}) {
            Vector3 s = c.WorldToScreenPoint(p);
            auto back = c.ScreenToGround({s.x, s.y});
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, p.x, 1e-3) << w << "x" << h;
            EXPECT_NEAR(back->z, p.z, 1e-3) << w << "x" << h;
            // The general unprojection agrees at the point's depth.
            Vector3 q = c.ScreenToWorldPoint(s);
            EXPECT_NEAR(Vector3::Distance(q, p), 0, 1e-3);
        }
        // On a raised plane too.
        Vector3 raised{2, 1.5f, 1};
        Vector3 s = c.WorldToScreenPoint(raised);
        // The plane's height must be passed in: the same ray runs on to the ground at height 0 and
        // meets it at x 2.24 instead of 2.
        EXPECT_NEAR(c.ScreenToGround({s.x, s.y}, 1.5f)->x, 2, 1e-3);
    }
}

TEST(Camera, PointsBehindHaveNegativeDepthAndSkywardRaysMissTheGround) {
    Camera c;
    c.position = {0, 2, 0};
    c.rotation = Quaternion::Identity(); // looking along +Z, level
    EXPECT_LT(c.WorldToViewportPoint({0, 0, -5}).z, 0);
    EXPECT_GT(c.WorldToViewportPoint({0, 0, 5}).z, 0);
    EXPECT_FALSE(c.ScreenToGround({270, 900}).has_value()); // above the horizon
    EXPECT_TRUE(c.ScreenToGround({270, 10}).has_value());
}

TEST(FollowCamera, ClosesOnItsTargetAndSnaps) {
    FollowCamera f;
    f.Snap({0, 0, 0});
    EXPECT_EQ(f.camera.position, f.offset);
    f.smoothTime = 0.2f;
    // 120 steps are 2 s, ten times the smoothing time, which leaves next to nothing of the
    // distance.
    for (int i = 0; i < 120; ++i)
        f.Update({10, 0, 0}, 1.0f / 60);
    EXPECT_NEAR(f.FocusPoint().x, 10, 1e-3);
    Vector3 aim = f.camera.WorldToViewportPoint({10, 0, 0});
    EXPECT_NEAR(aim.x, 0.5, 1e-3);
    EXPECT_NEAR(aim.y, 0.5, 1e-3);
    // The same path from the same inputs.
    FollowCamera g;
    g.Snap({0, 0, 0});
    g.smoothTime = 0.2f;
    for (int i = 0; i < 7; ++i)
        g.Update({10, 0, 0}, 1.0f / 60);
    // Copied in the middle of the movement. One more equal step must give exactly the same
    // position, so the smoothing state has to travel with the copy.
    FollowCamera h = g;
    g.Update({10, 0, 0}, 1.0f / 60);
    h.Update({10, 0, 0}, 1.0f / 60);
    EXPECT_EQ(g.camera.position, h.camera.position);
}

TEST(CameraShake, DecaysToNothingAndCanBeSwitchedOff) {
    CameraShake s;
    s.Shake(0.5f, 0.3f);
    s.Update(0.05f);
    EXPECT_GT(s.Offset().Magnitude(), 0);
    // The offset may exceed the requested strength, but by no more than 30 percent.
    EXPECT_LE(s.Offset().Magnitude(), 0.5f * 1.3f);
    // Brings the total to 0.35 s, past the 0.3 s the shake was given.
    s.Update(0.3f);
    EXPECT_FALSE(s.IsShaking());
    EXPECT_EQ(s.Offset(), Vector3{});

    s.Shake(0.5f, 1);
    // Switching off ends the shake in progress, and the later Shake call must have no effect.
    s.SetEnabled(false);
    EXPECT_FALSE(s.IsShaking());
    s.Shake(0.5f, 1);
    s.Update(0.1f);
    EXPECT_EQ(s.Offset(), Vector3{});
}

} // namespace
