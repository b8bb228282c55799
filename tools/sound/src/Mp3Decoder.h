#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Audio.h"

namespace sound {

// A decoded sound: its samples as floats and how many channels the file holds (a mono file
// has the same samples in both).
struct DecodedSound {
    int channels = 1;
    StereoBuffer audio;
};

// Decodes an MP3 with libmp3lame's decoder and trims the encoder delay and padding that the
// LAME tag records, so the result is exactly the samples that were encoded. Safe to call from
// several threads (they take turns).
class Mp3Decoder {
public:
    static std::optional<DecodedSound> decode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace sound
