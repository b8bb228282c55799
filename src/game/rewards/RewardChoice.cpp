/*
 * Decides which reward belongs to a position, and which sounds, running time and screen class go
 * with it. typeOfRewardFromIndex yields a reward number from 0 to 9, which the predicates sort
 * into balloons, bubbles and monsters, and which rewardSounds and runningTime take as their key.
 * Nothing is kept between calls, so the methods can be called in any order.
 */
#include "game/rewards/RewardChoice.h"

#include <array>

#include "game/rewards/RewardNames.h"
#include "game/shell/Globals.h"

namespace jigsy::rewards {

namespace {

constexpr std::array<int, 19> kRewardOfPosition{9, 3, 5, 7, 1, 6, 4, 8, 2, 7,
                                                0, 5, 3, 9, 6, 1, 4, 5, 2};
constexpr int kRewardOfLaterPositions = 8;

constexpr std::array<double, 7> kPhoneRunningTime{9.5, 8.5, 9.5, 9.5, 7.7, 7.7, 8};
constexpr std::array<double, 7> kTabletRunningTime{9.5, 9.5, 10, 10, 8.4, 8.2, 8.2};

}  // namespace

RewardScreen currentRewardScreen() {
    if (Globals::isIpad()) return RewardScreen::Tablet;
    return Globals::isIphone5() ? RewardScreen::Phone568 : RewardScreen::Phone;
}

int typeOfRewardFromIndex(int position, bool olderDevice) {
    // Positions count from 0: position 0 stands for reward 9 and position 18 for reward 2. From 19
    // on, and below 0, the answer is 8.
    if (position < 0 || position >= static_cast<int>(kRewardOfPosition.size()))
        return kRewardOfLaterPositions;
    const int reward = kRewardOfPosition[static_cast<std::size_t>(position)];
    // The firework is too heavy for the oldest devices: balloons or bubbles instead.
    if (reward == kJumpingMonsterReward && olderDevice) return position == 3 ? 4 : 6;
    return reward;
}

bool isOlderDevice() {
    return Globals::isIpad1orIphone3() || Globals::isIphone4orIpad2();
}

bool isBalloonReward(int reward) {
    return reward >= 0 && reward <= 4;
}

bool isBubbleReward(int reward) {
    return reward == 5 || reward == 6;
}

bool isJippieReward(int reward) {
    // Balloon reward 4 and bubble reward 6 are left out; they share one long success sound
    // instead.
    return (reward >= 0 && reward <= 3) || reward == 5;
}

bool isMonsterJumpingReward(int reward) {
    return reward == kJumpingMonsterReward;
}

bool isMonsterClappingReward(int reward) {
    return reward == 8 || reward == 9;
}

bool isFirework(int tag) {
    return tag >= kFireworkTag && tag <= kFireworkTag + 4;
}

RewardSounds rewardSounds(int reward, RewardScreen screen) {
    RewardSounds s;
    // Sets the opening sound of the cheering rewards first. Reward 7 is not among them, so its own
    // sound and delay below replace nothing.
    if (isJippieReward(reward)) {
        s.atOnce = kJippie;
        s.startDelay = 1.3;
    }
    switch (reward) {
        case 0:
        case 3:
            s.successSound = "music_success_newsong.mp3";
            break;
        case 1:
            s.successSound = "lyllaby.mp3";
            break;
        case 2:
            s.successSound = "startSong_short.mp3";
            break;
        case 4:
        case 6:
            s.successSound = "success_heavy_long.mp3";
            break;
        case 5:
            s.successSound = screen == RewardScreen::Tablet ? "startSong_shorter.mp3"
                                                            : "startSong_ultrashort.mp3";
            break;
        case 7:
            s.atOnce = "success_heavy_short.mp3";
            s.atOnceVolume = 0.85f;
            s.startDelay = 1.0;
            s.successSound = "success_fanfar_fireworks_real1.mp3";
            s.successVolume = 0.55f;
            break;
        case 8:
            s.successSound = "success_heavy_short.mp3";
            break;
        case 9:
            s.successSound = "success_applauds.mp3";
            break;
        default:
            break;
    }
    return s;
}

double runningTime(int reward, RewardScreen screen) {
    // Only rewards 0 to 6, the balloons and bubbles, have a running time; the others give 0.
    // Phone568 uses the phone times, so reward 4 takes 7.7 seconds there and 8.4 on a tablet.
    if (reward < 0 || reward >= static_cast<int>(kPhoneRunningTime.size())) return 0;
    const auto& times = screen == RewardScreen::Tablet ? kTabletRunningTime : kPhoneRunningTime;
    return times[static_cast<std::size_t>(reward)];
}

}  // namespace jigsy::rewards
