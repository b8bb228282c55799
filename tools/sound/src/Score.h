#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Effects.h"
#include "Instrument.h"

namespace sound {

// A line spoken by espeak-ng. Pitch, speed and amplitude are espeak-ng's own units; `rate`
// replays the result faster (higher and quicker, like a smaller speaker) or slower. The text
// may use SSML, e.g. <prosody range='x-high'> for an excited tune.
struct SpeechLine {
    std::string text;
    std::string voice = "en+f4";
    int pitch = 70;       // 0..99
    int speed = 150;      // words per minute
    int amplitude = 100;  // 0..200
    int wordGap = 0;      // extra pause between words, in 10 ms units
    double rate = 1.0;
    double start = 0.0;  // seconds
    double gain = 1.0;
};

struct Track {
    std::string name;
    double volume = 1.0;
    double pan = 0.0;
    double reverbSend = 0.0;
    double echoSend = 0.0;
    std::vector<NoteEvent> notes;
    std::vector<SpeechLine> speech;
};

// Everything one output file is made of, with all times in seconds.
struct Score {
    int channels = 1;
    double tempo = 120.0;        // beats per minute
    double lengthSeconds = 0.0;  // 0: until the last sound has died away
    bool loop = false;           // tails wrap round to the start
    double fadeOut = 0.0;        // seconds of fade at the end (non-looping sounds)
    std::uint64_t seed = 1;
    std::optional<ReverbSettings> reverb;
    std::optional<EchoSettings> echo;
    std::map<std::string, std::unique_ptr<InstrumentParams>> instruments;
    std::vector<Track> tracks;
    std::vector<std::string> dependencies;  // every source file that was read
};

}  // namespace sound
