/*
 * Builds and splits slash-separated paths as plain text, without touching the file system.
 */
#include "platform/store/Paths.h"

namespace platform {

std::optional<std::string> joinFolderAndFileName(const std::string& folder,
                                                 const std::string& fileName) {
    if (fileName.empty() || fileName == ".") return std::nullopt;
    if (fileName.find('/') != std::string::npos) return std::nullopt;
    if (fileName.find('\0') != std::string::npos) return std::nullopt;
    // Matches two dots anywhere, so "a..b" is refused as well as "..".
    if (fileName.find("..") != std::string::npos) return std::nullopt;
    if (folder.empty()) return fileName;
    if (folder.back() == '/') return folder + fileName;
    return folder + "/" + fileName;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // A path ending in a slash gives an empty name: "a/b/" yields "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
