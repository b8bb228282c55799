/*
 * Encodes a stereo buffer completely in memory, then puts it on disk under a temporary name and
 * renames it, so an encoder that throws leaves the disk untouched.
 */
#include "AudioFile.h"

#include <fstream>
#include <stdexcept>

#include "Mp3Encoder.h"
#include "WavFile.h"

namespace sound {

bool AudioFile::formatKnown(const std::filesystem::path& path) {
    // The comparison is case-sensitive: ".WAV" is unknown.
    const auto extension = path.extension();
    return extension == ".wav" || extension == ".mp3";
}

void AudioFile::write(const std::filesystem::path& path, const StereoBuffer& audio, int channels) {
    if (!formatKnown(path)) throw std::runtime_error(path.string() + ": unknown sound format");
    const std::vector<std::uint8_t> bytes = path.extension() == ".wav"
                                                ? WavFile::encode(audio, channels)
                                                : Mp3Encoder::encode(audio, channels);
    // A bare file name has an empty parent, and then there is no directory to create.
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        // This scope closes the stream, flushing its buffer, before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        if (!file) throw std::runtime_error(temporary.string() + ": cannot be written");
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace sound
