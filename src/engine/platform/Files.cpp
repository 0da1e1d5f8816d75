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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    void Reset(int newFd) {
        if (fd >= 0) ::close(fd);
        fd = newFd;
    }
    // Closes now, so that a failing close (a late write error on some file systems) is seen.
    int Close() {
        int result = ::close(fd);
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

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// Opens `path` itself (never what a link points to) without waiting on a pipe, and keeps it only
// when it is a regular file.
ReadResult OpenRegular(const std::filesystem::path& path, int flags, FileDescriptor& out) {
    ReadResult r;
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) { // nothing there, or no folder to hold it
            r.status = ReadStatus::Missing;
            r.reason = Reason(error);
        } else if (error == ELOOP) {
            r.status = ReadStatus::NotRegular;
            r.reason = "it is a symbolic link, which is not followed";
        } else if (error == ENXIO) { // a pipe opened for writing with nobody reading it
            r.status = ReadStatus::NotRegular;
            r.reason = "it is a named pipe";
        } else {
            r.status = ReadStatus::Failed;
            r.reason = Reason(error);
        }
        return r;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        r.status = ReadStatus::Failed;
        r.reason = Reason(errno);
        ::close(fd);
        return r;
    }
    if (!S_ISREG(info.st_mode)) {
        r.status = ReadStatus::NotRegular;
        r.reason = std::string("it is ") + KindOf(info.st_mode);
        ::close(fd);
        return r;
    }
    // A regular file never blocks; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.Reset(fd);
    r.status = ReadStatus::Ok;
    return r;
}

// A new file beside `target`, created exclusively: nothing planted there in advance (a file, a
// link) is ever opened or written through.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 32; ++attempt) {
        temp = target;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool IsRegularEntry(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Keeps the file at `path` under the name `backup` as well, replacing the old backup in one step.
// A hard link costs no copy; where the file system has none, the content is copied.
bool KeepCopy(const std::filesystem::path& path, const std::filesystem::path& backup) {
    if (!IsRegularEntry(path)) return true; // nothing good to keep
    std::filesystem::path temp;
    for (int attempt = 0; attempt < 32; ++attempt) {
        temp = backup;
        temp += ".tmp-" + std::to_string(::getpid()) + "-link" + std::to_string(attempt);
        if (::link(path.c_str(), temp.c_str()) == 0) break;
        if (errno == EEXIST) continue;
        // No hard links here: copy the content instead.
        ReadResult old = Read(path);
        if (!old.Ok()) return false;
        return WriteText(backup, old.text);
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

ReadResult Read(const std::filesystem::path& path, uint64_t maxBytes) {
    FileDescriptor file(-1);
    ReadResult r = OpenRegular(path, O_RDONLY, file);
    if (!r.Ok()) return r;
    struct stat info {};
    ::fstat(file.Get(), &info);
    if (uint64_t(info.st_size) > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return r;
    }
    if (info.st_size > 0) r.text.reserve(size_t(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = ReadStatus::Failed;
            r.reason = Reason(errno);
            r.text.clear();
            return r;
        }
        // The file may grow while it is read: the bound holds whatever its size said.
        if (r.text.size() + size_t(n) > maxBytes) {
            r.status = ReadStatus::TooLarge;
            r.reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
            r.text.clear();
            return r;
        }
        r.text.append(buffer, size_t(n));
    }
    return r;
}

std::optional<std::string> ReadText(const std::filesystem::path& path, uint64_t maxBytes) {
    ReadResult r = Read(path, maxBytes);
    if (r.Ok()) return std::move(r.text);
    Log::ErrorIn(path.string(), "cannot read the file: {}", r.reason);
    return std::nullopt;
}

bool WriteText(const std::filesystem::path& path, std::string_view text,
               const std::optional<std::filesystem::path>& keepPreviousAs) {
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !CreateDirectories(folder)) return false;

    std::filesystem::path temp;
    FileDescriptor file(CreateTemporary(path, temp));
    if (file.Get() < 0) {
        Log::ErrorIn(path.string(), "cannot create a temporary file beside it: {}", Reason(errno));
        return false;
    }
    auto fail = [&](std::string_view what) {
        int error = errno;
        ::unlink(temp.c_str());
        Log::ErrorIn(path.string(), "cannot write the file ({}): {}", what, Reason(error));
        return false;
    };
    if (!WriteAll(file.Get(), text)) return fail("write");
    if (::fsync(file.Get()) != 0) return fail("flush");
    if (file.Close() != 0) return fail("close");
    if (keepPreviousAs && !KeepCopy(path, *keepPreviousAs))
        Log::WarningIn(path.string(), "the previous file could not be kept as {}: {}",
                       keepPreviousAs->string(), Reason(errno));
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");

    // Make the rename itself durable. The new file is in place either way, so a failure here is only
    // worth a warning.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        Log::WarningIn(path.string(), "written, but the folder could not be flushed: {}", Reason(errno));
    return true;
}

bool AppendText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !CreateDirectories(folder)) return false;
    FileDescriptor file(-1);
    ReadResult r = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, file);
    if (!r.Ok()) {
        Log::ErrorIn(path.string(), "cannot append to the file: {}", r.reason);
        return false;
    }
    if (!WriteAll(file.Get(), text) || file.Close() != 0) {
        Log::ErrorIn(path.string(), "cannot append to the file: {}", Reason(errno));
        return false;
    }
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

bool Occupied(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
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
