#pragma once
// A throw-away data folder for tests that need files of their own (bad inputs, rewritten files).
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace AssetsTest {

class TempDataDir {
public:
    TempDataDir() {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("wavecity-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& Path() const { return root; }
    // Writes `text` to `relative` (e.g. "defs/levels/one.json"), creating folders.
    void Write(std::string_view relative, std::string_view text) const {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string File(std::string_view relative) const { return (root / relative).generic_string(); }

private:
    std::filesystem::path root;
};

} // namespace AssetsTest
