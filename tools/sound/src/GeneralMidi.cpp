#include "GeneralMidi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Audio.h"

namespace sound {

namespace {

constexpr int kMelodyChannel = 0;
constexpr int kDrumChannel = 9;
constexpr int kBlock = 64;
constexpr double kLongestRelease = 6.0;  // seconds after the note off
constexpr float kSilent = 1e-5f;         // -100 dBFS: the release has died away

void quiet(int, const char*, void*) {}

// How long the synthesised stand-in of this note sounds: a sampled note may ring a little
// longer, but not so much that a short jingle grows a long tail.
double standInSeconds(const InstrumentParams& instrument, double hold) {
    double longest = 0.0;
    for (const OscillatorParams& osc : instrument.oscillators) {
        const AdsrShape& e = osc.envelope;
        const double end =
            e.sustain > 0.0 ? hold + e.release : std::min(e.attack + e.decay, hold + e.release);
        longest = std::max(longest, osc.delay + end);
    }
    return longest;
}

constexpr double kRingLonger = 0.8;  // times the stand-in's length
constexpr double kEndFade = 0.4;     // share of that length faded at the end

}  // namespace

struct GeneralMidi::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int font = -1;
};

GeneralMidi::GeneralMidi(const std::filesystem::path& soundFont)
    : synth_(std::make_unique<Synth>()) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, quiet, nullptr);
    synth_->settings = new_fluid_settings();
    fluid_settings_setnum(synth_->settings, "synth.sample-rate", kSampleRate);
    // The score has its own reverb; FluidSynth's would ring on every note.
    fluid_settings_setint(synth_->settings, "synth.reverb.active", 0);
    fluid_settings_setint(synth_->settings, "synth.chorus.active", 0);
    fluid_settings_setnum(synth_->settings, "synth.gain", 1.0);
    // Only the samples of the programs a score plays are read from the big SoundFont.
    fluid_settings_setint(synth_->settings, "synth.dynamic-sample-loading", 1);
    synth_->synth = new_fluid_synth(synth_->settings);
    if (synth_->synth) synth_->font = fluid_synth_sfload(synth_->synth, soundFont.c_str(), 0);
    if (!synth_->synth || synth_->font < 0) {
        if (synth_->synth) delete_fluid_synth(synth_->synth);
        delete_fluid_settings(synth_->settings);
        throw std::runtime_error(soundFont.string() + ": cannot load the SoundFont");
    }
}

GeneralMidi::~GeneralMidi() {
    delete_fluid_synth(synth_->synth);
    delete_fluid_settings(synth_->settings);
}

std::vector<float> GeneralMidi::render(const NoteEvent& note) {
    const InstrumentParams& instrument = *note.instrument;
    const bool drum = instrument.generalMidiDrumKey > 0;
    const int channel = drum ? kDrumChannel : kMelodyChannel;
    // The nearest key, and the rest of the pitch by the pitch wheel (two semitones range).
    const double midi = 69.0 + 12.0 * std::log2(std::max(note.frequency, 1.0) / 440.0);
    const int key =
        drum ? instrument.generalMidiDrumKey : std::clamp<int>(std::lround(midi), 0, 127);
    const int bend =
        drum ? 8192 : std::clamp<int>(8192 + std::lround((midi - key) * 4096.0), 0, 16383);
    const int velocity = std::clamp<int>(std::lround(127.0 * note.velocity), 1, 127);
    const long holdFrames = std::max(1L, std::lround(note.hold * kSampleRate));
    const NoteKey cacheKey{&instrument, key, bend, velocity, holdFrames};
    if (auto found = rendered_.find(cacheKey); found != rendered_.end()) return found->second;

    fluid_synth_t* synth = synth_->synth;
    fluid_synth_program_select(synth, channel, synth_->font, drum ? 128 : 0,
                               drum ? 0 : instrument.generalMidiProgram - 1);
    fluid_synth_pitch_bend(synth, channel, bend);
    std::vector<float> out;
    float left[kBlock], right[kBlock];
    auto run = [&](long frames) {
        float loudest = 0.0f;
        while (frames > 0) {
            const int n = static_cast<int>(std::min<long>(frames, kBlock));
            fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
            for (int i = 0; i < n; ++i) {
                const float mono = 0.5f * (left[i] + right[i]);
                out.push_back(mono);
                loudest = std::max(loudest, std::fabs(mono));
            }
            frames -= n;
        }
        return loudest;
    };
    fluid_synth_noteon(synth, channel, key, velocity);
    run(holdFrames);
    fluid_synth_noteoff(synth, channel, key);
    const long longest = std::lround(kLongestRelease * kSampleRate);
    for (long done = 0; done < longest; done += 1024) {
        if (run(1024) < kSilent) break;
    }
    fluid_synth_all_sounds_off(synth, channel);
    run(kBlock);  // lets the synth finish its voices before the next note
    out.resize(out.size() - kBlock);

    const auto limit = static_cast<std::size_t>(
        (kRingLonger * standInSeconds(instrument, note.hold)) * kSampleRate);
    if (out.size() > limit) out.resize(limit);

    const auto gain =
        static_cast<float>(instrument.gain * std::pow(10.0, instrument.generalMidiGainDb / 20.0));
    for (float& sample : out)
        sample *= gain;
    // A soft end in place of the cut: a squared raised cosine, which falls away quickly, as
    // the stand-in's exponential decay does.
    const std::size_t fade = static_cast<std::size_t>(kEndFade * static_cast<double>(out.size()));
    for (std::size_t i = 0; i < fade; ++i) {
        const double x = static_cast<double>(i + 1) / static_cast<double>(fade);
        const double gain = 0.5 + 0.5 * std::cos(x * 3.141592653589793);
        out[out.size() - fade + i] *= static_cast<float>(gain * gain);
    }
    return rendered_.emplace(cacheKey, std::move(out)).first->second;
}

}  // namespace sound
