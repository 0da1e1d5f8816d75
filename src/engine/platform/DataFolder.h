#pragma once
// The persistent data folder, where the save lives: $XDG_DATA_HOME/wavecity, else
// $HOME/.local/share/wavecity, unless the command line chose another (SetOverride). Nothing is created
// until it is needed: Ensure() makes the folder, and Files::WriteText makes missing parents.
// Paths inside it come from configuration, so they are checked before use: they must stay inside.
#include <filesystem>
#include <optional>
#include <string_view>

namespace Engine::DataFolder {

// The folder in use.
std::filesystem::path Root();
// The default for the given environment values (either may be null). A relative XDG_DATA_HOME is
// ignored, as the XDG rules ask; with neither variable usable, "wavecity-data" in the working folder.
std::filesystem::path DefaultRoot(const char* xdgDataHome, const char* home);
// Uses `folder` from now on; an empty path goes back to the default.
void SetOverride(const std::filesystem::path& folder);
// Creates the folder if missing; false (logged) when it cannot be made.
bool Ensure();

// True for a relative path that names a file inside the folder: not empty, not absolute, not a folder
// ("saves/"), and no ".." that leaves the folder.
bool IsSafeSubPath(std::string_view subPath);
// Root() / subPath, or nothing (logged as an error) when the sub path is not safe, or when one of the
// folders it passes through inside the data folder is a symbolic link (which could lead anywhere; the
// data folder itself may be a link, as when a player moved it elsewhere).
std::optional<std::filesystem::path> Resolve(std::string_view subPath);

} // namespace Engine::DataFolder
