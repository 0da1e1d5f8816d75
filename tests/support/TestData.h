#pragma once
// Where tests find the game's data folder (set by CTest; the source tree's data/ otherwise).
#include <filesystem>
#include <string>

namespace TestSupport {
std::filesystem::path DataDir();
// The text of a file of the game's data folder ("templates/ui/levelup.json"); throws when it cannot
// be read.
std::string ReadDataFile(const std::filesystem::path& relative);
} // namespace TestSupport
