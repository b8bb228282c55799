#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "Instrument.h"

namespace sound {

// Plays notes of General MIDI instruments from a SoundFont through FluidSynth, so that a
// marimba, a flute or a drum kit sounds like the real thing. One note at a time, into mono
// samples from its start to the end of its release, as VoiceRenderer does for synthesised
// instruments.
class GeneralMidi {
public:
    // Throws std::runtime_error when the SoundFont cannot be loaded.
    explicit GeneralMidi(const std::filesystem::path& soundFont);
    ~GeneralMidi();
    GeneralMidi(const GeneralMidi&) = delete;
    GeneralMidi& operator=(const GeneralMidi&) = delete;

    static bool plays(const InstrumentParams& instrument) {
        return instrument.generalMidiProgram > 0 || instrument.generalMidiDrumKey > 0;
    }
    std::vector<float> render(const NoteEvent& note);

private:
    struct Synth;
    std::unique_ptr<Synth> synth_;
    // Scores repeat their notes: each distinct one is rendered once.
    using NoteKey = std::tuple<const InstrumentParams*, int, int, int, long>;
    std::map<NoteKey, std::vector<float>> rendered_;
};

}  // namespace sound
