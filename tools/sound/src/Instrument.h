#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Biquad.h"
#include "Envelope.h"
#include "Formant.h"
#include "Oscillator.h"

namespace sound {

// A value that moves from `from` to `to` within `time` seconds (0: over the held note) and
// then stays at `to`.
struct Ramp {
    double from = 0.0;
    double to = 0.0;
    double time = 0.0;

    static Ramp constant(double value) { return {value, value, 0.0}; }
    bool moves() const { return from != to; }
    double progress(double seconds, double holdSeconds) const;
    double linearAt(double seconds, double holdSeconds) const;
    // Geometric interpolation, for frequencies.
    double exponentialAt(double seconds, double holdSeconds) const;
};

struct FilterParams {
    FilterType type = FilterType::LowPass;
    Ramp cutoff = Ramp::constant(1000.0);  // Hz
    double q = 0.7071;
    double gainDb = 0.0;    // peak and shelf filters
    double keyTrack = 0.0;  // 1: the cutoff follows the note's pitch (relative to middle C)
};

// One sound source of an instrument: a waveform at a ratio of the note's pitch (or at a fixed
// frequency), with its own envelope, pitch bend, phase modulation and filters.
struct OscillatorParams {
    Waveform waveform = Waveform::Sine;
    double ratio = 1.0;
    double fixedFrequency = 0.0;  // Hz; non-zero ignores the note's pitch
    double detuneCents = 0.0;
    double level = 1.0;
    double pulseWidth = 0.5;
    bool randomPhase = false;
    AdsrShape envelope;
    double delay = 0.0;    // seconds after the note starts
    Ramp bend;             // semitones added to the pitch, e.g. 12>0 for a falling chirp
    double fmRatio = 0.0;  // a sine modulator at this ratio of the oscillator's frequency
    Ramp fmIndex;          // modulation index (radians)
    std::vector<FilterParams> filters;
};

struct InstrumentParams {
    std::string name;
    std::vector<OscillatorParams> oscillators;
    std::vector<FilterParams> filters;  // applied to the sum of the oscillators
    double gain = 1.0;
    double vibratoRate = 0.0;   // Hz
    Ramp vibratoDepth;          // semitones; a ramp lets a wobble die away
    double vibratoDelay = 0.0;  // seconds before the vibrato fades in
    double tremoloRate = 0.0;   // Hz
    double tremoloDepth = 0.0;  // 0..1
    // A living voice never holds still: its pitch and loudness wander at random around the
    // note, which is what makes an animal call sound breathed rather than played.
    double jitterDepth = 0.0;   // semitones of the pitch wander at its widest
    double jitterRate = 0.0;    // Hz: how often the wander turns
    double shimmerDepth = 0.0;  // 0..1: the loudness wander at the same rate
    VowelPath vowels;           // empty: no formant filter
    double morphTime = 0.0;     // seconds per step of the vowel path (0: spread over the note)
    double glideTime = 0.0;     // seconds a note glide takes (0: the whole note)
    double defaultFrequency = 261.6256;  // pitch of drum hits that name no note
    // Played from the General MIDI SoundFont when the generator has one (the oscillators are
    // the stand-in without it): a program 1..128, or a key of the drum kit.
    int generalMidiProgram = 0;
    int generalMidiDrumKey = 0;
    double generalMidiGainDb = 0.0;  // on top of `gain`: matches the SoundFont's level to ours
};

// One note as the sequencer hands it to the voice renderer. Times are in seconds.
struct NoteEvent {
    const InstrumentParams* instrument = nullptr;
    double start = 0.0;
    double hold = 0.0;       // seconds until release
    double frequency = 0.0;  // Hz
    double glideTo = 0.0;    // Hz; 0 for no glide
    double velocity = 1.0;
    VowelPath vowels;  // overrides the instrument's path when not empty
    std::uint64_t seed = 0;
};

}  // namespace sound
