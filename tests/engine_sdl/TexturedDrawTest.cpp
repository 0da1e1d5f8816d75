// Textures and shading on the real OpenGL renderer (under Xvfb on machines without a display): a
// textured quad shows its texels where its UVs put them, times the material's colour; switching a
// material's texture, or replacing the picture under the same name, changes the pixels; the goo
// keyword deepens the materials that ask for it, and a camera's replacement shader draws a square
// gradient on the tagged materials only.
#include "engine/render/PixelBuffer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Leak checking is off for this whole binary (see WindowTest.cpp): the display stack keeps
// allocations for the life of each display connection.

namespace {

using namespace Engine;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

class TexturedDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SdlWindow::DisplayAvailable()) GTEST_SKIP() << "SDL cannot open a display here";
        PlatformOptions options;
        options.window.hidden = true;
        options.window.vsync = false;
        options.audio = false;
        platform = SdlPlatform::Create(options);
        ASSERT_NE(platform, nullptr) << "a display exists but the window or its OpenGL 3.3 context failed";
        cam.pixelWidth = platform->Window().Width();
        cam.pixelHeight = platform->Window().Height();
        cam.position = {0, 0, -4};
        cam.LookAt({0, 0, 0});
        env.fogEnabled = false;
        env.skyColor = Color::Black();
        quad = platform->Renderer().Meshes().Find("quad");
    }

    MaterialId AddMaterial(const std::string& name, Color color, TextureId texture = {}) {
        Material m;
        m.name = name;
        m.color = color;
        m.unlit = true;
        m.mainTexture = texture;
        return platform->Renderer().Materials().Add(m);
    }

    // One 2 x 2 quad facing the camera, read back.
    PixelBuffer Draw(MaterialId material) {
        IRenderer& r = platform->Renderer();
        r.BeginFrame(cam, env);
        r.Submit(quad, material, Matrix4x4::TRS({0, 0, 0}, {}, {2, 2, 1}));
        r.EndFrame();
        PixelBuffer px;
        EXPECT_TRUE(r.CaptureFrame(px));
        platform->Window().Present();
        return px;
    }

    // The picture's pixel at a point of the quad, in the quad's own units (-1..1 across).
    Rgba8 At(const PixelBuffer& px, float x, float y) const {
        Vector3 s = cam.WorldToScreenPoint({x, y, 0});
        return px.At(int(s.x), cam.pixelHeight - 1 - int(s.y));
    }

    static std::string Show(Rgba8 c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    std::unique_ptr<SdlPlatform> platform;
    Camera cam;
    RenderEnvironment env;
    MeshId quad;
};

