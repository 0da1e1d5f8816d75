/*
 * Reads, writes, moves and deletes files through POSIX calls, reporting failures by return value
 * and, except in Exists, in the log. WriteText puts the whole text in a temporary file, flushes
 * and closes it, and only then renames it over the target, so a reader finds the old content or
 * the new, not a part. Renaming before the flush could leave a short or empty file after a crash.
 */
#include "engine/platform/Files.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Engine::Files {

namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Owns one descriptor and closes it on every way out of a function. Copying is barred because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    // Closes now, so that a failing close (a late write error on some file systems) is seen.
    int Close() {
        int result = ::close(fd);
        // Cleared even when close fails, so the destructor does not close a number that may by
        // then belong to another file.
        fd = -1;
        return result;
    }

private:
    int fd;
};

bool WriteAll(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same piece is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take less than asked: 4096 of 10000 bytes leaves 5904 for the next turn.
        p += n, left -= size_t(n);
    }
    return true;
}

} // namespace

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        Log::ErrorIn(path.string(), "cannot open the file for reading: {}", Reason(errno));
        return std::nullopt;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be caught here.
    if (::fstat(file.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Log::ErrorIn(path.string(), "cannot read the file: it is a folder");
        return std::nullopt;
    }
    std::string text;
    // The size only spares reallocations. The loop runs to the end of the file, so one that
    // reports 0 or grows meanwhile is still read.
    if (info.st_size > 0) text.reserve(size_t(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::ErrorIn(path.string(), "cannot read the file: {}", Reason(errno));
            return std::nullopt;
        }
        text.append(buffer, size_t(n));
    }
    return text;
}

bool WriteText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !CreateDirectories(folder)) return false;
    std::filesystem::path temp = path;
    // Kept beside the target because rename cannot cross file systems.
    temp += ".tmp";

    FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        Log::ErrorIn(path.string(), "cannot create the temporary file {}: {}", temp.string(), Reason(errno));
        return false;
    }
    auto fail = [&](std::string_view what) {
        // Saved first, since unlink may overwrite errno before it is logged.
        int error = errno;
        ::unlink(temp.c_str());
        Log::ErrorIn(path.string(), "cannot write the file ({}): {}", what, Reason(error));
        return false;
    };
    if (!WriteAll(file.Get(), text)) return fail("write");
    if (::fsync(file.Get()) != 0) return fail("flush");
    if (file.Close() != 0) return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");

    // Make the rename itself durable. The new file is in place either way, so a failure here is only
    // worth a warning.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        Log::WarningIn(path.string(), "written, but the folder could not be flushed: {}", Reason(errno));
    return true;
}

bool Delete(const std::filesystem::path& path) {
    // A file that is already missing counts as deleted.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::ErrorIn(path.string(), "cannot delete the file: {}", Reason(errno));
    return false;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code gives false instead of throwing; a folder gives false too.
    return std::filesystem::is_regular_file(path, error);
}

bool CreateDirectories(const std::filesystem::path& path) {
    std::error_code error, query;
    std::filesystem::create_directories(path, error);
    // Success means that a folder is there now, whoever made it, so the error from creating it
    // matters only for the message.
    if (std::filesystem::is_directory(path, query)) return true;
    Log::ErrorIn(path.string(), "cannot create the folder: {}",
                 error ? error.message() : std::string("a file is in the way"));
    return false;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // An existing file at the destination is replaced in one step.
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    Log::ErrorIn(from.string(), "cannot move the file to {}: {}", to.string(), Reason(errno));
    return false;
}

} // namespace Engine::Files
