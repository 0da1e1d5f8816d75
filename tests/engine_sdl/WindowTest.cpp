// The real window: opens it (under Xvfb on machines without a display), draws primitives and a
// widget panel, reads the frame back and checks that the scene and the widgets are where the camera
// and the layout say.
#include "engine/input/InputState.h"
#include "engine/render/Font.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Trail.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameSnapshot.h"
#include "engine/ui/TextWidget.h"

#include <gtest/gtest.h>

#include <filesystem>

// The system's display stack keeps small allocations for the life of each display connection (D-Bus,
// which SDL starts for the screen saver, and the software OpenGL driver, which is unloaded with the
// display, so its leaks cannot even be named for a suppression). Leak checking is off for this one
// binary; the headless suites check the engine's own code for leaks.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace Engine;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SdlWindow::DisplayAvailable()) GTEST_SKIP() << "SDL cannot open a display here";
        PlatformOptions options;
        options.window.hidden = true;
        options.window.vsync = false;
        options.audio = false;
        platform = SdlPlatform::Create(options);
        ASSERT_NE(platform, nullptr) << "a display exists but the window or its OpenGL 3.3 context failed";
        font = Font::LoadDefault();
    }

    // Where a world point lands in the read-back picture (top row first).
    static std::pair<int, int> PixelOf(const Camera& cam, Vector3 world) {
        Vector3 s = cam.WorldToScreenPoint(world);
        return {int(s.x), cam.pixelHeight - 1 - int(s.y)};
    }

    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Font> font;
};

TEST_F(WindowTest, OpensPortraitByDefault) {
    EXPECT_EQ(platform->Window().Width(), 540);
    EXPECT_EQ(platform->Window().Height(), 960);
    InputState input;
    platform->PumpEvents(input);
    input.BeginFrame();
    EXPECT_EQ(input.ScreenWidth(), 540);
    EXPECT_EQ(input.ScreenHeight(), 960);
    EXPECT_FALSE(platform->Window().QuitRequested());
}

TEST_F(WindowTest, TakesEachWindowModeAndComesBackToAFramedWindow) {
    IWindow& window = platform->Window();
    InputState input;
    for (WindowMode mode : {WindowMode::Borderless, WindowMode::Fullscreen, WindowMode::Windowed,
                            WindowMode::Borderless, WindowMode::Windowed}) {
        window.SetMode(mode);
        platform->PumpEvents(input);
        input.BeginFrame();
        // The mode is kept only once the window took it.
        EXPECT_EQ(window.Mode(), mode);
        EXPECT_EQ(window.IsFullscreen(), mode != WindowMode::Windowed);
    }
    EXPECT_EQ(WindowModeNamed("borderless"), WindowMode::Borderless);
    EXPECT_EQ(WindowModeNamed("Fullscreen"), std::nullopt);
}

