#pragma once

#include <string>

// Which of the ten rewards follows a scene, and what each one plays and how long it runs.
namespace jigsy::rewards {

inline constexpr int kRewardCount = 10;
inline constexpr int kJumpingMonsterReward = 7;

// The screen a reward lays itself out for.
enum class RewardScreen { Phone, Phone568, Tablet };
// The screen of this device.
RewardScreen currentRewardScreen();

// The reward of the scene whose icon stands at `position` (0-based) in the selection row.
// An older device (`olderDevice`) never gets the firework.
int typeOfRewardFromIndex(int position, bool olderDevice);
// Whether this device is one that gets the lighter rewards.
bool isOlderDevice();

// The reward families.
bool isBalloonReward(int reward);          // 0 to 4
bool isBubbleReward(int reward);           // 5 and 6
bool isJippieReward(int reward);           // the cheer: 0 to 3 and 5
bool isMonsterJumpingReward(int reward);   // 7
bool isMonsterClappingReward(int reward);  // 8 and 9
// The tags of the firework rockets.
bool isFirework(int tag);
inline constexpr int kFireworkTag = 1000;

// What a reward plays when it starts.
struct RewardSounds {
    std::string atOnce;  // played when the last piece's sound ends; empty for none
    float atOnceVolume = 1.0f;
    double startDelay = 0.7;   // seconds until the animation starts
    std::string successSound;  // the reward's music, from the animation start
    float successVolume = 1.0f;
};
RewardSounds rewardSounds(int reward, RewardScreen screen);

// Seconds from the animation start to the end of a balloon or bubble reward (0 for the
// others, which end with their monster).
double runningTime(int reward, RewardScreen screen);

}  // namespace jigsy::rewards
