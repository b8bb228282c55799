#pragma once

#include <optional>
#include <string>

namespace platform {

// Joins a folder and a file name that may come from outside (a language code, a server
// answer). Null unless the name is a plain file name: not empty, no '/', no NUL, not "."
// and no "..", so the result never escapes the folder.
std::optional<std::string> joinFolderAndFileName(const std::string& folder,
                                                 const std::string& fileName);

// The last component of a path ("a/b/c.png" -> "c.png").
std::string baseName(const std::string& path);

}  // namespace platform
