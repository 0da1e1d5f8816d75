// The scene helpers: frustum measures, interface elements over scene points, the off picture of a
// toggle, and the small placement components.
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "toolkit/helpers/CameraUtils.h"
#include "toolkit/helpers/MainCamera.h"
#include "toolkit/helpers/SceneHelpers.h"
#include "toolkit/helpers/UIUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace FxTest {
namespace {

using Engine::Camera;
using Engine::Vector2;
using Engine::Vector3;
using Toolkit::CameraUtils;

// The camera faces +Z with no rotation, and its 1080 by 1920 pixels give an aspect of 0.5625, so
// the visible width is a little over half the height.
Camera LookingAlongZ(Vector3 position) {
    Camera cam;
    cam.position = position;
    cam.rotation = Engine::Quaternion::Identity();
    cam.fieldOfView = 60;
    cam.pixelWidth = 1080;
    cam.pixelHeight = 1920;
    return cam;
}

// ---- Frustum

TEST(CameraUtilsTest, TheFrustumIsAsHighInFrontAsBehindAtEqualDistance) {
    // The camera stands at z = -10, so the planes z = 0 and z = -20 are both 10 away, one in front
    // and one behind.
    const Camera cam = LookingAlongZ({0, 5, -10});
    const float front = CameraUtils::GetFrustumHeightAtZ(cam, 0);
    EXPECT_FLOAT_EQ(front, CameraUtils::GetFrustumHeightAtZ(cam, -20));
    // Half the field of view is 30 degrees, turned into radians by the factor: 2 * 10 * tan(30°)
    // is about 11.55.
    EXPECT_NEAR(front, 2 * 10 * std::tan(30 * 0.017453292f), 1e-4f);
    EXPECT_FLOAT_EQ(CameraUtils::GetFrustumWidthAtZ(cam, 0), front * cam.Aspect());
    const Toolkit::CamBounds bounds = CameraUtils::GetCamBounds(cam, 0);
    // The bounds are centred on the camera's own height of 5, not on zero, which gives about 10.77
    // at the top and -0.77 at the bottom.
    EXPECT_FLOAT_EQ(bounds.top, 5 + front / 2);
    EXPECT_FLOAT_EQ(bounds.bottom, 5 - front / 2);
}

TEST(CameraUtilsTest, ACameraPlacedForAWidthSeesThatWidth) {
    Camera cam = LookingAlongZ({0, 0, 0});
    for (float width : {4.0f, 12.5f, 30.0f}) {
        // For a width of 4 the height is 4 / 0.5625, about 7.11, which needs a distance of about
        // 6.16 and so puts the camera near z = 1.84.
        cam.position.z = CameraUtils::GetCamZForFrustumWidthAtZ(cam, 8, width);
        // The width is the same at equal distances on both sides of the plane, so the check below
        // would also pass for a camera behind it. This one requires the side from which +Z faces
        // the plane.
        EXPECT_LT(cam.position.z, 8);
        EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(cam, 8), width, 1e-3f);
    }
}

// ---- Interface over the scene

class AlignTest : public ::testing::Test {
protected:
    // The marker sits in a panel away from the centre of the canvas, so a position that is right
    // for the canvas is wrong for the marker unless it is converted into the panel's space.
    AlignTest() {
        canvas.referenceResolution = {1080, 1920};
        canvas.SetScreenSize(1080, 1920);
        panel = &canvas.Root().Add<Engine::Widget>("Panel");
        panel->Place({0.25f, 0.75f}, {300, 300});
        marker = &panel->Add<Engine::Widget>("Marker");
        marker->Place({0.5f, 0.5f}, {40, 40});
    }
    Vector2 MarkerOnCanvas() {
        // Laid out on every read, so the transform reflects the latest placement.
        canvas.Layout();
        return marker->WorldTransform().Apply({0, 0});
    }
    Engine::Canvas canvas;
    Engine::Widget* panel;
    Engine::Widget* marker;
    Camera cam = LookingAlongZ({0, 0, -10});
};

TEST_F(AlignTest, AnElementGoesWhereTheCameraSeesThePoint) {
    Toolkit::UIUtils::AlignToWorldPosition({0, 0, 0}, *marker, &cam);
    const Vector2 centre = canvas.Size() * 0.5f;
    EXPECT_NEAR(MarkerOnCanvas().x, centre.x, 0.5f);
    EXPECT_NEAR(MarkerOnCanvas().y, centre.y, 0.5f);

    const Vector3 point{2, 1, 5};
    // The viewport runs from 0 to 1 over the picture, so multiplying by the canvas size gives the
    // expected place. This point is 15 in front of the camera, where the view is about 9.74 wide,
    // so x is 0.5 + 2 / 9.74, about 0.705.
    const Vector3 viewport = cam.WorldToViewportPoint(point);
    Toolkit::UIUtils::AlignToWorldPosition(point, *marker, &cam);
    EXPECT_NEAR(MarkerOnCanvas().x, viewport.x * canvas.Size().x, 0.5f);
    EXPECT_NEAR(MarkerOnCanvas().y, viewport.y * canvas.Size().y, 0.5f);
}

