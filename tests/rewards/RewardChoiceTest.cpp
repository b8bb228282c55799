/*
 * Checks the rules that pick a reward and sort rewards into families, mostly without running a
 * reward. The row position and a flag for an older device give a reward number, and the family
 * predicates then classify that number. The flag is passed in by hand in the first test, while the
 * second derives it from device profiles, so the two halves are checked apart.
 */
#include <gtest/gtest.h>

#include "RewardTestHost.h"
#include "game/rewards/RewardChoice.h"

namespace {

using namespace jigsy::rewards;
using platform::DeviceClass;

// The reward of every row position, on a current and on an older device: the older one
// never gets the firework (7), at positions 3 and 9 it gets balloons or bubbles instead.
TEST(RewardChoice, EveryRowPositionOnACurrentAndAnOlderDevice) {
    struct Case {
        int position, reward, onAnOlderDevice;
    };
    // Positions 40 and -1 lie outside the row and expect reward 8, the same as position 19.
    const Case cases[] = {{0, 9, 9},  {1, 3, 3},  {2, 5, 5},  {3, 7, 4},  {4, 1, 1},  {5, 6, 6},
                          {6, 4, 4},  {7, 8, 8},  {8, 2, 2},  {9, 7, 6},  {10, 0, 0}, {11, 5, 5},
                          {12, 3, 3}, {13, 9, 9}, {14, 6, 6}, {15, 1, 1}, {16, 4, 4}, {17, 5, 5},
                          {18, 2, 2}, {19, 8, 8}, {40, 8, 8}, {-1, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(typeOfRewardFromIndex(c.position, false), c.reward);
        EXPECT_EQ(typeOfRewardFromIndex(c.position, true), c.onAnOlderDevice);
    }
}

TEST(RewardChoice, OlderDevicesAreTheSlowestOfEachFamily) {
    struct Case {
        const char* what;
        DeviceClass device;
        float scale;
        const char* model;
        bool camera;
        bool older;
    };
    // Scale 1 marks a phone as older but not an iPad: the iPad3,1 row has scale 1 and expects
    // false. The iPhone3,1 row expects true despite scale 2.
    const Case cases[] = {
        {"retina phone", DeviceClass::iPhone, 2, "iPhone5,1", true, false},
        {"phone without retina", DeviceClass::iPhone, 1, "iPhone2,1", true, true},
        {"iPhone 4", DeviceClass::iPhone, 2, "iPhone3,1", true, true},
        {"iPad", DeviceClass::iPad, 1, "iPad3,1", true, false},
        {"first iPad (no camera)", DeviceClass::iPad, 1, "iPad1,1", false, true},
        {"iPad 2", DeviceClass::iPad, 1, "iPad2,1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::DeviceProfile profile = platform::DeviceProfile::forClass(c.device);
        profile.screenScale = c.scale;
        profile.model = c.model;
        profile.cameraAvailable = c.camera;
        // isOlderDevice takes no argument, so the profile must be complete before the host is
        // built from it.
        rewards_test::RewardTestHost host(c.device, profile);
        EXPECT_EQ(isOlderDevice(), c.older);
    }
}

TEST(RewardChoice, Families) {
    for (int r = 0; r < kRewardCount; ++r) {
        SCOPED_TRACE(r);
        // Families overlap: reward 5 is both bubble and jippie, while 4 is balloon only.
        EXPECT_EQ(isBalloonReward(r), r <= 4);
        EXPECT_EQ(isBubbleReward(r), r == 5 || r == 6);
        EXPECT_EQ(isJippieReward(r), r <= 3 || r == 5);
        EXPECT_EQ(isMonsterJumpingReward(r), r == 7);
        EXPECT_EQ(isMonsterClappingReward(r), r == 8 || r == 9);
    }
    // Firework tags run from 1000 to 1004, both ends included.
    EXPECT_FALSE(isFirework(999));
    EXPECT_TRUE(isFirework(1000));
    EXPECT_TRUE(isFirework(1004));
    EXPECT_FALSE(isFirework(1005));
}

}  // namespace
