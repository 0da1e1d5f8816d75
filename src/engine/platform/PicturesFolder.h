#pragma once
// Where the screenshots a player takes go: the desktop's pictures folder ($XDG_PICTURES_DIR, else the
// XDG_PICTURES_DIR line of the user's user-dirs.dirs), else a "screenshots" folder in the persistent
// data folder. Never the working folder: a game started from a menu has no say over which that is.
#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine::PicturesFolder {

// The folder in use for this process's environment.
std::filesystem::path Root();

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file ("$HOME/..." expanded with
// `home`), or nothing when the file does not name an absolute folder.
std::optional<std::filesystem::path> FromUserDirs(std::string_view fileText, const char* home);

// The choice for the given environment: the variable (absolute only), then the user-dirs text, then
// `fallback`.
std::filesystem::path Choose(const char* xdgPicturesDir, std::string_view userDirsText, const char* home,
                             const std::filesystem::path& fallback);

} // namespace Engine::PicturesFolder
