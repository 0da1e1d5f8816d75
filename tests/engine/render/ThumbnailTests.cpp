// Pictures of models drawn into textures (icons, turning previews): what the thumbnail camera frames,
// what the rasteriser keeps in front, how a render target is replaced, which parts of an object tree
// make the model, and the draws an overlay list with pictures costs.
#include "engine/render/DrawList2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Thumbnail.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Renders small models through the null renderer and reads the finished pixels back to check
// framing, hiding, shading and target replacement. The fixture sets up two unlit materials and the
// box mesh; tests build a model from parts, and the shared drawing helper makes the target,
// renders into it and hands back the stored picture. Results are judged by single pixels, by the
// number of opaque ones or by comparing whole pixel arrays. The last two tests draw nothing: one
// collects a model from a scene tree, the other counts the draws of an overlay list.
class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        red = renderer.Materials().Add(Unlit("red", {1, 0, 0, 1}));
        blue = renderer.Materials().Add(Unlit("blue", {0, 0, 1, 1}));
        box = renderer.Meshes().Find("box");
    }
    // Unlit materials keep their colour unshaded, so tests can compare exact bytes: {1, 0, 0, 1}
    // must come out as 255, 0, 0, 255.
    static Material Unlit(std::string name, Color color) {
        Material m;
        m.name = std::move(name);
        m.color = color;
        m.unlit = true;
        return m;
    }
    ThumbnailPart Part(MaterialId material, Vector3 at, Vector3 scale = {1, 1, 1}) const {
        return {box, material, Matrix4x4::TRS(at, Quaternion::Identity(), scale), Color::White()};
    }
    // The result refers to the renderer's own texture, and each call makes "target" again under
    // the same name. Copy the pixels before the next call if two pictures are to be compared.
    const TextureData& Draw(const ThumbnailModel& model, const ThumbnailCamera& camera, int size = 64) {
        target = CreateRenderTarget(renderer.Textures(), "target", size, size);
        RenderThumbnail(renderer, target, model, camera);
        return renderer.Textures().Get(target);
    }
    static int Opaque(const TextureData& picture) {
        int n = 0;
        // Pixels are four bytes with alpha last, so the walk reads bytes 3, 7, 11 and so on. Only
        // full alpha counts; a partly transparent pixel is left out.
        for (size_t i = 3; i < picture.pixels.size(); i += 4)
            n += picture.pixels[i] == 255 ? 1 : 0;
        return n;
    }

    NullRenderer renderer;
    MaterialId red, blue;
    MeshId box;
    TextureId target;
};

TEST_F(ThumbnailTest, TheCameraFramesTheModelWhateverItsSizeAndPlace) {
    struct Case {
        Vector3 at;
        float scale;
    };
    const Case cases[] = {{{0, 0, 0}, 1}, {{40, -3, 12}, 1}, {{0, 0, 0}, 0.05f}, {{5, 5, 5}, 30}};
    ThumbnailCamera straight;
    straight.yaw = 0;
    straight.pitch = 0;
    // Negative until the first case has set the cover that the later ones are held to.
    int firstCover = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        ThumbnailModel model;
        model.parts.push_back(Part(red, c.at, {c.scale, c.scale, c.scale}));
        const TextureData& picture = Draw(model, straight);
        // The box sits in the middle, in its unlit colour, and the corners stay clear.
        EXPECT_EQ(picture.At(32, 32), (Rgba8{255, 0, 0, 255}));
        EXPECT_EQ(picture.At(0, 0).a, 0);
        EXPECT_EQ(picture.At(63, 63).a, 0);
        // The same share of the picture wherever the box is and however big.
        if (firstCover < 0) firstCover = Opaque(picture);
        // Integer division gives a tolerance of five percent, rounded down: a cover of 1000 allows
        // 50 pixels either way.
        EXPECT_NEAR(Opaque(picture), firstCover, firstCover / 20);
    }
}

TEST_F(ThumbnailTest, TheNearerPartHidesTheOneBehindIt) {
    // The camera looks along +z: the red box stands nearer, whichever is drawn first.
    for (bool redFirst : {true, false}) {
        SCOPED_TRACE(redFirst);
        ThumbnailModel model;
        // The boxes are thin and their centres lie 2 apart along z, while the back one is twice as
        // wide and high, so it shows around the front one.
        const ThumbnailPart front = Part(red, {0, 0, -1}, {1, 1, 0.2f});
        const ThumbnailPart back = Part(blue, {0, 0, 1}, {2, 2, 0.2f});
        // Both orders are needed: if later parts simply painted over earlier ones, front-then-back
        // would leave blue in the middle.
        model.parts = redFirst ? std::vector{front, back} : std::vector{back, front};
        ThumbnailCamera camera;
        camera.yaw = 0;
        camera.pitch = 0;
        const TextureData& picture = Draw(model, camera);
        EXPECT_EQ(picture.At(32, 32), (Rgba8{255, 0, 0, 255}));
        // Beside the front box the larger back one shows.
        EXPECT_EQ(picture.At(32, 16).b, 255);
    }
}

