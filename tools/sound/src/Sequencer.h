#pragma once

#include "Audio.h"
#include "Score.h"
#include "Speech.h"

namespace sound {

// Plays a score into a stereo mix: every note through its instrument, every spoken line
// through espeak-ng, each track panned and sent to the shared reverb and echo. A looping
// score is folded onto its length, so whatever rings past the end sounds at the start.
class Sequencer {
public:
    // `speech` may be null for scores that speak nothing.
    explicit Sequencer(const SpeechSynthesiser* speech) : speech_(speech) {}

    StereoBuffer mix(const Score& score) const;

private:
    const SpeechSynthesiser* speech_;
};

// Adds everything at or beyond `frames` onto the start (repeatedly), then cuts to `frames`.
void foldOnto(StereoBuffer& audio, std::size_t frames);

}  // namespace sound
