#pragma once
// A scratch data folder for one fuzzing process: the game's own definitions and templates seen
// through symlinks, so that a fuzzed file can refer to them by id, and a folder of its own where
// each input is written before the asset database reads it back as the game would.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Fuzz {

class FuzzDataDir {
public:
    // `gameData` is the shipped data folder; `inputFolder` the folder under it where inputs go
    // ("defs" or "templates").
    FuzzDataDir(const std::filesystem::path& gameData, const std::string& inputFolder);
    ~FuzzDataDir();
    FuzzDataDir(const FuzzDataDir&) = delete;
    FuzzDataDir& operator=(const FuzzDataDir&) = delete;

    const std::filesystem::path& Root() const { return root; }
    // Writes the input as <inputFolder>/fuzz/input.json; the id to load it by is "fuzz/input".
    void WriteInput(const uint8_t* data, size_t size) const;
    static constexpr const char* kInputId = "fuzz/input";

private:
    std::filesystem::path root;
    std::filesystem::path inputFile;
};

// The shipped data folder: $WAVECITY_DATA, else ./data.
std::filesystem::path GameDataDir();

} // namespace Fuzz
