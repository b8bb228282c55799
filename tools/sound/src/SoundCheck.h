#pragma once

#include <string>
#include <vector>

#include "Audio.h"

namespace sound {

// What the sound check measures of one finished file, as the game's decoder gives it back.
struct SoundMeasurement {
    double seconds = 0.0;
    double loudness = 0.0;         // LUFS, a mono file as heard from two speakers
    double truePeak = 0.0;         // dBFS, between the samples too (4x oversampled)
    double trailingSilence = 0.0;  // seconds below -60 dBFS at the end
    double lowShare = 0.0;         // share of the energy below 80 Hz
    double endLevel = 0.0;         // dB, the last millisecond against the 20 ms before it
    double endPeak = 0.0;          // dBFS of the last millisecond
    double seamStep = 0.0;         // loops: the jump at the seam against the steps around it
    double beats = 0.0;            // loops: length in beats
};

// The limits every generated sound keeps (see assets/README.md, "Sounds").
struct SoundRules {
    double targetLoudness = -16.0;    // LUFS
    double loudnessTolerance = 1.0;   // LU
    double maxTruePeak = -1.0;        // dBFS
    double maxTrailingSilence = 0.2;  // seconds
    double maxLowShare = 0.25;        // of the energy, below 80 Hz
    double maxEndLevel = -12.0;       // dB: the end fades rather than stops
    double quietEnd = -40.0;          // dBFS: an end this quiet cannot click
    double maxSeamStep = 2.0;         // times the largest step around the seam
};

struct SoundCheckInput {
    std::string name;
    int channels = 1;
    bool loop = false;
    double tempo = 120.0;  // beats per minute, for the loop's length in beats
    StereoBuffer audio;
};

class SoundCheck {
public:
    static SoundMeasurement measure(const SoundCheckInput& input);
    // The rules a measurement breaks, in words; empty when it keeps them all.
    static std::vector<std::string> breaches(const SoundCheckInput& input,
                                             const SoundMeasurement& measurement,
                                             const SoundRules& rules);
};

}  // namespace sound
