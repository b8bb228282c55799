#pragma once

#include "Audio.h"

namespace sound {

// Integrated loudness in LUFS after ITU-R BS.1770: K-weighted mean square over 400 ms blocks
// (75 % overlap), gated at -70 LUFS and 10 LU below the ungated mean. A sound shorter than one
// block is measured over its whole length.
class Loudness {
public:
    // `channels` 1 measures the left channel as a mono file played on both speakers.
    static double integrated(const StereoBuffer& audio, int channels);
};

}  // namespace sound
