/*
 * Turns a configured sub path into a full path below the data folder. The root is worked out on
 * each call, from the override if one is set and otherwise from the environment. Resolve first
 * checks the text of the path alone, then looks at the folders on disk.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <iterator>
#include <sys/stat.h>

namespace Engine::DataFolder {

namespace {
std::filesystem::path overrideRoot; // the one process-wide setting, from the command line
}

std::filesystem::path DefaultRoot(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome) {
        std::filesystem::path xdg(xdgDataHome);
        if (xdg.is_absolute()) return xdg / "wavecity";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "wavecity";
    return "wavecity-data";
}

std::filesystem::path Root() {
    if (!overrideRoot.empty()) return overrideRoot;
    return DefaultRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void SetOverride(const std::filesystem::path& folder) {
    overrideRoot = folder;
}

bool Ensure() {
    return Files::CreateDirectories(Root());
}

bool IsSafeSubPath(std::string_view subPath) {
    if (subPath.empty() || subPath.find('\0') != std::string_view::npos) return false;
    std::filesystem::path path(subPath);
    if (path.is_absolute() || path.has_root_path()) return false;
    // Normalising first makes the tests see where the path ends up: "saves/../a.txt" becomes
    // "a.txt" and passes, "a/../../b" becomes "../b" and fails, and "saves/.." becomes ".", a
    // folder.
    std::filesystem::path normal = path.lexically_normal();
    if (!normal.has_filename() || normal == ".") return false;
    // After normalisation any ".." that remains is a leading one: it leaves the folder.
    return *normal.begin() != "..";
}

std::optional<std::filesystem::path> Resolve(std::string_view subPath) {
    if (!IsSafeSubPath(subPath)) {
        Log::Error("The data path \"{}\" is not a file inside the data folder", subPath);
        return std::nullopt;
    }
    std::filesystem::path relative = std::filesystem::path(subPath).lexically_normal();
    std::filesystem::path root = Root();
    std::filesystem::path folder = root;
    // Stops before the last element, so for "saves/slot/a.txt" it checks "saves" and "saves/slot"
    // but not the file itself.
    for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
        folder /= *part;
        struct stat info {};
        // lstat looks at the link rather than its target; a folder that does not exist yet fails
        // the call and is let through.
        if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            Log::Error("The data path \"{}\" passes through {}, a symbolic link: refused", subPath,
                       folder.string());
            return std::nullopt;
        }
    }
    return root / relative;
}

} // namespace Engine::DataFolder
