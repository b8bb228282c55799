#include "platform/store/FileAccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::atomic<bool> stopBeforeRename{false};

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr const char* kTemporarySuffix = ".tmp-";

// The file a write of `path` replaces: the end of its chain of symbolic links, so that a
// link keeps pointing at the new content instead of being replaced by a plain file.
std::string writeTarget(const std::string& path) {
    std::error_code ec;
    std::filesystem::path target(path);
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

bool writeBytesAtomically(const std::string& requestedPath, const uint8_t* data, size_t size) {
    const std::string path = writeTarget(requestedPath);
    std::filesystem::path target(path);
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::error_code ec;
    // The folder's own failure (permission denied, a file in the way) is the real cause; the
    // temporary file would only report that the folder does not exist.
    if (!std::filesystem::create_directories(folder, ec) && ec) {
        Log::format("Cannot write %s: cannot create the folder %s: %s", path.c_str(),
                    folder.c_str(), ec.message().c_str());
        return false;
    }

    std::string tempPath = path + kTemporarySuffix + "XXXXXX";
    int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        Log::format("Cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Held until the file is closed: it tells a later start that this write is alive.
    ::flock(fd, LOCK_EX);
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tempPath.c_str());
        Log::format("Cannot write %s: %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    if (stopBeforeRename.load()) return false;
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(tempPath.c_str());
        Log::format("Cannot write %s: %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeBytesAtomically(path, bytes.data(), bytes.size());
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    return writeBytesAtomically(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxBytes) {
    if (!fileExists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void removeStaleTemporaryFiles(const std::string& requestedPath) {
    const std::filesystem::path path(writeTarget(requestedPath));
    const std::string prefix = path.filename().string() + kTemporarySuffix;
    std::error_code ec;
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || !entry.is_regular_file(ec)) continue;
        int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A write in progress holds the lock; a killed one released it with its process.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

std::optional<std::string> moveFileAside(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".corrupt";
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = path + ".corrupt." + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
}

void setAtomicWritesStopBeforeRenameForTesting(bool stop) {
    stopBeforeRename.store(stop);
}

}  // namespace platform
