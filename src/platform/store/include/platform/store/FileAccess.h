#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Replaces the file at `path` so that a reader (or the next start after a crash) sees
// either the complete old content or the complete new one: the bytes go to a temporary
// file in the same folder, are flushed to disk, and the temporary file is renamed over
// the old one. Creates the folder if needed. A `path` that is a symbolic link stays one:
// the file it points to is replaced. False (and a log line) on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The whole content of a file; null when it cannot be opened or is larger than maxBytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path,
                                                  size_t maxBytes = 256u << 20);

bool fileExists(const std::string& path);

// Deletes the temporary files that interrupted atomic writes of `path` left beside it
// (a write killed before its rename). Files a live write still holds are kept.
void removeStaleTemporaryFiles(const std::string& path);

// Renames a damaged file to a free name beside it ("<path>.corrupt", then ".corrupt.2",
// ...) so that nothing is lost and an earlier damaged file is kept too. The new path, or
// null when the file could not be moved.
std::optional<std::string> moveFileAside(const std::string& path);

// Tests only: while set, atomic writes stop just before the rename, as a crash at that
// moment would (the temporary file is left behind, the old file untouched), and report
// failure.
void setAtomicWritesStopBeforeRenameForTesting(bool stop);

}  // namespace platform
