#pragma once
// What every whole-game test starts from: the executable's options for a headless session over the
// shipped data, seeded, on a save folder of the test's own; each test adds what it drives (autoplay,
// runs, a level). And the steps through the menu until a run is being played.
#include "app/GameHost.h"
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

} // namespace TestSupport
