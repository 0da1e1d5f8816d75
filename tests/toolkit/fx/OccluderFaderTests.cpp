// The walls between the camera and the followed character: drawn see-through while they hide it,
// solid again once they do not, and walls of other layers are left alone.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "toolkit/fx/OccluderFader.h"

#include <gtest/gtest.h>

namespace {

using Engine::SceneObject;
using Engine::Vector3;

// A scene with physics, a renderer that needs no window, an eye and a fader on a rig left at the
// origin. Walls are added per test and placed on or off the line between eye and rig.
class OccluderFaderTest : public ::testing::Test {
protected:
    OccluderFaderTest()
        : physics(
              *Engine::LayerMatrix::FromJson(
                   R"({"layers": ["Default", "Wall", "Prop"], "collisions": {"Wall": ["Default"]}})", "test")
                   .matrix),
          render(renderer) {
        // Both systems are attached before the first object is created, so they are in place for
        // every collider and mesh the tests add.
        physics.Attach(scene);
        render.Attach(scene);
        eye = scene.CreateObject("Camera");
        // From here to the origin the line drops 1.6 for each unit of z: it passes y = 2.4 at z =
        // -1.5 and y = 9.6 at z = -6. The tests place their walls by this.
        eye->GetTransform().SetPosition({0, 16, -10});
        // Inactive until eye is set, so the fader does not wake without something to look from.
        SceneObject* rig = scene.CreateObject("Rig", nullptr, false);
        fader = rig->AddComponent<Toolkit::OccluderFader>();
        fader->eye = eye->Handle();
        rig->SetActive(true);
    }
    // A wall block (collider and renderer on one object, as the ground's walls are) at `at`.
    Engine::MeshRenderer* AddWall(Vector3 at, std::string_view layer = "Wall") {
        SceneObject* wall = scene.CreateObject("Wall");
        wall->SetLayer(physics.LayerIndex(layer));
        wall->GetTransform().SetPosition(at);
        wall->AddComponent<Engine::BoxCollider>()->size = {4, 4, 0.5f};
        auto* mesh = wall->AddComponent<Engine::MeshRenderer>();
        mesh->mesh = "box";
        mesh->material = "default";
        return mesh;
    }
    void Frame() {
        // The fader works during the tick, so the frame rendered afterwards already uses the
        // materials it chose.
        scene.Tick(1.0f / 60);
        render.Render(320, 240);
    }

    Engine::Scene scene;
    Engine::PhysicsWorld physics;
    // Must stay above render, whose constructor is handed this renderer.
    Engine::NullRenderer renderer;
    Engine::RenderSystem render;
    SceneObject* eye = nullptr;
    Toolkit::OccluderFader* fader = nullptr;
};

TEST_F(OccluderFaderTest, AWallOnTheLineOfSightIsSeeThroughUntilItNoLongerHides) {
    Engine::MeshRenderer* front = AddWall({0, 2, -1.5f});
    // With a width of 4 this wall covers x from 10 to 14, well clear of the line at x = 0.
    Engine::MeshRenderer* beside = AddWall({12, 2, -1.5f});
    Engine::MeshRenderer* prop = AddWall({0, 6, -4}, "Prop");
    Frame();
    // The wall that never fades supplies the solid material to compare with, read after one frame
    // has been rendered.
    const Engine::MaterialId solid = beside->SharedMaterial();
    Frame();
    EXPECT_TRUE(fader->IsFaded(*front));
    EXPECT_FALSE(fader->IsFaded(*beside));
    EXPECT_FALSE(fader->IsFaded(*prop)) << "not a layer that hides the character";
    const Engine::Material& faded = renderer.Materials().Get(front->SharedMaterial());
    EXPECT_TRUE(faded.transparent);
    EXPECT_NEAR(faded.color.a, renderer.Materials().Get(solid).color.a * fader->fadedAlpha, 1e-5f);

    front->Object().GetTransform().SetPosition({-12, 2, -1.5f});
    Frame();
    EXPECT_FALSE(fader->IsFaded(*front));
    EXPECT_EQ(front->SharedMaterial(), solid) << "solid again";
}

TEST_F(OccluderFaderTest, EveryWallOnTheLineFadesAndSwitchingOffRestoresThem) {
    // The walls span y 1 to 5 and 6 to 10, so the line passes through both, at heights of 3.2 and
    // 9.6.
    Engine::MeshRenderer* near = AddWall({0, 3, -2});
    Engine::MeshRenderer* far = AddWall({0, 8, -6});
    Frame();
    EXPECT_TRUE(fader->IsFaded(*near));
    EXPECT_TRUE(fader->IsFaded(*far));
    EXPECT_EQ(near->SharedMaterial(), far->SharedMaterial()) << "faded walls share one material";
    fader->Object().SetActive(false);
    // Checked without a further frame: switching the fader off must itself give the walls their
    // solid material back, as it gets no more updates to do so.
    EXPECT_EQ(fader->FadedCount(), 0u);
    EXPECT_FALSE(renderer.Materials().Get(near->SharedMaterial()).transparent);
}

} // namespace
