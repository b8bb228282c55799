#include "platform/store/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

bool writeBytesAtomically(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::path target(path);
    std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    std::string tempPath = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        Log::format("Cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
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

void setAtomicWritesStopBeforeRenameForTesting(bool stop) {
    stopBeforeRename.store(stop);
}

}  // namespace platform
