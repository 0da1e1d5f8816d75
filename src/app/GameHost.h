#pragma once
// Runs the game: loads the data, builds the game scene and drives the frame loop, in a window or
// headless, then reports the summary of what was played.
#include "app/Options.h"

#include <nlohmann/json.hpp>

namespace App {

// Returns the process exit status: 0 when the game ran, 1 when its data could not be loaded.
int RunGame(const Options& options);

} // namespace App
