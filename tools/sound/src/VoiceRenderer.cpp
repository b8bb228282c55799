/*
 * Renders one note by summing the instrument's oscillators, then passing the sum through the
 * note-wide filters, the vowel formants, tremolo and gain. It first sets up a voice per
 * oscillator, whose delays and envelopes fix the output length, and then walks the output in
 * blocks of kControlFrames. Pitch and loudness factors are computed at both ends of a block and
 * interpolated, while filter and formant settings are taken at its start. Oscillators, envelopes
 * and filters carry their state from block to block, so blocks must run in order. Random values
 * all derive from the note's seed.
 */
#include "VoiceRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Audio.h"
#include "Random.h"

namespace sound {

namespace {

// Pitch, filter and formant settings move once per block of this many frames and the pitch
// is interpolated in between: smooth to the ear and far cheaper than per sample.
constexpr std::size_t kControlFrames = 32;
constexpr double kMiddleC = 261.6256;

// Key tracking scales the cutoff by the note's distance from middle C: at 523.25 Hz a keyTrack of
// 1 doubles it and 0.5 multiplies it by about 1.41.
double cutoffAt(const FilterParams& params, double seconds, double hold, double noteFrequency) {
    double cutoff = params.cutoff.exponentialAt(seconds, hold);
    if (params.keyTrack != 0.0) cutoff *= std::pow(noteFrequency / kMiddleC, params.keyTrack);
    return cutoff;
}

// Filters in series, filters_[i] built from entry i of the parameter list. The list is held by
// pointer, so it must outlive the chain.
class FilterChain {
public:
    FilterChain(const std::vector<FilterParams>& params, double hold, double noteFrequency)
        : filterParams_(&params),
          hold_(hold),
          noteFrequency_(noteFrequency),
          filters_(params.size()) {
        // Forced, because later updates skip filters whose cutoff stands still; this is the only
        // time those get their coefficients.
        update(0.0, true);
    }

    bool empty() const { return filters_.empty(); }

    void update(double seconds, bool force = false) {
        for (std::size_t i = 0; i < filterParams_->size(); ++i) {
            const FilterParams& params = (*filterParams_)[i];
            if (!force && !params.cutoff.moves()) continue;
            filters_[i].setCoefficients(BiquadCoefficients::design(
                params.type, cutoffAt(params, seconds, hold_, noteFrequency_), params.q,
                params.gainDb));
        }
    }

    double process(double x) {
        for (Biquad& filter : filters_)
            x = filter.process(x);
        return x;
    }

private:
    const std::vector<FilterParams>* filterParams_;
    double hold_;
    double noteFrequency_;
    std::vector<Biquad> filters_;
};

// The running state of one oscillator during a note. Its times, hold included, count from the
// oscillator's own delayed start and not from the note's.
struct OscillatorVoice {
    const OscillatorParams* params;
    Oscillator oscillator;
    Oscillator modulator;
    Envelope envelope;
    FilterChain filters;
    std::size_t startFrame;
    double hold;
    double fixedRatio;  // ratio and detune, which never move

