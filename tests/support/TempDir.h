#pragma once
// A throw-away folder for tests that need files of their own (data fixtures, bad inputs, rewritten
// files); removed with everything in it when the object goes.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace TestSupport {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("wavecity-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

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

} // namespace TestSupport
