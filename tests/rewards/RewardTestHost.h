#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/rewards/RewardHost.h"
#include "game/rewards/SceneReward.h"
#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSystem.h"
#include "platform/store/Folders.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"

namespace rewards_test {

// The tolerance of compared clock times, and one tick of the rewards' 1/30 s timers.
inline constexpr double kEps = 1e-6;
inline constexpr double kTick = 1.0 / 30.0;

// A sound as the event log saw it start.
struct PlayedSound {
    double t;
    std::string file;
    // Comes from a float volume: 0.85f reads back as about 0.85000002, so compare with a
    // tolerance.
    double volume;
    std::string how;  // "request", "oneshot" or "thread": the host's player it went through
};

// Stands in for the scene board: a screen-sized view, a lifetime for delayed calls, the
// board's players (real headless players, so sounds reach the event log with their
// durations) and a record of the hand-backs. Time runs on the virtual clock.
class RewardTestHost : public jigsy::RewardHost {
public:
    explicit RewardTestHost(platform::DeviceClass device,
                            std::optional<platform::DeviceProfile> profile = std::nullopt) {
        platform::Clock::useVirtualTime();
        platform::RunLoop::markCurrentAsMain();
        platform::AudioSystem::startHeadless();
        platform::Device::configure(profile ? *profile : platform::DeviceProfile::forClass(device));
        // A given profile replaces the standard one above, but this flag still follows `device`.
        jigsy::Globals::setIsIpad(device == platform::DeviceClass::iPad);
        platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
        platform::Log::setEchoToStderr(false);
        // Read after configure, since the view takes its size from the device just set.
        const platform::Size screen = platform::Device::screenSize();
        view = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
        observer_ = platform::EventLog::addObserver([this](const platform::Event& e) {
            if (e.type != "sound.play") return;
            std::lock_guard lock(mutex_);
            PlayedSound s{e.t, std::get<std::string>(*e.field("file")),
                          std::get<double>(*e.field("volume")), nextHow_};
            sounds_.push_back(s);
        });
        // Comes last, so the view and the observer exist before the reward gets hold of the host.
        reward = jigsy::SceneReward::create(*this);
    }
    ~RewardTestHost() override {
        // The host's reference to the reward goes first, while the observer is still in place. The
        // observer captures this, so it has to be removed before the host is gone.
        reward.reset();
        platform::EventLog::removeObserver(observer_);
        platform::Log::setEchoToStderr(true);
    }
    RewardTestHost(const RewardTestHost&) = delete;
    RewardTestHost& operator=(const RewardTestHost&) = delete;

    // --- RewardHost ---
    platform::View& rewardView() override { return *view; }
    platform::RunLoop::Target rewardTarget() const override { return lifetime_; }
    void playRequestedSound(const std::string& name, float volume) override {
        // The old player stops before the new one starts. If the new file is missing,
        // requestPlayer_ keeps the old, stopped player.
        if (requestPlayer_ && requestPlayer_->isPlaying()) requestPlayer_->stop();
        auto player = start(name, volume, "request");
        if (player) requestPlayer_ = player;
    }
    void playOneShotSound(const std::string& name, float volume) override {
        keep(start(name, volume, "oneshot"));
    }
    // Starts on the calling thread; the "thread" mark is what tells these sounds from one-shots.
    void playSoundOnThread(const std::string& name) override { keep(start(name, 1.0f, "thread")); }
    void playSoundOnThread(const jigsy::SoundInfo& info) override {
        keep(start(info.sound(), info.volume(), "thread"));
    }
    void removeCompletedAnimation() override { removals.push_back(platform::Clock::now()); }
    void enablePiecesSounds() override {
        // Keeps the time of the first call; later calls leave it alone.
        if (!piecesSoundsEnabledAt) piecesSoundsEnabledAt = platform::Clock::now();
    }

    // --- Driving ---
    static void runFor(double seconds) {
        platform::RunLoop::main().runUntil(platform::Clock::now() + seconds);
    }
    static void runUntil(double t) { platform::RunLoop::main().runUntil(t); }
    // Prepares `typeOfReward` and starts it now, as the board does when the last piece's
    // sound has ended; returns the start time.
    double prepareAndStart(int typeOfReward) {
        reward->initSelectedReward(typeOfReward);
        // Taken between preparing and starting, so expected times such as t + 1.3 count from the
        // start call.
        const double t = platform::Clock::now();
        reward->startSelectedReward();
        return t;
    }
    std::vector<PlayedSound> sounds() const {
        // Returns a copy made under the lock, so a caller can loop over it while further sounds
        // are added.
        std::lock_guard lock(mutex_);
        return sounds_;
    }
    std::vector<PlayedSound> soundsNamed(const std::string& file) const {
        std::vector<PlayedSound> found;
        for (const PlayedSound& s : sounds())
            if (s.file == file) found.push_back(s);
        return found;
    }
    // Whether `sub` is one of the view's subviews.
    bool shows(const platform::View* sub) const {
        // Compares addresses of direct subviews; a view nested deeper gives false.
        for (const auto& v : view->subviews())
            if (v.get() == sub) return true;
        return false;
    }

    std::shared_ptr<platform::View> view;
    std::shared_ptr<jigsy::SceneReward> reward;
    std::vector<double> removals;
    std::optional<double> piecesSoundsEnabledAt;

private:
    std::shared_ptr<platform::AudioPlayer> start(const std::string& name, float volume,
                                                 const std::string& how) {
        auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
        {
            // The lock ends with this block, before play(): the observer takes the same
            // non-recursive mutex and would deadlock if the event arrived on this thread.
            std::lock_guard lock(mutex_);
            nextHow_ = how;
        }
        if (!player) {
            // A sound whose file is not made yet still counts as asked for.
            std::lock_guard lock(mutex_);
            sounds_.push_back({platform::Clock::now(), name, volume, how});
            return nullptr;
        }
        player->setVolume(volume);
        player->play();
        return player;
    }
    void keep(std::shared_ptr<platform::AudioPlayer> player) {
        // Keeps each player until the host is destroyed, so one-shots can overlap; the null of a
        // missing file is skipped.
        if (player) oneShots_.push_back(std::move(player));
    }

    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // Guards sounds_ and nextHow_; mutable so that the const sounds() can lock it.
    mutable std::mutex mutex_;
    std::vector<PlayedSound> sounds_;
    std::string nextHow_;
    std::shared_ptr<platform::AudioPlayer> requestPlayer_;
    std::vector<std::shared_ptr<platform::AudioPlayer>> oneShots_;
    int observer_ = 0;
};

inline const char* deviceName(platform::DeviceClass device) {
    return device == platform::DeviceClass::iPad      ? "ipad"
           : device == platform::DeviceClass::iPhone5 ? "iphone5"
                                                      : "iphone";
}

}  // namespace rewards_test