    // Frequency at `local` seconds into this oscillator, for a note pitch multiplier.
    double frequencyAt(double noteFrequency, double pitch, double local) const {
        // A fixed frequency ignores the note and its glide, vibrato and jitter, but detune and
        // bend still apply.
        double frequency = params->fixedFrequency > 0.0 ? params->fixedFrequency * fixedRatio
                                                        : noteFrequency * pitch * fixedRatio;
        if (params->bend.from != 0.0 || params->bend.to != 0.0) {
            // The bend is in semitones: 12 doubles the frequency and -12 halves it.
            frequency *= std::exp2(params->bend.linearAt(local, hold) / 12.0);
        }
        return frequency;
    }
};

// Needs a path that is not empty. Without a morphTime the path spreads over the hold: three vowels
// in 1 s take 0.5 s a step, so 0.75 s is position 1.5, halfway between the second and third.
Formants formantsAt(const VowelPath& path, double seconds, double hold, double morphTime) {
    if (path.size() == 1) return path.front();
    const double step = morphTime > 0.0 ? morphTime : hold / static_cast<double>(path.size() - 1);
    // A step of zero length puts the position past the end, which selects the last vowel instead
    // of dividing by zero.
    const double position = step > 0.0 ? seconds / step : static_cast<double>(path.size());
    // Returning here also keeps index + 1 inside the path below.
    if (position >= static_cast<double>(path.size() - 1)) return path.back();
    const auto index = static_cast<std::size_t>(position);
    return Formants::blend(path[index], path[index + 1], position - static_cast<double>(index));
}

// The note's pitch multiplier at time t: glide towards the target, then vibrato.
double pitchAt(const InstrumentParams& instrument, double glideRatio, double glideSpan, double hold,
               double t) {
    double pitch = 1.0;
    if (glideRatio != 1.0) {
        // Raising the ratio to the elapsed fraction moves by equal intervals in equal times: an
        // octave glide is at 1.41 halfway. After the span the target is held, and a zero span
        // starts on it.
        pitch *= std::pow(glideRatio, glideSpan > 0.0 ? std::min(t / glideSpan, 1.0) : 1.0);
    }
    const Ramp& depth = instrument.vibratoDepth;
    if ((depth.from != 0.0 || depth.to != 0.0) && t > instrument.vibratoDelay) {
        const double local = t - instrument.vibratoDelay;
        // Only a delayed vibrato swells in, over 0.15 s; without a delay it has its full depth
        // from the first frame.
        const double fadeIn = instrument.vibratoDelay > 0.0 ? std::min(local / 0.15, 1.0) : 1.0;
        const double semitones = depth.linearAt(local, hold) * fadeIn *
                                 std::sin(2.0 * std::numbers::pi * instrument.vibratoRate * local);
        pitch *= std::exp2(semitones / 12.0);
    }
    return pitch;
}

// Only ever turns the level down: a depth of 0.4 swings between 0.6 and 1.0, starting from 0.8.
double tremoloAt(const InstrumentParams& instrument, double t) {
    if (instrument.tremoloDepth <= 0.0) return 1.0;
    return 1.0 - instrument.tremoloDepth *
                     (0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * instrument.tremoloRate * t));
}

// Smooth random wander in [-1, 1]: a random value at every 1/rate seconds, eased from one to
// the next, the same for the same seed on every build.
class Wander {
public:
    Wander(std::uint64_t seed, double rate) : seed_(seed), rate_(rate) {}

    double at(double seconds) const {
        if (rate_ <= 0.0) return 0.0;
        const double position = seconds * rate_;
        const double whole = std::floor(position);
        const double fraction = position - whole;
        // The easing curve is flat at both ends, so the wander has no kink where one segment meets
        // the next. At rate 4, 0.3 s is position 1.2, and the fraction 0.2 eases to 0.104.
        const double eased = fraction * fraction * (3.0 - 2.0 * fraction);
        const auto index = static_cast<std::uint64_t>(whole);
        return valueAt(index) + (valueAt(index + 1) - valueAt(index)) * eased;
    }

private:
    // A new generator for each index makes the value depend on seed and index alone, so
    // neighbouring segments agree on their shared point and times can be asked for in any order.
    double valueAt(std::uint64_t index) const {
        return Random(Random::mix(seed_, index)).bipolar();
    }

    std::uint64_t seed_;
    double rate_;
};

// The depth is in semitones, so a wander of 1 at depth 12 would double the pitch.
double jitterAt(const InstrumentParams& instrument, const Wander& wander, double t) {
    if (instrument.jitterDepth == 0.0) return 1.0;
    return std::exp2(instrument.jitterDepth * wander.at(t) / 12.0);
}

// Reads the same wander as the jitter, 0.37 of a step ahead, and maps it to a factor between 1 -
// depth and 1.
double shimmerAt(const InstrumentParams& instrument, const Wander& wander, double t) {
    if (instrument.shimmerDepth <= 0.0) return 1.0;
    // Offset in time so that loudness and pitch do not wander in lockstep.
    return 1.0 -
           instrument.shimmerDepth * (0.5 + 0.5 * wander.at(t + 0.37 / instrument.jitterRate));
}

}  // namespace

