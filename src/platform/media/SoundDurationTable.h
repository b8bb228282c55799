#pragma once

#include <optional>
#include <string>

namespace platform {

// The decoded durations of the resource folder's sounds, measured when the folder is built
// by the same decoding the players do (tools/sound_durations), so that a start need not
// decode a file to know its length. The table (kFileName in the resource folder) maps each
// file name to its size in bytes and its seconds; a file of another size, a file outside the
// resource folder, a missing or damaged table give no answer, and the caller decodes.
// Thread-safe; read once per resource folder.
class SoundDurationTable {
public:
    static constexpr const char* kFileName = "sound_durations.json";

    static std::optional<double> lookup(const std::string& path);
};

}  // namespace platform
