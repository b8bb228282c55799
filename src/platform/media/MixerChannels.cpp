#include "MixerChannels.h"

#include <cmath>

#include "platform/core/RunLoop.h"

namespace platform {

namespace {

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

MixerChannels& MixerChannels::instance() {
    static MixerChannels channels;
    return channels;
}

void MixerChannels::install() {
    Mix_ChannelFinished(&MixerChannels::channelFinished);
}

std::optional<MixerChannels::Claim> MixerChannels::claim(std::function<void()> finished) {
    std::lock_guard lock(mutex_);
    size_t channel = 0;
    while (channel < slots_.size() && slots_[channel].busy)
        ++channel;
    if (channel == slots_.size()) {
        if (slots_.size() >= kMaxChannels) return std::nullopt;
        size_t grown = slots_.size() + kGrowth;
        if (Mix_AllocateChannels(static_cast<int>(grown)) < static_cast<int>(grown))
            return std::nullopt;
        slots_.resize(grown);
    }
    Slot& slot = slots_[channel];
    slot.busy = true;
    slot.token = nextToken_++;
    slot.finished = std::move(finished);
    tokens_[channel].store(slot.token);
    return Claim{static_cast<int>(channel), slot.token};
}

bool MixerChannels::ownsLocked(const Claim& claim) const {
    return claim.channel >= 0 && static_cast<size_t>(claim.channel) < slots_.size() &&
           slots_[claim.channel].busy && slots_[claim.channel].token == claim.token;
}

// SDL_mixer calls below take SDL's audio lock while ours is held. That is safe: the
// end-of-channel callback, which runs under the audio lock, never takes our lock.
bool MixerChannels::start(const Claim& claim, Mix_Chunk* chunk, int loops, float volume) {
    std::lock_guard lock(mutex_);
    if (!ownsLocked(claim)) return false;
    Mix_Volume(claim.channel, mixerVolume(volume));
    return Mix_PlayChannel(claim.channel, chunk, loops < 0 ? -1 : loops) == claim.channel;
}

void MixerChannels::pause(const Claim& claim) {
    std::lock_guard lock(mutex_);
    if (ownsLocked(claim)) Mix_Pause(claim.channel);
}

bool MixerChannels::resume(const Claim& claim, float volume, std::function<void()> finished) {
    std::lock_guard lock(mutex_);
    if (!ownsLocked(claim)) return false;
    slots_[claim.channel].finished = std::move(finished);
    Mix_Volume(claim.channel, mixerVolume(volume));
    Mix_Resume(claim.channel);
    return true;
}

void MixerChannels::setVolume(const Claim& claim, float volume) {
    std::lock_guard lock(mutex_);
    if (ownsLocked(claim)) Mix_Volume(claim.channel, mixerVolume(volume));
}

void MixerChannels::release(const Claim& claim) {
    std::lock_guard lock(mutex_);
    if (!ownsLocked(claim)) return;
    // Invalidate first: the halt reports an end, which must not count as finishing. The
    // halt happens under our lock so the channel cannot be claimed again before it.
    tokens_[claim.channel].store(0);
    Mix_HaltChannel(claim.channel);
    slots_[claim.channel] = Slot{};
}

void MixerChannels::channelFinished(int channel) {
    if (channel < 0 || channel >= kMaxChannels) return;
    uint64_t token = instance().tokens_[channel].load();
    if (token == 0) return;
    // On SDL's audio thread: the main loop is reached through its handle, which does nothing
    // once the main thread has ended.
    RunLoop::mainHandle().post([channel, token] { instance().deliver(channel, token); });
}

void MixerChannels::deliver(int channel, uint64_t token) {
    std::function<void()> finished;
    {
        std::lock_guard lock(mutex_);
        if (!ownsLocked(Claim{channel, token})) return;
        finished = std::move(slots_[channel].finished);
        tokens_[channel].store(0);
        slots_[channel] = Slot{};
    }
    if (finished) finished();
}

}  // namespace platform
