/*
 * Replaces files so that readers find either the old content or the complete new one, and offers
 * matching read, check and delete helpers. Replace writes a temporary file beside the target,
 * flushes it, and renames it over the target. The writer's process id is part of the temporary
 * name, which lets RemoveStaleTemporaries, run at the start of each Replace, find the leftovers of
 * processes that have ended. Errors come back as text, and the error string is cleared at the
 * start of each call that takes one.
 */
#include "storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace MetaEngine::StorageData {

namespace {

std::string Describe(const std::string& what, const std::string& path, int code) {
    return what + " " + path + ": " + std::strerror(code);
}

// "/data/save.json" gives "/data", "/save.json" gives "/", and a bare "save.json" gives ".", so
// the result can always be opened as a folder.
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may accept only part of the data, so the loop advances by what was taken. An interrupted
// call is repeated; other errors return with errno intact for the caller's message.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool AtomicFile::Replace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                         const ReplaceOptions& options) {
    error.clear();
    static std::atomic<unsigned long> counter{0};
    RemoveStaleTemporaries(DirectoryOf(path));
    // The process id separates processes and the atomic counter separates threads and successive
    // calls. Staying in the target's folder keeps the rename within one folder.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // Lets the hook halt the write at a given stage. A halted write leaves its temporary file
    // behind, unlike a failed one, which deletes it.
    auto goOn = [&](Stage stage) {
        if (!options.stageHook || options.stageHook(stage)) return true;
        error = "the write was stopped";
        return false;
    };

    // O_EXCL makes the call fail if the name already exists, so an existing file is not opened and
    // overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(options.mode));
    if (fd < 0) {
        error = Describe("cannot create", temp, errno);
        return false;
    }
    auto fail = [&](const char* what) {
        // Saved first, because close and unlink may change errno before the message is built.
        int code = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        error = Describe(what, temp, code);
        return false;
    };
    // The split gives the hook a point with a partly written file: 5 bytes go out as 2 and then 3.
    // Empty input passes through both writes and yields an empty file.
    const std::size_t half = bytes.size() / 2;
    if (!WriteAll(fd, bytes.data(), half)) return fail("cannot write");
    if (!goOn(Stage::HalfWritten)) {
        ::close(fd);
        return false;
    }
    if (!WriteAll(fd, bytes.data() + half, bytes.size() - half)) return fail("cannot write");
    // The data must reach the disk before the rename. Otherwise a power loss could leave the
    // target's name pointing at incomplete content.
    if (::fsync(fd) != 0) return fail("cannot flush");
    // Handled apart from the fail helper, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        error = Describe("cannot close", temp, code);
        return false;
    }
    if (!goOn(Stage::BeforeRename)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        error = Describe("cannot rename over", path, code);
        return false;
    }
    // Make the rename itself durable; the file is already complete either way.
    int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced here, so failing to open or flush the folder does not turn
    // the result into an error.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// No value with an empty error means the file does not exist; no value with a text means it could
// not be read. An existing empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> AtomicFile::ReadAll(const std::string& path, std::string& error) {
    error.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) error = Describe("cannot open", path, errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = Describe("cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> AtomicFile::ReadRegular(const std::string& path, std::size_t maxBytes,
                                                                   std::string& error) {
    error.clear();
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the file
    // type check below could refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) error = Describe("cannot open", path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = Describe("cannot check", path, errno);
        ::close(fd);
        return std::nullopt;
    }
    auto refuse = [&](std::string why) {
        ::close(fd);
        error = std::move(why);
        return std::nullopt;
    };
    const std::string limit = std::to_string(maxBytes / (1024 * 1024)) + " MB";
    if (!S_ISREG(info.st_mode)) return refuse(path + " is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return refuse(path + " is larger than " + limit + ", more than the largest file read");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            // The message is built from errno before refuse closes the descriptor.
            return refuse(Describe("cannot read", path, errno));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return refuse(path + " is larger than " + limit + ", more than the largest file read");
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

// Returns the writer's process id, or 0 when the name does not fit. For "save.json.tmp-1234-7" the
// marker is at 9, the rest is "1234-7", the dash is at 4, and the result is 1234.
long AtomicFile::TemporaryOwner(std::string_view name) {
    // "<target>.tmp-<pid>-<n>"
    auto at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return 0;
    std::string_view rest = name.substr(at + 5);
    auto dash = rest.find('-');
    // Both numbers must be present, and the process id may have at most nine digits, which keeps
    // the sum below within range.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= rest.size() || dash > 9) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        // A second dash fails this test as well, so "12-3-4" is refused.
        if (rest[i] < '0' || rest[i] > '9') return 0;
        if (i < dash) pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const long self = static_cast<long>(::getpid());
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = TemporaryOwner(entry->d_name);
        // Our own temporaries may still be in use by another thread; a live
        // process's are its business. Only the dead writers' files go.
        if (owner <= 0 || owner == self) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. ESRCH alone proves
        // it is gone; a permission error means it is alive under another user, so its file stays.
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// False with an empty error means the path is absent; false with a text means the check itself
// failed, so callers need to look at both.
bool AtomicFile::Exists(const std::string& path, std::string& error) {
    error.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return true;
    if (errno != ENOENT && errno != ENOTDIR) error = Describe("cannot check", path, errno);
    return false;
}

bool AtomicFile::Remove(const std::string& path, std::string& error) {
    error.clear();
    // A file that is already gone counts as deleted, so repeating the call succeeds.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = Describe("cannot delete", path, errno);
    return false;
}

}  // namespace MetaEngine::StorageData
