#pragma once

#include <cstdint>
#include <vector>

#include "Audio.h"

namespace sound {

// MP3 through libmp3lame at 44.1 kHz, constant bit rate, with the LAME tag in the first frame:
// it records the encoder delay and padding, so that decoders give back exactly the samples
// that went in (exact durations, gap-free loops).
class Mp3Encoder {
public:
    // Throws std::runtime_error when libmp3lame fails.
    static std::vector<std::uint8_t> encode(const StereoBuffer& audio, int channels);
};

}  // namespace sound
