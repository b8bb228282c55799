#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "AudioEngine.h"
#include "JobQueueThread.h"
#include "MixerChannels.h"
#include "QuietAudioLibrary.h"
#include "SoundDurationTable.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/store/FileAccess.h"

namespace platform {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// At 44100 Hz, 1024 frames are about 23 ms of sound.
constexpr int kChunkFrames = 1024;

struct EngineState {
    std::mutex mutex;
    bool started = false;
    bool real = false;
    // Set on the decoder thread once the output is set up.
    std::optional<AudioSystem::Output> output;
    std::condition_variable outputSet;
    std::unordered_map<std::string, double> durations;
};

EngineState& state() {
    static EngineState s;
    return s;
}

// The one thread that does all decoding. Made once and kept to the end of the process.
JobQueueThread& decoderThread() {
    static JobQueueThread* decoder = new JobQueueThread;
    return *decoder;
}

bool openMixer() {
    quietenAudioLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) == 0)
        return true;
    // Shut down again so that a second attempt reads the driver hint afresh.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// SDL_mixer only decodes once a device is open; the dummy driver is one that needs no
// hardware and plays nothing we use (its clock is never used for timing).
bool openDecoderOnly() {
    // Override priority makes the hint win over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (openMixer()) return true;
    Log::format("Sound files cannot be decoded: %s", SDL_GetError());
    return false;
}

AudioSystem::Output startOutput(bool real) {
    if (real) {
        if (openMixer()) {
            MixerChannels::instance().install();
            return AudioSystem::Output::Speakers;
        }
        // Logged before the fallback, whose own SDL calls may replace the error text.
        Log::format("No audio output (%s): sounds are silent", SDL_GetError());
        return openDecoderOnly() ? AudioSystem::Output::Silent : AudioSystem::Output::Unavailable;
    }
    return openDecoderOnly() ? AudioSystem::Output::Headless : AudioSystem::Output::Unavailable;
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::choose(bool real) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.started) return;
        s.started = true;
        s.real = real;
    }
    // Pins the main run loop to the calling (main) thread before any player reports to it.
    RunLoop::main();
    // First in the decoder's queue: every decoding handed over later finds the output set.
    decodeLater([real] {
        const AudioSystem::Output output = startOutput(real);
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.output = output;
        s.outputSet.notify_all();
    });
}

void AudioEngine::start(bool real) {
    choose(real);
    output();
}

void AudioEngine::startInBackground() {
    choose(true);
}

AudioSystem::Output AudioEngine::output() {
    choose(false);
    auto& s = state();
    std::unique_lock lock(s.mutex);
    s.outputSet.wait(lock, [&] { return s.output.has_value(); });
    return *s.output;
}

bool AudioEngine::isReal() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.real;
}

std::optional<double> AudioEngine::durationOf(const std::string& path) {
    if (!fileExists(path)) return std::nullopt;
    // Known without waiting for the output: nothing is decoded at start for the game's own
    // sounds.
    if (auto listed = SoundDurationTable::lookup(path)) {
        choose(false);
        return listed;
    }
    return decodedDurationOf(path);
}

std::optional<double> AudioEngine::decodedDurationOf(const std::string& path) {
    if (!fileExists(path)) return std::nullopt;
    if (output() == AudioSystem::Output::Unavailable) return std::nullopt;
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto found = s.durations.find(path);
        if (found != s.durations.end()) return found->second;
    }
    // Decoded without the lock: the audio thread opens files while the main thread plays.
    double seconds = -1.0;
    decode([&] {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music) {
            seconds = Mix_MusicDuration(music);
            Mix_FreeMusic(music);
        }
        if (seconds < 0)
            Log::format("Cannot decode sound file %s: %s", path.c_str(), Mix_GetError());
    });
    if (seconds < 0) return std::nullopt;
    std::lock_guard lock(s.mutex);
    s.durations[path] = seconds;
    return seconds;
}

void AudioEngine::decode(const std::function<void()>& job) {
    JobQueueThread& decoder = decoderThread();
    if (decoder.isCurrent()) {
        job();
        return;
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    decoder.post([&] {
        job();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

void AudioEngine::decodeLater(std::function<void()> job) {
    decoderThread().post(std::move(job));
}

void AudioSystem::startReal() {
    AudioEngine::instance().start(true);
}

void AudioSystem::startRealInBackground() {
    AudioEngine::instance().startInBackground();
}

std::optional<double> AudioSystem::decodedDuration(const std::string& path) {
    return AudioEngine::instance().decodedDurationOf(path);
}

void AudioSystem::startHeadless() {
    AudioEngine::instance().start(false);
}

AudioSystem::Output AudioSystem::output() {
    return AudioEngine::instance().output();
}

}  // namespace platform
