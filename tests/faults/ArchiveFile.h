#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Reads a catalogue archive as the game writes it, without the game's code: a damaged or
// partly written file reads as nothing.
namespace faults {

// The root object's values ({"version": ..., "collection": ...}), or nothing when the file
// is missing or not a complete archive.
std::optional<nlohmann::json> readArchiveValues(const std::string& path);
// The catalogue's version, or nothing as above.
std::optional<int> archiveVersion(const std::string& path);

// Names of the files in `folder` that interrupted atomic writes leave (".tmp-" in them).
std::vector<std::string> temporaryFiles(const std::string& folder);

}  // namespace faults
