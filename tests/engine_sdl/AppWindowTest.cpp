// The game loop in a real window: the SDL platform made through the loop's factory, a scene of
// render components drawn by the OpenGL renderer, and the scripted screenshot written as a PNG.
#include "engine/app/AppRunner.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlAppPlatform.h"
#include "engine/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Engine;

TEST(AppWindow, RunsASceneInAWindowAndSavesTheScriptedScreenshot) {
    if (!SdlWindow::DisplayAvailable()) GTEST_SKIP() << "SDL cannot open a display here";
    AppRunSettings s;
    s.headless = false;
    s.window.vsync = false;
    s.window.audio = false;
    s.screenshot = std::filesystem::temp_directory_path() / "wavecity_app_window_test.png";
    // Also ends the run: the loop stops by itself once the third frame has been saved, so no other
    // quit signal is needed.
    s.screenshotFrame = 3;
    // Clears a picture left by an earlier run, so finding the file later proves that this run
    // wrote it.
    std::filesystem::remove(s.screenshot);
    AppRunner runner(s);
    runner.Open(CreateSdlAppPlatform);
    // Asking for a window does not guarantee one, so the test stops here if the runner ended up
    // headless.
    ASSERT_FALSE(runner.IsHeadless()) << "a display exists but the platform could not be made";

    Scene scene;
    runner.AttachScene(scene);
    SceneObject* camera = scene.CreateObject("Camera");
    camera->GetTransform().SetPosition({0, 10, -8});
    camera->GetTransform().LookAt({0, 0, 0});
    camera->AddComponent<CameraComponent>();
    auto* env = scene.CreateObject("Environment")->AddComponent<SceneEnvironment>();
    env->drawFloor = true;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = scene.CreateObject("Ball" + std::to_string(i));
        // Places the balls at x = -2, 0 and 2, around the point the camera looks at.
        o->GetTransform().SetPosition({float(i) * 2 - 2, 0.5f, 0});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = "sphere";
        r->castShadow = true;
        r->SetMesh("sphere");
    }

    AppRunResult result = runner.Run();
    EXPECT_EQ(result.reason, AppStopReason::Screenshot);
    EXPECT_EQ(result.frames, 3u);
    EXPECT_TRUE(result.screenshotSaved);
    ASSERT_TRUE(std::filesystem::exists(s.screenshot));
    // A size check only: it catches an empty or cut-off file, not a wrong picture.
    EXPECT_GT(std::filesystem::file_size(s.screenshot), 1000u);
    const RenderStats& stats = runner.Renderer().Stats();
    EXPECT_EQ(stats.instances, 4); // the floor and three balls
    // The floor is drawn but casts no shadow, so this is one less than the instances.
    EXPECT_EQ(stats.shadowCasters, 3);
    EXPECT_EQ(runner.Input().ScreenWidth(), runner.Window().Width());
}

} // namespace
