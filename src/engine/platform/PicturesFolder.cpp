/*
 * Picks the screenshots folder by trying sources in a fixed order. Root gathers the environment
 * values and the text of the user-dirs file, and Choose decides from those arguments alone,
 * calling FromUserDirs to parse the text. Nothing here creates the folder.
 */
#include "engine/platform/PicturesFolder.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <string>

namespace Engine::PicturesFolder {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The user-dirs.dirs file: $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs.
std::filesystem::path UserDirsFile(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        return std::filesystem::path(xdgConfigHome) / "user-dirs.dirs";
    if (home && *home) return std::filesystem::path(home) / ".config" / "user-dirs.dirs";
    return {};
}

} // namespace

std::optional<std::filesystem::path> FromUserDirs(std::string_view fileText, const char* home) {
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    while (!fileText.empty()) {
        const size_t end = fileText.find('\n');
        std::string_view line = Trim(fileText.substr(0, end));
        // Without a newline the line was the whole remaining text, so the rest becomes empty and
        // the loop ends.
        fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
        if (line.substr(0, key.size()) != key) continue;
        std::string_view value = line.substr(key.size());
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string folder(value);
        constexpr std::string_view homeVariable = "$HOME";
        // With a home of "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures". Without a home
        // the line is unusable, and no later line is tried: the first one with the key decides.
        if (value.substr(0, homeVariable.size()) == homeVariable) {
            if (!home || !*home) return std::nullopt;
            folder = std::string(home) + std::string(value.substr(homeVariable.size()));
        }
        std::filesystem::path path(folder);
        if (path.is_absolute()) return path.lexically_normal();
        return std::nullopt;
    }
    return std::nullopt;
}

std::filesystem::path Choose(const char* xdgPicturesDir, std::string_view userDirsText, const char* home,
                             const std::filesystem::path& fallback) {
    if (xdgPicturesDir && *xdgPicturesDir && std::filesystem::path(xdgPicturesDir).is_absolute())
        return xdgPicturesDir;
    if (auto fromFile = FromUserDirs(userDirsText, home)) return *fromFile;
    return fallback;
}

std::filesystem::path Root() {
    const char* home = std::getenv("HOME");
    std::string userDirs;
    const std::filesystem::path file = UserDirsFile(std::getenv("XDG_CONFIG_HOME"), home);
    // A missing file is skipped and a failed read yields empty text; either way FromUserDirs finds
    // nothing and the fallback can apply.
    if (!file.empty() && Files::Occupied(file)) userDirs = Files::Read(file).text;
    return Choose(std::getenv("XDG_PICTURES_DIR"), userDirs, home, DataFolder::Root() / "screenshots");
}

} // namespace Engine::PicturesFolder