TEST_F(ThumbnailTest, LightShadesTheFacesAndSpinTurnsTheModel) {
    Material lit;
    lit.name = "lit";
    const MaterialId white = renderer.Materials().Add(lit);
    ThumbnailModel model;
    // Unequal sides matter for the spin check: a quarter turn of an equal-sided box would give the
    // same outline.
    model.parts.push_back(Part(white, {0, 0, 0}, {2, 1, 0.3f}));
    ThumbnailCamera camera;
    // A copy, since the second Draw below renders the target anew.
    const std::vector<uint8_t> still = Draw(model, camera).pixels;
    // Faces turned differently to the sun differ in brightness.
    const TextureData& picture = renderer.Textures().Get(target);
    int shades = 0;
    std::vector<uint8_t> seen;
    // Collects the distinct red values of opaque pixels as brightness levels; the clear background
    // must not count as a shade.
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        if (picture.pixels[i + 3] == 255 &&
            std::find(seen.begin(), seen.end(), picture.pixels[i]) == seen.end()) {
            seen.push_back(picture.pixels[i]);
            ++shades;
        }
    EXPECT_GE(shades, 2);
    camera.spin = 90;
    EXPECT_NE(Draw(model, camera).pixels, still);
}

TEST_F(ThumbnailTest, ARenderTargetIsReplacedInPlaceAndDriversSeeANewRevision) {
    ThumbnailModel model;
    model.parts.push_back(Part(red, {0, 0, 0}));
    const TextureId made = CreateRenderTarget(renderer.Textures(), "preview", 32, 16);
    EXPECT_EQ(Opaque(renderer.Textures().Get(made)), 0);
    const uint32_t before = renderer.Textures().Revision(made);
    EXPECT_GT(RenderThumbnail(renderer, made, model, {}), 0);
    // The name still leads to the same id after rendering, so ids held elsewhere stay good.
    EXPECT_EQ(renderer.Textures().Find("preview"), made);
    EXPECT_GT(renderer.Textures().Revision(made), before);
    EXPECT_EQ(renderer.Textures().Get(made).width, 32);
    EXPECT_GT(Opaque(renderer.Textures().Get(made)), 0);
    // An empty model leaves a clear picture; a bad target is a program fault.
    RenderThumbnail(renderer, made, {}, {});
    // Zero here also shows that the earlier picture was wiped, as this target held opaque pixels
    // just before.
    EXPECT_EQ(Opaque(renderer.Textures().Get(made)), 0);
    EXPECT_THROW(RenderThumbnail(renderer, TextureId{999}, model, {}), std::exception);
    EXPECT_THROW(CreateRenderTarget(renderer.Textures(), "empty", 0, 8), std::invalid_argument);
}

TEST_F(ThumbnailTest, TheModelIsTheVisibleMeshesOfTheTreeInTheRootsFrame) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    // The offset exposes a world-space result: the arm stands at (100, 2, 0) in the world but must
    // come out at (0, 2, 0).
    root->GetTransform().SetLocalPosition({100, 0, 0});
    SceneObject* arm = scene.CreateObject("Arm", root);
    arm->GetTransform().SetLocalPosition({0, 2, 0});
    auto* shown = arm->AddComponent<MeshRenderer>();
    shown->mesh = "sphere";
    shown->material = "red";
    // Three children must be left out, each for its own reason: an inactive object, an invisible
    // renderer and a mesh name that can't be found.
    SceneObject* off = scene.CreateObject("Off", root);
    off->AddComponent<MeshRenderer>()->material = "red";
    off->SetActive(false);
    SceneObject* hidden = scene.CreateObject("Hidden", root);
    hidden->AddComponent<MeshRenderer>()->visible = false;
    scene.CreateObject("Unknown", root)->AddComponent<MeshRenderer>()->mesh = "no such mesh";

    const ThumbnailModel model = ThumbnailModel::FromObject(*root, renderer);
    // Stops the test on a wrong count, because the checks below index the first part.
    ASSERT_EQ(model.parts.size(), 1u);
    EXPECT_EQ(model.parts[0].mesh, renderer.Meshes().Find("sphere"));
    EXPECT_EQ(model.parts[0].material, red);
    // Relative to the root: the root's own place does not count.
    const Vector3 at = model.parts[0].transform.MultiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(at.x, 0, 1e-5f);
    EXPECT_NEAR(at.y, 2, 1e-5f);
}

TEST(OverlayPictures, EachRunOfQuadsSamplingOnePictureIsOneDraw) {
    struct Case {
        std::vector<int> pictures; // -1: no picture
        int draws;
    };
    // Only neighbouring quads share a draw. {-1, 3, 3, -1} splits into solid, picture 3, solid,
    // making 3 draws, and {3, 4, 3} also costs 3 because the two uses of picture 3 aren't brought
    // together across the 4.
    const Case cases[] = {{{}, 0},        {{-1, -1, -1}, 1}, {{3, 3}, 1}, {{-1, 3, 3, -1}, 3},
                          {{3, 4, 3}, 3}, {{-1, 5}, 2}};
    for (const Case& c : cases) {
        DrawList2D list;
        for (int p : c.pictures) {
            OverlayQuad& q = list.AddRect({0, 0}, {1, 1}, Color::White(),
                                          p < 0 ? OverlayShape::Solid : OverlayShape::Picture);
            // Set through the returned reference before the next AddRect, so the reference is
            // never used after the list has grown.
            if (p >= 0) q.texture = TextureId{uint32_t(p)};
        }
        EXPECT_EQ(list.DrawRuns(), c.draws) << testing::PrintToString(c.pictures);
    }
}

} // namespace
} // namespace Engine
