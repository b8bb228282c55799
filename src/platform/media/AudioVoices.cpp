#include <cmath>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "AudioEngine.h"
#include "AudioVoice.h"
#include "MixerChannels.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace platform {

namespace {

class TimedVoice : public AudioVoice {
public:
    ~TimedVoice() override { pause(); }

    bool play(float, int, double remainingSeconds, std::function<void()> finished) override {
        pause();
        // A new target for each play. The run loop holds it weakly, so an end belonging to an
        // earlier play finds its target gone.
        pending_ = std::make_shared<char>(0);
        // With 4.5 s left the end comes 4.5 s from now; an endless loop schedules nothing and
        // lasts until pause().
        if (std::isfinite(remainingSeconds))
            RunLoop::main().performAfterDelay(pending_, std::move(finished), remainingSeconds);
        return true;
    }

    void pause() override {
        if (!pending_) return;
        RunLoop::main().cancelPerformRequests(pending_);
        pending_.reset();
    }

    void setVolume(float) override {}

private:
    // Target of the scheduled end: once reset, the end can no longer run.
    std::shared_ptr<char> pending_;
};

// Decoded sounds shared by the players of one file while any of them lives.
std::shared_ptr<Mix_Chunk> loadChunk(const std::string& path) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<Mix_Chunk>> chunks;
    {
        std::lock_guard lock(mutex);
        // For a new path chunks[path] adds an empty entry, whose lock() gives null.
        if (auto chunk = chunks[path].lock()) return chunk;
    }
    Mix_Chunk* raw = nullptr;
    // Decoded without the lock, so two threads may load one file at once; each keeps a working
    // chunk and the table remembers the last.
    AudioEngine::instance().decode([&] {
        raw = Mix_LoadWAV(path.c_str());
        if (!raw) Log::format("Cannot decode sound file %s: %s", path.c_str(), Mix_GetError());
    });
    if (!raw) return nullptr;
    std::shared_ptr<Mix_Chunk> chunk(raw, Mix_FreeChunk);
    std::lock_guard lock(mutex);
    chunks[path] = chunk;
    return chunk;
}

class MixerVoice : public AudioVoice {
public:
    explicit MixerVoice(std::shared_ptr<Mix_Chunk> chunk) : chunk_(std::move(chunk)) {}
    ~MixerVoice() override {
        // A destructor's body runs before members are destroyed, so the claim is released while
        // the chunk still exists.
        if (claim_) MixerChannels::instance().release(*claim_);
    }

    bool play(float volume, int loops, double, std::function<void()> finished) override {
        auto& channels = MixerChannels::instance();
        // `finished` is not moved here, since claim() below needs it when resume() returns false.
        if (claim_ && paused_ && channels.resume(*claim_, volume, finished)) {
            paused_ = false;
            return true;
        }
        // A claim whose sound ended by itself is stale; releasing it then does nothing.
        if (claim_) channels.release(*claim_);
        paused_ = false;
        claim_ = channels.claim(std::move(finished));
        if (!claim_) {
            Log::write("No free sound channel: too many sounds at once");
            return false;
        }
        if (!channels.start(*claim_, chunk_.get(), loops, volume)) {
            Log::format("Cannot play sound: %s", Mix_GetError());
            channels.release(*claim_);
            // Cleared so that later calls to pause() and setVolume() do nothing.
            claim_.reset();
            return false;
        }
        return true;
    }

    void pause() override {
        if (!claim_) return;
        // The claim is kept for resuming, so a paused sound still holds it.
        MixerChannels::instance().pause(*claim_);
        paused_ = true;
    }

    void setVolume(float volume) override {
        if (claim_) MixerChannels::instance().setVolume(*claim_, volume);
    }

private:
    std::shared_ptr<Mix_Chunk> chunk_;
    std::optional<MixerChannels::Claim> claim_;
    bool paused_ = false;
};

// What the decoder thread found for a device voice: whether a device is open, and the
// decoded sound if so (null when the file cannot be decoded).
class DecodedSound {
public:
    void set(bool device, std::shared_ptr<Mix_Chunk> chunk) {
        std::lock_guard lock(mutex_);
        device_ = device;
        chunk_ = std::move(chunk);
        done_ = true;
        ready_.notify_all();
    }

    // Waits until set.
    std::pair<bool, std::shared_ptr<Mix_Chunk>> get() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return done_; });
        return {device_, std::move(chunk_)};
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    bool done_ = false;
    bool device_ = false;
    std::shared_ptr<Mix_Chunk> chunk_;
};

// Becomes a mixer voice or a timed one when it is first played, as the decoder thread found.
class DeviceVoice : public AudioVoice {
public:
    explicit DeviceVoice(const std::string& path) : decoded_(std::make_shared<DecodedSound>()) {
        auto& engine = AudioEngine::instance();
        // Handed to the decoder thread after the opening of the device.
        engine.decodeLater([decoded = decoded_, path] {
            const bool device = AudioEngine::instance().output() == AudioSystem::Output::Speakers;
            decoded->set(device, device ? loadChunk(path) : nullptr);
        });
    }

    bool play(float volume, int loops, double remainingSeconds,
              std::function<void()> finished) override {
        if (!resolved_) resolve();
        if (!voice_) return false;
        return voice_->play(volume, loops, remainingSeconds, std::move(finished));
    }

    // Before the first play nothing sounds, so there is nothing to pause or change.
    void pause() override {
        if (voice_) voice_->pause();
    }

    void setVolume(float volume) override {
        if (voice_) voice_->setVolume(volume);
    }

private:
    void resolve() {
        auto [device, chunk] = decoded_->get();
        resolved_ = true;
        decoded_.reset();
        if (!device)
            voice_ = makeTimedVoice();
        else if (chunk)
            voice_ = std::make_unique<MixerVoice>(std::move(chunk));
    }

    std::shared_ptr<DecodedSound> decoded_;
    bool resolved_ = false;
    std::unique_ptr<AudioVoice> voice_;  // null once resolved if the file cannot be decoded
};

}  // namespace

std::unique_ptr<AudioVoice> makeTimedVoice() {
    return std::make_unique<TimedVoice>();
}

std::unique_ptr<AudioVoice> makeDeviceVoice(const std::string& path) {
    return std::make_unique<DeviceVoice>(path);
}

}  // namespace platform
