#pragma once

#include "Audio.h"
#include "GeneralMidi.h"
#include "Score.h"
#include "Speech.h"

namespace sound {

// Plays a score into a stereo mix: every note through its instrument, every spoken line
// through espeak-ng, each track panned and sent to the shared reverb and echo. A looping
// score is folded onto its length, so whatever rings past the end sounds at the start.
class Sequencer {
public:
    // `speech` may be null for scores that speak nothing; without `generalMidi` every
    // instrument is synthesised from its oscillators.
    explicit Sequencer(const SpeechSynthesiser* speech, GeneralMidi* generalMidi = nullptr)
        : speech_(speech), generalMidi_(generalMidi) {}

    StereoBuffer mix(const Score& score) const;

private:
    const SpeechSynthesiser* speech_;
    GeneralMidi* generalMidi_;
};

// Adds everything at or beyond `frames` onto the start (repeatedly), then cuts to `frames`.
void foldOnto(StereoBuffer& audio, std::size_t frames);

}  // namespace sound
