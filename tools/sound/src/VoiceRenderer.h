#pragma once

#include <vector>

#include "Instrument.h"

namespace sound {

// Renders one note of an instrument into mono samples, from the note's start to the end of
// its release.
class VoiceRenderer {
public:
    static std::vector<float> render(const NoteEvent& note);
};

}  // namespace sound
