// Textures and shading without a GPU: the texture library and its PNG folder, textures and tags in the
// materials file, the primitives' texture coordinates, what the null renderer records per batch (the
// main texture, shared or per-object, and the shading a camera's replacement gives), and the global
// keywords.
#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Each channel is exactly 0 or 1, so the 8-bit form the tests compare against needs no rounding:
// kGreen reads back as {0, 255, 0, 255}.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// Texels are listed row by row, top row first, so in a 2 x 2 picture (0, 1) is entry 2. The list
// must hold w * h entries, as the indexing does not check. A failed ASSERT here returns from this
// helper only; the calling test runs on.
void WritePng(const std::filesystem::path& file, int w, int h, const std::vector<Rgba8>& texels) {
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Set(x, y, texels[size_t(y * w + x)]);
    // The folder has to exist before the PNG is written, and one that already exists is no error,
    // so several files can go to the same place.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(p.WritePng(file));
}

// An error whose context (the file) ends with `file`.
bool ErrorAbout(const LogCapture& log, std::string_view file) {
    // Comparing only the end of the context lets callers pass a bare file name without knowing the
    // temporary folder's path. One matching error is enough, and lower levels do not count.
    for (const LogRecord& r : log.Records())
        if (r.level == LogLevel::Error && r.context.ends_with(file)) return true;
    return false;
}

