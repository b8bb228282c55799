#pragma once

#include <stdexcept>

#include "Audio.h"

namespace sound {

// One loudness for every sound, so that the game can mix them with its own volumes.
constexpr double kTargetLoudness = -16.0;  // LUFS
constexpr double kPeakCeiling = -1.5;      // dBFS, headroom for the MP3 decoder's overshoot
constexpr double kSilenceLevel = -60.0;    // dBFS: below this the end of a sound is silence
constexpr double kSilentTail = 0.05;       // seconds of it kept, for the decoder's smearing

struct MasteringSettings {
    int channels = 1;
    bool loop = false;
    double lengthSeconds = 0.0;  // 0: trim the silent tail
    double fadeOut = 0.0;        // seconds
};

struct MasteringReport {
    double loudness = 0.0;       // LUFS after mastering
    double peak = 0.0;           // dBFS
    double gainReduction = 0.0;  // dB, deepest limiting
    double seconds = 0.0;
};

// Thrown for a mix that holds no sound at all: a silent file is always a mistake.
class SilentSoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a raw mix into the final signal: removes DC and rumble, folds a mono file to one
// channel, sets the length, brings the loudness to the target, limits the peaks and cuts the
// silence at the end.
class Mastering {
public:
    static MasteringReport master(StereoBuffer& audio, const MasteringSettings& settings);
};

}  // namespace sound