std::vector<float> VoiceRenderer::render(const NoteEvent& note) {
    const InstrumentParams& instrument = *note.instrument;
    const double hold = std::max(note.hold, 0.0);

    std::vector<OscillatorVoice> voices;
    voices.reserve(instrument.oscillators.size());
    std::size_t length = 0;
    std::uint64_t seed = note.seed;
    for (const OscillatorParams& params : instrument.oscillators) {
        // Seeds are chained, so inserting an oscillator changes the seeds of those after it.
        seed = Random::mix(seed, voices.size() + 1);
        // The delay uses up part of the hold, but the attack keeps its full time: hold 0.5, delay
        // 0.45 and attack 0.1 give 0.1 s, not 0.05.
        const double oscillatorHold = std::max(hold - params.delay, params.envelope.attack);
        const auto startFrame =
            static_cast<std::size_t>(std::llround(secondsToFrames(params.delay)));
        Oscillator oscillator(params.waveform, seed, params.pulseWidth);
        if (params.randomPhase) oscillator.setPhase(Random(seed ^ 0x5bd1e995ULL).unit());
        const double fixedRatio = (params.fixedFrequency > 0.0 ? 1.0 : params.ratio) *
                                  std::exp2(params.detuneCents / 1200.0);
        voices.push_back({&params, oscillator, Oscillator(Waveform::Sine, seed),
                          Envelope(params.envelope, oscillatorHold),
                          FilterChain(params.filters, oscillatorHold, note.frequency), startFrame,
                          oscillatorHold, fixedRatio});
        // The output lasts until the latest release ends, delays included; with no oscillators it
        // is empty.
        length =
            std::max(length, startFrame + Envelope::lengthFrames(params.envelope, oscillatorHold));
    }

    FilterChain filters(instrument.filters, hold, note.frequency);
    const VowelPath& vowels = note.vowels.empty() ? instrument.vowels : note.vowels;
    FormantFilter formant;
    const double glideSpan = instrument.glideTime > 0.0 ? instrument.glideTime : hold;
    const double glideRatio = note.glideTo > 0.0 ? note.glideTo / note.frequency : 1.0;
    const double gain = instrument.gain * note.velocity;
    // Seeded from the note, not the chained seed, so the wander stays the same when oscillators
    // are added.
    const Wander wander(Random::mix(note.seed, 0x6a09e667ULL), instrument.jitterRate);

    std::vector<float> out(length, 0.0f);
    std::array<double, kControlFrames> block{};
    for (std::size_t blockStart = 0; blockStart < length; blockStart += kControlFrames) {
        const std::size_t frames = std::min(kControlFrames, length - blockStart);
        const double t0 = static_cast<double>(blockStart) / kSampleRate;
        // The end time equals the next block's start time, so interpolated values meet without a
        // step. The last block may be short: 100 frames make 32, 32, 32 and 4.
        const double t1 = static_cast<double>(blockStart + frames) / kSampleRate;
        filters.update(t0);
        if (!vowels.empty())
            formant.setFormants(formantsAt(vowels, t0, hold, instrument.morphTime));
        const double pitch0 =
            pitchAt(instrument, glideRatio, glideSpan, hold, t0) * jitterAt(instrument, wander, t0);
        const double pitch1 =
            pitchAt(instrument, glideRatio, glideSpan, hold, t1) * jitterAt(instrument, wander, t1);
        block.fill(0.0);

        for (OscillatorVoice& voice : voices) {
            // A voice that has not begun is left untouched, so its envelope starts at its own
            // first frame. This test also guarantees that first is below frames, which keeps the
            // division below from being by zero.
            if (voice.envelope.finished() || blockStart + frames <= voice.startFrame) continue;
            // With a start at frame 40, the block at 32 begins this voice at index 8, where its
            // local time is zero.
            const std::size_t first =
                voice.startFrame > blockStart ? voice.startFrame - blockStart : 0;
            const double local0 =
                static_cast<double>(blockStart + first - voice.startFrame) / kSampleRate;
            const double local1 =
                static_cast<double>(blockStart + frames - voice.startFrame) / kSampleRate;
            voice.filters.update(local0);
            const double frequency0 = voice.frequencyAt(note.frequency, pitch0, local0);
            const double frequencyStep =
                (voice.frequencyAt(note.frequency, pitch1, local1) - frequency0) /
                static_cast<double>(frames - first);
            const OscillatorParams& params = *voice.params;
            const double index =
                params.fmRatio > 0.0 ? params.fmIndex.linearAt(local0, voice.hold) : 0.0;
            // The index is in radians and the phase offset in cycles: an index of 3.14 shifts by
            // half a cycle.
            const double indexInCycles = index / (2.0 * std::numbers::pi);

            double frequency = frequency0;
            for (std::size_t i = first; i < frames; ++i, frequency += frequencyStep) {
                double phaseOffset = 0.0;
                if (params.fmRatio > 0.0) {
                    // The modulator follows the moving carrier frequency, so their ratio holds
                    // through glides and bends.
                    phaseOffset = indexInCycles * voice.modulator.next(frequency * params.fmRatio);
                }
                double sample = voice.oscillator.next(frequency, phaseOffset) *
                                voice.envelope.next() * params.level;
                if (!voice.filters.empty()) sample = voice.filters.process(sample);
                block[i] += sample;
            }
        }

        const double tremolo0 = tremoloAt(instrument, t0) * shimmerAt(instrument, wander, t0);
        const double tremoloStep =
            (tremoloAt(instrument, t1) * shimmerAt(instrument, wander, t1) - tremolo0) /
            static_cast<double>(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            // The shared filters also run on frames where every voice is silent, so their state
            // stays continuous.
            double value = filters.empty() ? block[i] : filters.process(block[i]);
            if (!vowels.empty()) value = formant.process(value);
            value *= tremolo0 + tremoloStep * static_cast<double>(i);
            out[blockStart + i] = static_cast<float>(value * gain);
        }
    }
    return out;
}

}  // namespace sound