TEST_F(WindowTest, DrawsSceneAndWidgetsWhereExpected) {
    IRenderer& r = platform->Renderer();
    MaterialLibrary& mats = r.Materials();
    Material ground;
    ground.name = "test.ground";
    ground.color = Color{0.2f, 0.6f, 0.2f, 1};
    Material red;
    red.name = "test.red";
    red.color = Color{0.9f, 0.1f, 0.1f, 1};
    Material blue;
    blue.name = "test.blue";
    blue.color = Color{0.1f, 0.2f, 0.9f, 1};
    Material glow;
    glow.name = "test.glow";
    glow.color = Color{1, 0, 1, 1};
    glow.unlit = true;
    MaterialId groundId = mats.Add(ground), redId = mats.Add(red), blueId = mats.Add(blue),
               glowId = mats.Add(glow);
    // Drawn in the glowing cylinder's batch, in its own colour.
    MaterialId yellowTint = mats.TintedCopy(glowId, Color{1, 1, 0, 1});

    Camera cam;
    cam.pixelWidth = platform->Window().Width();
    cam.pixelHeight = platform->Window().Height();
    cam.position = {0, 12, -9};
    cam.LookAt({0, 0, 0});

    RenderEnvironment env;
    env.fogEnabled = false;
    std::vector<SnapshotItem> items = {
        {r.Meshes().Find("plane"), groundId, Matrix4x4::TRS({0, 0, 0}, {}, {60, 1, 60}), {}},
        {r.Meshes().Find("box"), redId, Matrix4x4::TRS({0, 0.5f, 0}, {}, {2, 1, 2}), {.castShadow = true}},
        {r.Meshes().Find("sphere"), blueId, Matrix4x4::TRS({-3, 0.75f, 2}, {}, {1.5f, 1.5f, 1.5f}), {}},
        {r.Meshes().Find("cylinder"), glowId, Matrix4x4::TRS({3, 1, 2}, {}, {1, 1, 1}), {}},
        {r.Meshes().Find("cylinder"), yellowTint, Matrix4x4::TRS({3, 1, -2}, {}, {1, 1, 1}), {}},
    };

    Canvas canvas;
    canvas.referenceResolution = {540, 960};
    Widget& panel = canvas.Root().Add<ImageWidget>("Panel");
    panel.Place({0, 1}, {200, 120}, {20, -20});
    static_cast<ImageWidget&>(panel).color = Color{1, 0.85f, 0, 1};
    TextWidget& label = panel.Add<TextWidget>("Label", "SCORE 42");
    label.Stretch();
    label.fontSize = 40;
    label.color = Color::Black();
    ButtonWidget& button = canvas.Root().Add<ButtonWidget>("Play");
    button.Place({0.5f, 0}, {240, 90}, {0, 40});
    button.color = Color{0.1f, 0.8f, 0.9f, 1};
    button.sprite = "rounded";

    SnapshotFrame frame{cam, env, items, &canvas, font.get()};
    auto shot = std::filesystem::temp_directory_path() / "wavecity_window_test.png";
    std::filesystem::remove(shot);
    ASSERT_TRUE(SaveSnapshot(r, frame, shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    PixelBuffer px;
    ASSERT_TRUE(r.CaptureFrame(px));
    platform->Window().Present();
    ASSERT_EQ(px.Width(), cam.pixelWidth);
    ASSERT_EQ(px.Height(), cam.pixelHeight);
    EXPECT_GT(px.DistinctColors(), 8) << "the frame looks blank";
    EXPECT_EQ(r.Stats().batches, 5); // ground, box, sphere, cylinder, shadows

    // The box's top face, straight under the camera's aim: lit red.
    auto [bx, by] = PixelOf(cam, {0, 1, 0});
    Rgba8 box = px.At(bx, by);
    EXPECT_GT(box.r, 120) << "box pixel " << int(box.r) << "," << int(box.g) << "," << int(box.b);
    EXPECT_LT(box.g, box.r / 2);
    EXPECT_LT(box.b, box.r / 2);
    // The sphere: blue dominates.
    auto [sx, sy] = PixelOf(cam, {-3, 0.75f, 2});
    Rgba8 sphere = px.At(sx, sy);
    EXPECT_GT(sphere.b, sphere.r + 40) << int(sphere.r) << "," << int(sphere.g) << "," << int(sphere.b);
    // The unlit cylinder shows its colour exactly.
    auto [cx, cy] = PixelOf(cam, {3, 1, 2});
    EXPECT_TRUE(PixelBuffer::Near(px.At(cx, cy), {255, 0, 255, 255}, 3));
    // Its tinted copy beside it, in the same batch: the tint's colour exactly.
    auto [tx, ty] = PixelOf(cam, {3, 1, -2});
    EXPECT_TRUE(PixelBuffer::Near(px.At(tx, ty), {255, 255, 0, 255}, 3));
    // Ground away from everything: green dominates.
    auto [gx, gy] = PixelOf(cam, {-1.5f, 0, -4});
    Rgba8 grass = px.At(gx, gy);
    EXPECT_GT(grass.g, grass.r + 30);
    EXPECT_GT(grass.g, grass.b + 30);
    // The box's blob shadow darkens the ground beside the box.
    auto [hx, hy] = PixelOf(cam, {0, 0, -1.15f});
    auto [ox, oy] = PixelOf(cam, {0, 0, -2.5f});
    EXPECT_LT(px.At(hx, hy).g, px.At(ox, oy).g);

    // The panel at the top-left corner: 20 px in, 200 x 120, yellow, with black text inside.
    EXPECT_TRUE(PixelBuffer::Near(px.At(30, 30), {255, 217, 0, 255}, 3));
    EXPECT_TRUE(PixelBuffer::Near(px.At(210, 130), {255, 217, 0, 255}, 3));
    int dark = 0;
    for (int y = 20; y < 140; ++y)
        for (int x = 20; x < 220; ++x)
            dark += px.At(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(dark, 100) << "no text drawn in the panel";
    // The button at the bottom centre.
    EXPECT_TRUE(PixelBuffer::Near(px.At(270, 960 - 40 - 45), {26, 204, 230, 255}, 3));
}

TEST_F(WindowTest, DrawsEffectsFillsAndTheDebugOverlay) {
    IRenderer& r = platform->Renderer();
    r.Debug().visible = true;
    r.Debug().gameText = "wave 3";
    Camera cam;
    cam.position = {0, 10, -8};
    cam.LookAt({0, 0, 0});
    RenderEnvironment env;
    env.fogEnabled = false;
    env.skyColor = Color::Black();

    ParticleSettings sparks;
    sparks.bursts = {{0, 60}};
    sparks.startColor = Color{1, 0.6f, 0.1f, 1};
    sparks.endColor = Color{1, 0.6f, 0.1f, 1};
    sparks.sizeMin = sparks.sizeMax = 0.4f;
    sparks.gravity = {};
    sparks.maxParticles = 60;
    ParticleSystem ps(sparks, 7);
    ps.position = {-2, 1, 0};
    ps.Play();
    ps.Update(0.1f);

    TrailSettings ts;
    ts.startColor = ts.endColor = Color{0, 1, 1, 1};
    ts.startWidth = ts.endWidth = 0.5f;
    ts.lifetime = 10;
    ts.additive = false;
    Trail trail(ts);
    for (int i = 0; i <= 10; ++i)
        trail.Update({1 + 0.3f * float(i), 0.5f, -2 + 0.4f * float(i)}, 0.05f);
    // A glowing trail at half strength over the black sky: it adds half its colour.
    TrailSettings glowing = ts;
    glowing.startColor = glowing.endColor = Color{1, 0, 0, 0.5f};
    glowing.additive = true;
    Trail glow(glowing);
    for (int i = 0; i <= 10; ++i)
        glow.Update({-1 - 0.3f * float(i), 0.5f, -2 + 0.4f * float(i)}, 0.05f);

    Canvas canvas;
    canvas.referenceResolution = {540, 960};
    auto& timer = canvas.Root().Add<ImageWidget>("Timer");
    timer.Place({1, 1}, {160, 160}, {-20, -20});
    timer.sprite = "circle";
    timer.color = Color{1, 1, 1, 1};
    timer.fillMethod = FillMethod::Radial360;
    timer.fillOrigin = FillOrigin::Top;
    timer.fillAmount = 0.25f;
    DrawList2D overlay;
    canvas.SetScreenSize(cam.pixelWidth, cam.pixelHeight);
    canvas.BuildDrawList(overlay, *font);

    PixelBuffer px;
    // The overlay's panel sizes itself on its first frame and shows from the second.
    for (int frame = 0; frame < 2; ++frame) {
        r.BeginFrame(cam, env);
        r.SubmitParticles(ps);
        r.SubmitTrail(trail);
        r.SubmitTrail(glow);
        r.SubmitOverlay(overlay);
        r.EndFrame();
        ASSERT_TRUE(r.CaptureFrame(px));
        platform->Window().Present();
    }
    // Particles and both trails (covering and glowing) in one draw, the interface and the overlay.
    EXPECT_EQ(r.Stats().drawCalls, 3);
    EXPECT_EQ(r.Stats().worldDrawCalls, 1);
    EXPECT_EQ(r.Stats().particles, 60);
    int panel = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            panel += px.At(x, y).b > 60 && px.At(x, y).r < 120 ? 1 : 0;
    EXPECT_GT(panel, 500) << "no debug panel at the top-left";
    px.WritePng(std::filesystem::temp_directory_path() / "wavecity_window_effects.png");

    EXPECT_GT(px.CountNear({255, 153, 26, 255}, 40), 200) << "no sparks";
    EXPECT_GT(px.CountNear({0, 255, 255, 255}, 10), 200) << "no trail";
    EXPECT_GT(px.CountNear({128, 0, 0, 255}, 6), 200) << "the glowing trail does not add half its colour";
    // A quarter of the disc, from the top going clockwise: the top-right quarter is lit, the
    // top-left one is not. The timer spans x 360..520, y 20..180 (top row first).
    EXPECT_TRUE(PixelBuffer::Near(px.At(470, 70), {255, 255, 255, 255}, 2));
    EXPECT_TRUE(PixelBuffer::Near(px.At(410, 70), {0, 0, 0, 255}, 2));
    EXPECT_TRUE(PixelBuffer::Near(px.At(470, 130), {0, 0, 0, 255}, 2));
}

} // namespace
