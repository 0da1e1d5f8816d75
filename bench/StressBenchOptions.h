#pragma once
// The set-up the stress benchmarks share: the executable's `--headless --stress N` options on the
// first world, seed 1, a save folder of the benchmark's own, and the warm-up before measuring.
#include "app/GameHost.h"

#include <filesystem>
#include <string>

namespace BenchSupport {

// Simulated seconds before measuring: a crowd comes in at 1,200 enemies a second.
inline constexpr double kStressWarmupSeconds = 10;

inline App::Options StressOptions(const std::string& saveFolderName) {
    App::Options o;
    o.headless = true;
    o.level = 1;
    o.seed = 1;
    // The benchmark decides how many frames are played.
    o.seconds = 1e9;
    o.saveDir = (std::filesystem::temp_directory_path() / saveFolderName).string();
    return o;
}

} // namespace BenchSupport
