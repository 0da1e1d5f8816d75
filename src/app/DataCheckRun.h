#pragma once
// The game's check of its data folder: every asset file, the layer table, the feature switches, the
// publisher kit and the localization, with the references between them. Made at each start (an error
// stops the start, warnings are logged) and alone by `wavecity --check-data`.
#include "app/Options.h"
#include "engine/assets/DataCheck.h"

#include <filesystem>
#include <vector>

namespace Engine {
class AssetDatabase;
}

namespace App {

// Checks `dataDir` through `assets`, whose types and layer names are set; the files stay loaded.
std::vector<Engine::DataProblem> CheckGameData(Engine::AssetDatabase& assets,
                                               const std::filesystem::path& dataDir);

// `wavecity --check-data`: lists every problem on stderr; 0 when there is none, 1 otherwise (warnings
// count: an author fixes them too).
int RunDataCheck(const Options& options);

} // namespace App
