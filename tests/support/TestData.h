#pragma once
// Where tests find the game's data folder (set by CTest; the source tree's data/ otherwise).
#include <filesystem>

namespace TestSupport {
std::filesystem::path DataDir();
}
