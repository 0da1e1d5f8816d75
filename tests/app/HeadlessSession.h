#pragma once
// What every whole-game test starts from: the executable's options for a headless session over the
// shipped data, seeded, on a save folder of the test's own; each test adds what it drives (autoplay,
// runs, a level). And what the tests do to it as a player would: a key or a gamepad button pressed,
// the steps through the menu until a run is being played, and the save read back from the disk.
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/input/InputState.h"
#include "engine/platform/Files.h"
#include "meta/SavedData.h"
#include "run/CoreController.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace TestSupport {

inline App::Options HeadlessOptions(const std::filesystem::path& saveDir, int32_t seed) {
    App::Options o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = DataDir().string();
    o.saveDir = saveDir.string();
    return o;
}

// Steps the session until its run is being played (a failure when it never is).
inline void StepUntilPlaying(App::GameSession& session) {
    const Wavecity::CoreController& core = *session.Hud().core.Get();
    for (int i = 0; i < 600 && core.CurrentState() != &core.GS_STARTED; ++i)
        ASSERT_TRUE(session.Step());
    ASSERT_EQ(core.CurrentState(), &core.GS_STARTED);
}

// A key or a gamepad button pressed and released over two frames, as a player does.
inline void Press(App::GameSession& session, Engine::Key key) {
    Engine::InputState& in = session.Runner().Input();
    in.KeyDown(key);
    session.Step();
    in.KeyUp(key);
    session.Step();
}
inline void Press(App::GameSession& session, Engine::GamepadButton button) {
    Engine::InputState& in = session.Runner().Input();
    in.GamepadButtonDown(button);
    session.Step();
    in.GamepadButtonUp(button);
    session.Step();
}

// The save the game wrote in `saveDir`, read back as the next start would.
inline Wavecity::SavedData SaveOnDisk(const std::filesystem::path& saveDir) {
    return Wavecity::SavedDataFromText(Engine::Files::Read(saveDir / "save.json").text);
}

} // namespace TestSupport