TEST_F(AlignTest, APointBehindTheCameraLeavesTheElementAlone) {
    const Vector2 before = MarkerOnCanvas();
    // The camera is at z = -10 and faces +Z, so z = -20 lies behind it. Such a point has no place
    // on the picture, and the element keeps the one it had.
    Toolkit::UIUtils::AlignToWorldPosition({0, 0, -20}, *marker, &cam);
    EXPECT_EQ(MarkerOnCanvas().x, before.x);
    EXPECT_EQ(MarkerOnCanvas().y, before.y);
}

TEST_F(AlignTest, AnAlignedTargetFollowsItsObjectEveryFrame) {
    Engine::Scene scene;
    Engine::SceneObject* camObject = scene.CreateObject("Camera");
    // Points the main camera at the fixture's camera. The aligner is given no camera of its own
    // below.
    camObject->AddComponent<Toolkit::MainCamera>()->source = &cam;
    Engine::SceneObject* target = scene.CreateObject("Enemy");
    // Created inactive so that the canvas, element path, target and keepAligned are all set before
    // the component first runs.
    auto* align = scene.CreateObject("Marker", nullptr, false)->AddComponent<Toolkit::UIAlignToWorldTarget>();
    align->canvas = &canvas;
    align->element = "Panel/Marker";
    align->target = target->Handle();
    align->keepAligned = true;
    align->Object().SetActive(true);
    scene.Tick(1.0f / 60);
    const Vector2 first = MarkerOnCanvas();
    target->GetTransform().SetPosition({3, 0, 0});
    scene.Tick(1.0f / 60);
    // At a distance of 10 the view is about 6.5 wide, so moving 3 to the side shifts the marker by
    // nearly half the canvas. The margin of 10 only rules out rounding.
    EXPECT_GT(MarkerOnCanvas().x, first.x + 10);
}

TEST(ToggleOffGraphicTest, TheOffPictureShowsExactlyWhileTheToggleIsOff) {
    Engine::Canvas canvas;
    auto& toggle = canvas.Root().Add<Engine::ToggleWidget>("Sound");
    auto& off = toggle.Add<Engine::ImageWidget>("Off");
    // Switched off before Bind, so the first check shows that Bind sets the picture at once and
    // does not wait for a change.
    toggle.SetIsOn(false, false);
    Toolkit::UIToggleOffGraphic::Bind(toggle, off);
    EXPECT_TRUE(off.active);
    toggle.SetIsOn(true);
    EXPECT_FALSE(off.active);
    toggle.Click();
    EXPECT_TRUE(off.active);
}

// ---- Placement components

TEST(SceneHelpersTest, PlaceBetweenMovesToTheMidpointOnlyWithBothEnds) {
    Engine::Scene scene;
    auto* between = scene.CreateObject("Bridge")->AddComponent<Toolkit::PlaceBetween>();
    // A starting point that is not the midpoint, so an unwanted move with only one end set would
    // be seen.
    between->GetTransform().SetPosition({9, 9, 9});
    Engine::SceneObject* a = scene.CreateObject("A");
    a->GetTransform().SetPosition({0, 0, 0});
    between->obj1 = a->Handle();
    between->Place();
    EXPECT_EQ(between->GetTransform().Position(), Vector3(9, 9, 9));
    Engine::SceneObject* b = scene.CreateObject("B");
    b->GetTransform().SetPosition({4, 2, -6});
    between->obj2 = b->Handle();
    between->Place();
    // The halves of the sums: (0 + 4) / 2, (0 + 2) / 2 and (0 - 6) / 2.
    EXPECT_EQ(between->GetTransform().Position(), Vector3(2, 1, -3));
}

TEST(SceneHelpersTest, DisableOnStartSwitchesItsObjectOffBeforeItsFirstFrame) {
    Engine::Scene scene;
    Engine::SceneObject* o = scene.CreateObject("Hint");
    o->AddComponent<Toolkit::DisableOnStart>();
    // Adding the component changes nothing yet; the object goes off during the first tick.
    EXPECT_TRUE(o->ActiveSelf());
    scene.Tick(1.0f / 60);
    EXPECT_FALSE(o->ActiveSelf());
}

TEST(SceneHelpersTest, AFacingObjectTakesTheMainCamerasRotation) {
    Engine::Scene scene;
    auto* main = scene.CreateObject("Camera")->AddComponent<Toolkit::MainCamera>();
    main->camera.rotation = Engine::Quaternion::Euler({50, 20, 0});
    Engine::SceneObject* label = scene.CreateObject("Label");
    label->AddComponent<Toolkit::FacingCamera>();
    scene.Tick(1.0f / 60);
    // The label copies the camera's rotation and does not turn towards the camera's position, so
    // labels anywhere in the scene stay parallel to the picture.
    EXPECT_NEAR(Engine::Quaternion::Angle(label->GetTransform().Rotation(), main->camera.rotation), 0.0f,
                0.01f);
}

} // namespace
} // namespace FxTest
