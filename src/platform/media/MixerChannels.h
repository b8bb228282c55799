#pragma once

#include <SDL2/SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Hands out SDL_mixer channels, one per sounding player, allocating more as sounds overlap,
// and routes the end of a channel (reported on SDL's audio thread) to the main run loop.
// A claim is a channel plus a token: every operation checks that the claim still owns the
// channel, so a player whose sound already ended can never touch a channel that has been
// handed on. Only an end by itself is reported, never the halt of a release.
class MixerChannels {
public:
    struct Claim {
        int channel;
        uint64_t token;
    };

    static MixerChannels& instance();
    // Registers the end-of-channel callback; call once the device is open.
    void install();

    // A free channel; `finished` runs on the main run loop if its sound ends by itself.
    std::optional<Claim> claim(std::function<void()> finished);
    bool start(const Claim& claim, Mix_Chunk* chunk, int loops, float volume);
    void pause(const Claim& claim);
    // Continues a paused sound; `finished` replaces the end report given to claim().
    bool resume(const Claim& claim, float volume, std::function<void()> finished);
    void setVolume(const Claim& claim, float volume);
    // Halts the channel and makes it free again.
    void release(const Claim& claim);

private:
    static constexpr int kMaxChannels = 256;
    static constexpr int kGrowth = 16;

    struct Slot {
        bool busy = false;
        uint64_t token = 0;
        std::function<void()> finished;
    };

    MixerChannels() = default;
    bool ownsLocked(const Claim& claim) const;
    static void channelFinished(int channel);
    void deliver(int channel, uint64_t token);

    std::mutex mutex_;
    std::vector<Slot> slots_;
    uint64_t nextToken_ = 1;
    // Read on SDL's audio thread without our lock: the current claim's token, 0 when none.
    std::array<std::atomic<uint64_t>, kMaxChannels> tokens_{};
};

}  // namespace platform