TEST_F(TexturedDrawTest, TexelsLandWhereTheUvsPutThemTimesTheMaterialColour) {
    TextureLibrary& textures = platform->Renderer().Textures();
    // Top row first: red, green over blue, yellow.
    TextureId checker = textures.Add("test.checker", 2, 2, {kRed, kGreen, kBlue, kYellow});
    TextureId swapped = textures.Add("test.swapped", 2, 2, {kYellow, kBlue, kGreen, kRed});
    MaterialId plain = AddMaterial("test.textured", Color::White(), checker);
    MaterialId dim = AddMaterial("test.textured.dim", Color{0.5f, 0.5f, 0.5f, 1}, checker);
    Material& shared = platform->Renderer().Materials().Get(plain);

    struct Quadrant {
        float x, y;
    };
    const Quadrant topLeft{-0.5f, 0.5f}, topRight{0.5f, 0.5f}, bottomLeft{-0.5f, -0.5f},
        bottomRight{0.5f, -0.5f};
    struct Case {
        const char* what;
        MaterialId material;
        std::function<void()> change;
        Rgba8 tl, tr, bl, br;
    } cases[] = {
        {"the checker",
         plain,
         [] {},
         {255, 0, 0, 255},
         {0, 255, 0, 255},
         {0, 0, 255, 255},
         {255, 255, 0, 255}},
        {"half the colour",
         dim,
         [] {},
         {128, 0, 0, 255},
         {0, 128, 0, 255},
         {0, 0, 128, 255},
         {128, 128, 0, 255}},
        {"the texture switched",
         plain,
         [&] { shared.mainTexture = swapped; },
         {255, 255, 0, 255},
         {0, 0, 255, 255},
         {0, 255, 0, 255},
         {255, 0, 0, 255}},
        // Replaced under the same name: the renderer uploads it again.
        {"the picture replaced",
         plain,
         [&] {
             textures.Add("test.swapped", 2, 2, {kGreen, kGreen, kRed, kRed});
         },
         {0, 255, 0, 255},
         {0, 255, 0, 255},
         {255, 0, 0, 255},
         {255, 0, 0, 255}},
        {"no texture",
         plain,
         [&] { shared.mainTexture = {}; },
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        c.change();
        PixelBuffer px = Draw(c.material);
        const std::pair<Quadrant, Rgba8> expected[] = {
            {topLeft, c.tl}, {topRight, c.tr}, {bottomLeft, c.bl}, {bottomRight, c.br}};
        for (const auto& [q, colour] : expected) {
            Rgba8 got = At(px, q.x, q.y);
            EXPECT_TRUE(PixelBuffer::Near(got, colour, 3))
                << c.what << " at " << q.x << "," << q.y << ": got " << Show(got) << ", want "
                << Show(colour);
        }
        // Beyond the quad: the black sky.
        EXPECT_TRUE(PixelBuffer::Near(At(px, 0, 1.4f), {0, 0, 0, 255}, 3)) << c.what;
    }
}

TEST_F(TexturedDrawTest, GooKeywordDeepensOnlyWhileOnAndOnlyTheMaterialsThatAskForIt) {
    MaterialId deep = AddMaterial("test.goo.deep", Color::White());
    platform->Renderer().Materials().Get(deep).SetFloat("_GooDepth", 0.6f);
    MaterialId plain = AddMaterial("test.goo.plain", Color::White());
    IRenderer& r = platform->Renderer();

    struct Case {
        bool keyword;
        MaterialId material;
        int centreMax, centreMin; // the middle of the pool
    } cases[] = {
        {false, deep, 255, 252},
        {true, deep, 110, 94}, // 255 x (1 - 0.6) in the middle
        {true, plain, 255, 252},
        {false, deep, 255, 252}, // and back
    };
    for (const Case& c : cases) {
        if (c.keyword)
            r.EnableKeyword(Shaders::kVolumetricGooKeyword);
        else
            r.DisableKeyword(Shaders::kVolumetricGooKeyword);
        PixelBuffer px = Draw(c.material);
        Rgba8 centre = At(px, 0, 0);
        Rgba8 rim = At(px, 0.95f, 0);
        EXPECT_LE(centre.g, c.centreMax) << "keyword " << c.keyword << ": centre " << Show(centre);
        EXPECT_GE(centre.g, c.centreMin) << "keyword " << c.keyword << ": centre " << Show(centre);
        EXPECT_GE(rim.g, 240) << "the rim stays light: " << Show(rim);
    }
}

TEST_F(TexturedDrawTest, CameraReplacementDrawsASquareGradientOnTaggedMaterialsOnly) {
    MaterialId tagged = AddMaterial("test.mound", Color::White());
    Material& mound = platform->Renderer().Materials().Get(tagged);
    mound.tags = {"Gradient"};
    mound.SetColor("_GradientColor", Color::Black());
    MaterialId untagged = AddMaterial("test.flat", Color::White());

    struct Case {
        ShaderId shader;
        MaterialId material;
        bool gradient;
    } cases[] = {
        {Shaders::GradientSquare, tagged, true},
        {Shaders::GradientSquare, untagged, false},
        {{}, tagged, false}, // cleared
    };
    for (const Case& c : cases) {
        cam.replacementShader = c.shader;
        cam.replacementTag = "Gradient";
        PixelBuffer px = Draw(c.material);
        Rgba8 centre = At(px, 0, 0), edge = At(px, 0.9f, 0), corner = At(px, 0.9f, 0.9f);
        EXPECT_GE(centre.r, 240) << Show(centre);
        if (c.gradient) {
            // 90% of the way to the edge of the square: 10% of the centre's light, along x or diagonally.
            EXPECT_NEAR(edge.r, 26, 8) << Show(edge);
            EXPECT_NEAR(corner.r, 26, 8) << "a square, not a circle: " << Show(corner);
        } else {
            EXPECT_GE(edge.r, 240) << Show(edge);
            EXPECT_GE(corner.r, 240) << Show(corner);
        }
    }
}

} // namespace
