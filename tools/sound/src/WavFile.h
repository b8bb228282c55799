#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Audio.h"

namespace sound {

// 16-bit PCM samples as decoded from a WAV file; channels interleaved.
struct PcmAudio {
    int channels = 1;
    int sampleRate = kSampleRate;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

class WavFile {
public:
    // A complete 16-bit PCM WAV file of one or two channels (the right channel is ignored for
    // mono).
    static std::vector<std::uint8_t> encode(const StereoBuffer& audio, int channels);
    // Reads 16-bit PCM WAV. A data chunk whose size is unknown (the largest size or zero, as
    // when a program streams its output) runs to the end of the bytes.
    static std::optional<PcmAudio> decode(const std::vector<std::uint8_t>& bytes);
};

// Float to 16-bit with rounding and clamping.
std::int16_t toPcm16(float sample);

}  // namespace sound
