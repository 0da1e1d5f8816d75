#pragma once
// Whole-file text access for the persistent data (saves, settings). Nothing here throws: a failure is
// logged with the path and the system's reason, and reported by the return value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// The whole file; nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadText(const std::filesystem::path& path);
// Replaces the file as one step: the text goes to a temporary file in the same folder, is flushed to
// the disk, and is then renamed over the old file, so a crash leaves either the old or the new file,
// never a torn one. Missing parent folders are created. False when the file could not be written;
// the old file is then untouched.
bool WriteText(const std::filesystem::path& path, std::string_view text);
// True when no file is left at `path` (also when there was none).
bool Delete(const std::filesystem::path& path);
// True for an existing regular file (after following links).
bool Exists(const std::filesystem::path& path);
// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateDirectories(const std::filesystem::path& path);
// Moves a file, replacing any file at `to` (used to set a damaged file aside).
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace Engine::Files
