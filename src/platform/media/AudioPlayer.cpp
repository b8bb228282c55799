/*
 * Turns play, stop and volume calls into voice commands while keeping the playing state and
 * position itself, from the clock rather than from the voice. The voice reports a natural end
 * through a callback carrying a run number, which is how late reports are told apart from current
 * ones. State changes happen under the player's lock; events and the delegate call go out after it
 * is released.
 */
#include "platform/media/AudioPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "AudioEngine.h"
#include "AudioVoice.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Thread.h"
#include "platform/store/Paths.h"

namespace platform {

namespace {

std::atomic<int64_t> nextPlayerId{1};

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
    auto& engine = AudioEngine::instance();
    // Null here means the file is missing or cannot be decoded, so no player is made for it.
    std::optional<double> duration = engine.durationOf(path);
    if (!duration) return nullptr;
    std::unique_ptr<AudioVoice> voice = engine.isReal() ? makeDeviceVoice(path) : makeTimedVoice();
    std::shared_ptr<AudioPlayer> player(
        new AudioPlayer(baseName(path), *duration, std::move(voice)));
    // The mix keeps a raw pointer, which the destructor takes out again.
    AudioMix::add(player.get());
    return player;
}

AudioPlayer::AudioPlayer(std::string fileName, double duration, std::unique_ptr<AudioVoice> voice)
    : fileName_(std::move(fileName)),
      duration_(duration),
      playerId_(nextPlayerId++),
      voice_(std::move(voice)) {}

AudioPlayer::~AudioPlayer() {
    // First: a change of the mix must not reach a player that is going.
    AudioMix::remove(this);
    // As the platform's player does when released: the sound stops with it.
    if (playing_) EventLog::emit("sound.stop", {{"player", playerId_}});
}

bool AudioPlayer::play() {
    std::unique_lock lock(mutex_);
    if (playing_) return true;
    // Only a stopped sound resumes where it was; otherwise the position starts from zero.
    if (!paused_) playedBefore_ = 0.0;
    // The loop count is of extra passes: 2 s with 2 loops lasts 6 s, and after 2.5 s played 3.5 s
    // remain. A negative count never ends.
    double total = numberOfLoops_ < 0 ? std::numeric_limits<double>::infinity()
                                      : duration_ * (numberOfLoops_ + 1);
    double remaining = std::max(0.0, total - playedBefore_);
    uint64_t run = ++run_;
    // The voice may hold this callback and the player owns the voice, so a strong pointer would
    // keep both alive for ever.
    std::weak_ptr<AudioPlayer> weakSelf = weak_from_this();
    auto finished = [weakSelf, run] {
        if (auto self = weakSelf.lock()) self->finishedByItself(run);
    };
    if (!voice_->play(outputVolumeLocked(), numberOfLoops_, remaining, std::move(finished)))
        return false;
    playing_ = true;
    paused_ = false;
    resumedAt_ = Clock::now();
    EventFields fields = {{"file", fileName_},
                          {"volume", static_cast<double>(volume_)},
                          {"loops", static_cast<int64_t>(numberOfLoops_)},
                          {"player", playerId_},
                          {"thread", currentThreadName()}};
    lock.unlock();
    EventLog::emit("sound.play", std::move(fields));
    return true;
}

void AudioPlayer::stop() {
    std::unique_lock lock(mutex_);
    if (!playing_) return;
    voice_->pause();
    // Must come before playing_ is cleared, since the time since resumedAt_ counts only while
    // playing.
    playedBefore_ = elapsedLocked();
    playing_ = false;
    paused_ = true;
    // An end already on its way for the stopped run no longer matches and is ignored.
    ++run_;
    lock.unlock();
    EventLog::emit("sound.stop", {{"player", playerId_}});
}

void AudioPlayer::finishedByItself(uint64_t run) {
    std::shared_ptr<AudioPlayerDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        if (!playing_ || run != run_) return;
        playing_ = false;
        paused_ = false;
        playedBefore_ = 0.0;
        delegate = delegate_.lock();
    }
    EventLog::emit("sound.finish", {{"player", playerId_}});
    // Called without the lock, so the delegate may use the player, for instance to play it again.
    if (delegate) delegate->audioPlayerDidFinishPlaying(shared_from_this(), true);
}

bool AudioPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

float AudioPlayer::volume() const {
    std::lock_guard lock(mutex_);
    return volume_;
}

void AudioPlayer::setVolume(float volume) {
    // NaN is caught first because clamp would let it through.
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    std::unique_lock lock(mutex_);
    if (volume == volume_) return;
    volume_ = volume;
    // While nothing plays the volume is only stored, and the next play() hands it to the voice.
    if (!playing_) return;
    voice_->setVolume(outputVolumeLocked());
    lock.unlock();
    EventLog::emit("sound.volume",
                   {{"player", playerId_}, {"volume", static_cast<double>(volume)}});
}

SoundKind AudioPlayer::kind() const {
    std::lock_guard lock(mutex_);
    return kind_;
}

void AudioPlayer::setKind(SoundKind kind) {
    std::lock_guard lock(mutex_);
    kind_ = kind;
    if (playing_) voice_->setVolume(outputVolumeLocked());
}

float AudioPlayer::outputVolume() const {
    std::lock_guard lock(mutex_);
    return outputVolumeLocked();
}

float AudioPlayer::outputVolumeLocked() const {
    // A volume of 0.5 with a music level of 0.4 gives 0.2; a muted mix gives 0.
    return volume_ * AudioMix::gain(kind_);
}

// Runs with the mix's list of players locked and the new levels already stored, so it must not add
// or remove a player.
void AudioPlayer::mixChanged() {
    std::lock_guard lock(mutex_);
    if (playing_) voice_->setVolume(outputVolumeLocked());
}

int AudioPlayer::numberOfLoops() const {
    std::lock_guard lock(mutex_);
    return numberOfLoops_;
}

void AudioPlayer::setNumberOfLoops(int loops) {
    std::lock_guard lock(mutex_);
    // A sound already playing keeps its count; play() reads the new one.
    numberOfLoops_ = loops;
}

double AudioPlayer::elapsedLocked() const {
    return playedBefore_ + (playing_ ? Clock::now() - resumedAt_ : 0.0);
}

double AudioPlayer::currentTime() const {
    std::lock_guard lock(mutex_);
    if (duration_ <= 0.0) return 0.0;
    // Position within the current pass: 4.5 s into a looping 2 s sound is 0.5.
    return std::fmod(elapsedLocked(), duration_);
}

void AudioPlayer::setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<AudioPlayerDelegate> AudioPlayer::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

}  // namespace platform
