#pragma once

#include <filesystem>

#include "Audio.h"

namespace sound {

// Writes a finished sound in the format its name asks for (".wav": 16-bit PCM, ".mp3"), first
// to a temporary file beside it and then renamed, so that a failed run never leaves a
// half-written file that looks up to date.
class AudioFile {
public:
    static bool formatKnown(const std::filesystem::path& path);
    // Throws std::runtime_error on failure.
    static void write(const std::filesystem::path& path, const StereoBuffer& audio, int channels);
};

}  // namespace sound
