#pragma once
// Whole-file text access for the persistent data (saves, settings, analytics). Nothing here throws: a
// failure is logged with the path and the system's reason, and reported by the return value.
//
// The save folder is the player's, and anything may have been left in it, so every entry is opened
// as what it claims to be: never through a symbolic link, only as a regular file (a folder, a named
// pipe or a device in its place is refused without blocking), and never read beyond a size bound.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// Files larger than this are refused rather than read (the save is a few kilobytes).
inline constexpr uint64_t kDefaultMaxReadBytes = 64ull << 20;

enum class ReadStatus {
    Ok,
    Missing,    // nothing at the path
    NotRegular, // a symbolic link, a folder, a pipe or a device stands there
    TooLarge,   // larger than the bound
    Failed,     // the system refused (permission, I/O error)
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;   // the content when status is Ok
    std::string reason; // why not, for messages
    bool Ok() const { return status == ReadStatus::Ok; }
};

// The whole file, with the reason when it cannot be read. Failures are not logged: the caller knows
// whether a missing file is an error.
ReadResult Read(const std::filesystem::path& path, uint64_t maxBytes = kDefaultMaxReadBytes);
// The whole file; nothing (logged as an error) when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path,
                                    uint64_t maxBytes = kDefaultMaxReadBytes);
// Replaces the file as one step: the text goes to a temporary file created exclusively in the same
// folder, is flushed to the disk, and is then renamed over the old file, so a crash leaves either the
// old or the new file, never a torn one. With `keepPreviousAs`, the file being replaced (when it is a
// regular file) stays there under that name, also replaced as one step. Missing parent folders are
// created. False when the file could not be written; the old file is then untouched.
bool WriteText(const std::filesystem::path& path, std::string_view text,
               const std::optional<std::filesystem::path>& keepPreviousAs = std::nullopt);
// Adds the text at the end of a regular file, created when missing; refused, as for reads, when
// something else stands at the path.
bool AppendText(const std::filesystem::path& path, std::string_view text);
// True when no file is left at `path` (also when there was none).
bool Delete(const std::filesystem::path& path);
// True for an existing regular file (after following links).
bool Exists(const std::filesystem::path& path);
// True when something (a file, a folder, a link, even a dangling one) stands at `path`.
bool Occupied(const std::filesystem::path& path);
// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateDirectories(const std::filesystem::path& path);
// Moves a file, replacing any file at `to` (used to set a damaged file aside).
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace Engine::Files