TEST(TextureLibrary, ReplacingByNameKeepsTheIdAndRaisesTheRevision) {
    TextureLibrary lib;
    TextureId a = lib.Add("a", 2, 1, {kRed, kGreen});
    // An assertion rather than an expectation, because the checks below all look the texture up
    // through this id.
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(lib.Find("a"), a);
    EXPECT_EQ(lib.Get(a).At(1, 0), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(lib.Revision(a), 1u);

    // The second Add has another size and colour under the same name. The id must survive, since
    // materials refer to textures by id, and the raised revision is what shows that the content
    // behind it changed.
    TextureId again = lib.Add("a", 1, 1, {kBlue});
    EXPECT_EQ(again, a);
    EXPECT_EQ(lib.Revision(a), 2u);
    EXPECT_EQ(lib.Get(a).width, 1);
    EXPECT_EQ(lib.Get(a).At(0, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(lib.Count(), 1u);

    EXPECT_FALSE(lib.Find("b").IsValid());
    // The library holds one texture, so id 7 is out of range and must throw instead of giving back
    // some other picture.
    EXPECT_THROW(lib.Get(TextureId{7}), std::out_of_range);
    // Three texels for a 2 x 2 picture is a program fault, not a texture.
    EXPECT_THROW(lib.Add("bad", 2, 2, {kRed, kRed, kRed}), std::invalid_argument);
    // The rejected Add must not leave its name behind either.
    EXPECT_FALSE(lib.Find("bad").IsValid());
}

TEST(TextureLibrary, FolderLoadsItsPngsInNameOrderAndNamesABrokenFile) {
    TestSupport::TempDir dir;
    // b is written before a, so ids 0 and 1 below can only be relied on if the loader sorts by
    // name; the order in which a directory is listed is unspecified.
    WritePng(dir.Path() / "tex/b.png", 2, 2,
             {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 128}});
    WritePng(dir.Path() / "tex/a.png", 1, 1, {{10, 20, 30, 255}});
    // This one has the right extension and the wrong content, so it must be reported, whereas the
    // text file is passed over. Neither adds to the count of 2.
    dir.Write("tex/broken.png", "not a picture");
    dir.Write("tex/readme.txt", "ignored");

    // The capture is set up before the load so that the error about the broken file lands in it.
    LogCapture log;
    TextureLibrary lib;
    EXPECT_EQ(lib.LoadFolder(dir.Path() / "tex"), 2);
    EXPECT_EQ(lib.Find("a"), TextureId{0});
    EXPECT_EQ(lib.Find("b"), TextureId{1});
    EXPECT_FALSE(lib.Find("broken").IsValid());
    EXPECT_FALSE(lib.Find("readme").IsValid());
    EXPECT_TRUE(ErrorAbout(log, "broken.png"));

    // Top row first, every channel kept.
    const TextureData& b = lib.Get(lib.Find("b"));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.At(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(b.At(1, 0), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(b.At(0, 1), (Rgba8{0, 0, 255, 255}));
    // The half-transparent texel shows that colour is not multiplied by alpha on the way: 9 * 128
    // / 255 would come back as about 4 or 5.
    EXPECT_EQ(b.At(1, 1), (Rgba8{9, 9, 9, 128}));

    // Without this the earlier error about broken.png would spoil the zero count below.
    log.Clear();
    // A missing folder counts as having no textures and logs no error, while a missing file asked
    // for by name, just below, is one.
    EXPECT_EQ(lib.LoadFolder(dir.Path() / "absent"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(lib.LoadPng("gone", dir.Path() / "tex/gone.png").IsValid());
    EXPECT_TRUE(ErrorAbout(log, "gone.png"));
}

TEST(MaterialFileTextures, MainTextureAndTagsResolveAndFaultsNameTheField) {
    TestSupport::TempDir dir;
    // Nothing in the test adds this picture to the library; loading the materials file has to pick
    // it up from the textures folder beside it.
    WritePng(dir.Path() / "render/textures/stripes.png", 1, 1, {{200, 100, 50, 255}});
    dir.Write("render/materials.json", R"({
      "sign": { "color": "#ffffff", "unlit": true, "mainTexture": "stripes" },
      "mound": { "color": "#88ff44", "tags": ["Gradient", "Goo"] },
      "typo": { "mainTexture": "strpes" },
      "wrong": { "mainTexture": 4, "tags": "Gradient" }
    })");
    LogCapture log;
    MaterialLibrary lib;
    // All four materials count, including the two with faults: a bad field costs only that field,
    // not the material.
    EXPECT_EQ(LoadMaterialFile(lib, dir.Path() / "render/materials.json"), 4);
    const TextureId stripes = lib.Textures().Find("stripes");
    ASSERT_TRUE(stripes.IsValid());
    EXPECT_EQ(lib.Get(lib.Find("sign")).mainTexture, stripes);
    const Material& mound = lib.Get(lib.Find("mound"));
    EXPECT_FALSE(mound.mainTexture.IsValid());
    EXPECT_TRUE(mound.HasTag("Gradient"));
    EXPECT_TRUE(mound.HasTag("Goo"));
    EXPECT_FALSE(mound.HasTag("gradient")) << "tags compare exactly";
    // Faults leave the material untextured and say where they are.
    EXPECT_FALSE(lib.Get(lib.Find("typo")).mainTexture.IsValid());
    EXPECT_TRUE(log.Contains("typo.mainTexture", LogLevel::Error));
    EXPECT_TRUE(log.Contains("strpes", LogLevel::Error));
    EXPECT_TRUE(log.Contains("wrong.mainTexture", LogLevel::Error));
    EXPECT_TRUE(log.Contains("wrong.tags", LogLevel::Error));
    // A lone string is not taken as a list of one tag.
    EXPECT_TRUE(lib.Get(lib.Find("wrong")).tags.empty());
}

// ---- texture coordinates of the primitives

struct Face {
    Vector3 normal;
    // These point into the mesh's own vertex array, so the mesh must outlive the faces and its
    // vertices must not be moved.
    std::vector<const MeshVertex*> vertices;
};

// Groups vertices by normal, in order of first appearance. Two separate faces with the same normal
// would merge into one, which suits the box, plane and quad. Don't pass a temporary mesh, as the
// result would point into freed vertices.
std::vector<Face> FacesOf(const MeshData& m) {
    std::vector<Face> faces;
    for (const MeshVertex& v : m.vertices) {
        Face* f = nullptr;
        for (Face& known : faces)
            if (Vector3::Distance(known.normal, v.normal) < 1e-4f) f = &known;
        // Growing the list can move the faces already in it, so f is looked up afresh for each
        // vertex and not kept from one to the next.
        if (!f) f = &faces.emplace_back(Face{v.normal, {}});
        f->vertices.push_back(&v);
    }
    return faces;
}

TEST(PrimitiveUvs, FlatFacesShowTheWholePictureUprightAsSeenFromOutside) {
    struct Case {
        const char* name;
        MeshData mesh;
        size_t faces;
    } cases[] = {
        {"box", Primitives::Box(), 6}, {"plane", Primitives::Plane(), 1}, {"quad", Primitives::Quad(), 1}};
    for (const Case& c : cases) {
        std::vector<Face> faces = FacesOf(c.mesh);
        ASSERT_EQ(faces.size(), c.faces) << c.name;
        for (const Face& f : faces) {
            // The picture's up and right on this face as a viewer outside it sees them: faces looking
            // up or down have their top towards +z.
            const bool flat = std::abs(f.normal.y) > 0.5f;
            // World up cannot serve where the normal itself is vertical. By this line a face
            // looking up has its top towards +z and one looking down towards -z.
            const Vector3 up = flat ? Vector3{0, 0, f.normal.y > 0 ? 1.0f : -1.0f} : Vector3::Up();
            // The viewer looks along the reversed normal, and up crossed with that direction gives
            // their right. For normal (0, 0, -1) the view is +z and right is +x; for (0, 0, 1)
            // right is -x, so a mirrored picture fails.
            const Vector3 right = Vector3::Cross(up, f.normal * -1.0f);
            for (const MeshVertex* v : f.vertices) {
                // Positions run from -0.5 to 0.5, and adding 0.5 maps them to 0 to 1. On the box's
                // top face, the corner (0.5, 0.5, -0.5) has right = +x and up = +z, giving uv (1,
                // 0).
                EXPECT_NEAR(v->uv.x, Vector3::Dot(v->position, right) + 0.5f, 1e-5f)
                    << c.name << " face " << f.normal.x << "," << f.normal.y << "," << f.normal.z;
                EXPECT_NEAR(v->uv.y, Vector3::Dot(v->position, up) + 0.5f, 1e-5f)
                    << c.name << " face " << f.normal.x << "," << f.normal.y << "," << f.normal.z;
            }
        }
    }
}

TEST(PrimitiveUvs, RoundSolidsWrapThePictureOnceAroundAndBottomToTop) {
    struct Case {
        const char* name;
        MeshData mesh;
    } cases[] = {{"sphere", Primitives::Sphere()},
                 {"capsule", Primitives::Capsule()},
                 {"cylinder", Primitives::Cylinder()},
                 {"cone", Primitives::Cone()},
                 {"disc", Primitives::Disc()}};
    for (const Case& c : cases) {
        // The bounds start inverted, so a mesh without vertices keeps lo at 1 and hi at 0 and
        // fails. A coordinate outside 0 to 1 pushes a bound past its limit and fails too.
        Vector2 lo{1, 1}, hi{0, 0};
        for (const MeshVertex& v : c.mesh.vertices) {
            lo = {std::min(lo.x, v.uv.x), std::min(lo.y, v.uv.y)};
            hi = {std::max(hi.x, v.uv.x), std::max(hi.y, v.uv.y)};
        }
        EXPECT_NEAR(lo.x, 0, 1e-5f) << c.name;
        EXPECT_NEAR(lo.y, 0, 1e-5f) << c.name;
        EXPECT_NEAR(hi.x, 1, 1e-5f) << c.name;
        EXPECT_NEAR(hi.y, 1, 1e-5f) << c.name;
    }
    // The solids of revolution take v from the height, so a post's side shows the whole picture.
    for (const MeshData& m :
         {Primitives::Sphere(), Primitives::Capsule(), Primitives::Cylinder(), Primitives::Cone()})
        for (const MeshVertex& v : m.vertices)
            EXPECT_NEAR(v.uv.y, (v.position.y - m.boundsMin.y) / (m.boundsMax.y - m.boundsMin.y), 1e-5f);
}

// ---- what a frame samples and how it shades

class TexturedFrame : public ::testing::Test {
protected:
    // The two materials are opposites: sign has a texture and no tag, mound a tag and no texture.
    // That lets the tests tell the effect of one from the other. Textures come first because sign
    // stores the id.
    void SetUp() override {
        MaterialLibrary& lib = renderer.Materials();
        red = renderer.Textures().Add("red", 1, 1, {kRed});
        blue = renderer.Textures().Add("blue", 1, 1, {kBlue});
        Material sign;
        sign.name = "sign";
        sign.mainTexture = red;
        signId = lib.Add(sign);
        Material mound;
        mound.name = "mound";
        mound.tags = {"Gradient"};
        moundId = lib.Add(mound);
        // The box is looked up and not added, so the renderer must bring its own primitives.
        box = renderer.Meshes().Find("box");
    }

    // Runs one whole frame. The batches are read only after EndFrame, through LastBatches.
    void Frame(const Camera& camera, const std::function<void()>& submit) {
        renderer.BeginFrame(camera, {});
        submit();
        renderer.EndFrame();
    }

    // Gives the first batch drawn with the material, or null if there was none. The pointer leads
    // into the renderer's list, so fetch it again after each frame.
    const NullRenderer::DrawnBatch* BatchOf(MaterialId material) const {
        for (const auto& b : renderer.LastBatches())
            if (b.material == material) return &b;
        return nullptr;
    }

    NullRenderer renderer;
    TextureId red, blue;
    MaterialId signId, moundId;
    MeshId box;
};

TEST_F(TexturedFrame, SwitchingASharedMaterialsTextureSwitchesEveryUserInItsOneBatch) {
    // Three boxes at x = 0, 1 and 2 share mesh and material and differ only in transform, so they
    // must fold into one batch of three instances.
    auto submit = [&] {
        for (int i = 0; i < 3; ++i)
            renderer.Submit(box, signId, Matrix4x4::Translate({float(i), 0, 0}));
    };
    Frame(Camera{}, submit);
    ASSERT_EQ(renderer.LastBatches().size(), 1u);
    EXPECT_EQ(renderer.LastBatches()[0].mainTexture, red);
    EXPECT_EQ(renderer.LastBatches()[0].instances, 3);

    // The material is edited in place between frames. The same submissions must then pick up blue
    // without being split or registered again.
    renderer.Materials().Get(signId).mainTexture = blue;
    Frame(Camera{}, submit);
    ASSERT_EQ(renderer.LastBatches().size(), 1u);
    EXPECT_EQ(renderer.LastBatches()[0].mainTexture, blue);
    EXPECT_EQ(renderer.LastBatches()[0].instances, 3);
}

TEST_F(TexturedFrame, APerObjectCopyTakesItsOwnTextureAndItsOwnBatch) {
    MaterialId copy = renderer.Materials().Copy(signId);
    EXPECT_EQ(renderer.Materials().Get(copy).mainTexture, red) << "a copy starts with the shared texture";
    // Only the copy changes; the check below that sign's batch is still red proves the two no
    // longer share a texture.
    renderer.Materials().Get(copy).mainTexture = blue;
    Frame(Camera{}, [&] {
        renderer.Submit(box, signId, Matrix4x4::Identity());
        renderer.Submit(box, signId, Matrix4x4::Identity());
        renderer.Submit(box, copy, Matrix4x4::Identity());
    });
    // Same mesh and transform throughout, so the material id alone splits the three boxes into
    // batches of two and one.
    ASSERT_EQ(renderer.LastBatches().size(), 2u);
    ASSERT_NE(BatchOf(signId), nullptr);
    ASSERT_NE(BatchOf(copy), nullptr);
    EXPECT_EQ(BatchOf(signId)->mainTexture, red);
    EXPECT_EQ(BatchOf(signId)->instances, 2);
    EXPECT_EQ(BatchOf(copy)->mainTexture, blue);
}

TEST_F(TexturedFrame, ACamerasReplacementShadesOnlyTheMaterialsCarryingItsTag) {
    const ShaderId gradient = Shaders::Find("GradientSquare");
    ASSERT_TRUE(gradient.IsValid());
    EXPECT_EQ(Shaders::Name(gradient), "GradientSquare");
    EXPECT_FALSE(Shaders::Find("gradientsquare").IsValid());
    struct Case {
        ShaderId shader;
        const char* tag;
        // The shading expected for each material. Only the first row changes mound, since it takes
        // both a matching tag and a shader other than Standard; sign has no tag and stays Standard
        // in every row.
        ShaderId mound, sign;
    } cases[] = {
        {gradient, "Gradient", gradient, Shaders::Standard},
        {gradient, "Other", Shaders::Standard, Shaders::Standard},
        {{}, "Gradient", Shaders::Standard, Shaders::Standard}, // cleared: no shader, the tag kept
        {Shaders::Standard, "Gradient", Shaders::Standard, Shaders::Standard},
    };
    for (const Case& c : cases) {
        // A new camera for each case, so no replacement carries over from the row before.
        Camera cam;
        cam.replacementShader = c.shader;
        cam.replacementTag = c.tag;
        Frame(cam, [&] {
            renderer.Submit(box, moundId, Matrix4x4::Identity());
            renderer.Submit(box, signId, Matrix4x4::Identity());
        });
        ASSERT_NE(BatchOf(moundId), nullptr);
        EXPECT_EQ(BatchOf(moundId)->shading, c.mound) << "tag " << c.tag << " shader " << c.shader.value;
        EXPECT_EQ(BatchOf(signId)->shading, c.sign) << "tag " << c.tag << " shader " << c.shader.value;
    }
}

TEST_F(TexturedFrame, TheMainCamerasReplacementReachesTheFrameThroughTheRenderSystem) {
    Scene scene;
    // Built on the fixture's renderer, so the frames it draws show up in BatchOf.
    RenderSystem render(renderer);
    render.Attach(scene);
    auto* cam = scene.CreateObject("Camera")->AddComponent<CameraComponent>();
    auto* look = scene.CreateObject("Mound")->AddComponent<MeshRenderer>();
    // The material is found by the name registered in SetUp. No mesh is chosen, so the test relies
    // on the component drawing one by default.
    look->SetMaterial("mound");

    cam->SetReplacementShader(Shaders::GradientSquare, "Gradient");
    render.Render(100, 100);
    ASSERT_NE(BatchOf(moundId), nullptr);
    EXPECT_EQ(BatchOf(moundId)->shading, Shaders::GradientSquare);

    // The second render must go back to the material's own shading, so the replacement may not
    // linger from the frame before.
    cam->ResetReplacementShader();
    render.Render(100, 100);
    EXPECT_EQ(BatchOf(moundId)->shading, Shaders::Standard);
}

TEST(RendererKeywords, EnabledUntilDisabledByExactName) {
    NullRenderer renderer;
    EXPECT_FALSE(renderer.IsKeywordEnabled("VOLUMETRIC_GOO"));
    renderer.EnableKeyword("VOLUMETRIC_GOO");
    renderer.EnableKeyword("VOLUMETRIC_GOO");
    // A second keyword is switched on so that the checks after each disable can show that only the
    // named one is affected.
    renderer.EnableKeyword("_EMISSION");
    EXPECT_TRUE(renderer.IsKeywordEnabled("VOLUMETRIC_GOO"));
    EXPECT_FALSE(renderer.IsKeywordEnabled("volumetric_goo"));
    // Enabled twice, disabled once: a switch, not a count.
    renderer.DisableKeyword("VOLUMETRIC_GOO");
    EXPECT_FALSE(renderer.IsKeywordEnabled("VOLUMETRIC_GOO"));
    EXPECT_TRUE(renderer.IsKeywordEnabled("_EMISSION"));
    // Disabling a keyword that was never enabled must do nothing, and above all not disturb the
    // others.
    renderer.DisableKeyword("NEVER_SET");
    EXPECT_TRUE(renderer.IsKeywordEnabled("_EMISSION"));
}

} // namespace
} // namespace Engine
