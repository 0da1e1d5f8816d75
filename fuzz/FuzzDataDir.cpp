#include "FuzzDataDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace Fuzz {

namespace fs = std::filesystem;

namespace {

// Links every entry of `from` into `to`, except `skip`.
void LinkEntries(const fs::path& from, const fs::path& to, const std::string& skip) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != skip)
            fs::create_symlink(fs::absolute(entry.path()), to / entry.path().filename());
}

} // namespace

fs::path GameDataDir() {
    if (const char* env = std::getenv("WAVECITY_DATA")) return env;
    return "data";
}

FuzzDataDir::FuzzDataDir(const fs::path& gameData, const std::string& inputFolder) {
    if (!fs::is_directory(gameData / inputFolder))
        throw std::runtime_error("no data folder at " + gameData.string() + " (set WAVECITY_DATA)");
    root = fs::temp_directory_path() / ("wavecity-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Everything but the input folder is the game's; the input folder holds the game's entries
    // plus the fuzzed file's own subfolder.
    LinkEntries(gameData, root, inputFolder);
    LinkEntries(gameData / inputFolder, root / inputFolder, "fuzz");
    fs::create_directories(root / inputFolder / "fuzz");
    inputFile = root / inputFolder / "fuzz" / "input.json";
}

FuzzDataDir::~FuzzDataDir() {
    std::error_code ec;
    fs::remove_all(root, ec);
}

void FuzzDataDir::WriteInput(const uint8_t* data, size_t size) const {
    std::ofstream out(inputFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace Fuzz
