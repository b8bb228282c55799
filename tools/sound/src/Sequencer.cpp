/*
 * Mixes a score track by track: notes and speech are gathered on a bus, panned and scaled by the
 * track volume, and the bus feeds the dry mix and, by its send levels, the reverb and echo inputs.
 * The three buffers are then brought to one length, folded for a loop or padded otherwise, before
 * each effect runs once over its summed sends.
 */
#include "Sequencer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "VoiceRenderer.h"

namespace sound {

namespace {

// Negative times are clamped to zero first, because a negative value cast to an unsigned size
// would become a huge index.
std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

// How long effects ring after the last note: enough for the reverb and the echoes to fall
// below hearing.
double effectTail(const Score& score) {
    double tail = 0.0;
    if (score.reverb)
        tail = std::max(tail, score.reverb->predelay + 1.0 + 5.0 * score.reverb->size);
    if (score.echo) {
        // The clamp keeps the logarithm finite and away from zero. Feedback 0.5 needs about 10
        // repeats to fall to a thousandth, so an echo time of 0.3 s gives a tail of about 3.3 s.
        const double feedback = std::clamp(score.echo->feedback, 0.01, 0.95);
        const double repeats = std::log(0.001) / std::log(feedback);
        tail = std::max(tail, std::min(score.echo->time * (repeats + 1.0), 12.0));
    }
    return tail;
}

}  // namespace

void foldOnto(StereoBuffer& audio, std::size_t frames) {
    // The modulo below would divide by zero.
    if (frames == 0) return;
    audio.ensureFrames(frames);
    // With 100 frames, sample 250 is added to sample 50. Targets lie below `frames`, so no source
    // sample changes during the loop.
    for (std::size_t i = frames; i < audio.frames(); ++i) {
        audio.left[i % frames] += audio.left[i];
        audio.right[i % frames] += audio.right[i];
    }
    audio.resize(frames);
}

StereoBuffer Sequencer::mix(const Score& score) const {
    StereoBuffer dry, reverbSend, echoSend;
    for (const Track& track : score.tracks) {
        StereoBuffer bus;
        const PanGains pan = panGains(track.pan);
        const auto left = static_cast<float>(pan.left * track.volume);
        const auto right = static_cast<float>(pan.right * track.volume);
        for (const NoteEvent& note : track.notes) {
            const bool sampled = generalMidi_ && GeneralMidi::plays(*note.instrument);
            bus.addMono(sampled ? generalMidi_->render(note) : VoiceRenderer::render(note),
                        frameAt(note.start), left, right);
        }
        for (const SpeechLine& line : track.speech) {
            if (!speech_) throw std::runtime_error("this score speaks, but espeak-ng is not set");
            bus.addMono(speech_->speak(line), frameAt(line.start), left, right);
        }
        dry.add(bus, 0, 1.0f);
        if (track.reverbSend > 0.0) reverbSend.add(bus, 0, static_cast<float>(track.reverbSend));
        if (track.echoSend > 0.0) echoSend.add(bus, 0, static_cast<float>(track.echoSend));
    }

    std::size_t frames = dry.frames();
    if (score.loop) {
        frames = frameAt(score.lengthSeconds);
    } else {
        // The tail is added after the longer of the notes and the stated length, so effects have
        // room to ring out.
        frames = std::max(frames, frameAt(score.lengthSeconds));
        frames += frameAt(effectTail(score));
    }
    for (StereoBuffer* buffer : {&dry, &reverbSend, &echoSend}) {
        if (score.loop) {
            foldOnto(*buffer, frames);
        } else {
            buffer->ensureFrames(frames);
        }
    }

    if (score.reverb) dry.add(runEffect(Reverb(*score.reverb), reverbSend, score.loop), 0, 1.0f);
    if (score.echo) dry.add(runEffect(Echo(*score.echo), echoSend, score.loop), 0, 1.0f);
    return dry;
}

}  // namespace sound
