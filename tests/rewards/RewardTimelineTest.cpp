// The reward's time line from the end of the last piece's sound, on the virtual clock,
// against the sounds of the event log.

#include <gtest/gtest.h>

#include "RewardTestHost.h"
#include "game/rewards/RewardChoice.h"

namespace {

using platform::DeviceClass;
using rewards_test::RewardTestHost;

using rewards_test::kEps;
using rewards_test::kTick;

// Reward 7 cheers with a heavy chord at 0.85 at once and plays its fanfare at 0.55 through
// the request player one second later, when its animation starts.
TEST(RewardTimeline, FireworkRewardsTwoSoundsOneSecondApart) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(7);
    host.runFor(2);
    const auto chord = host.soundsNamed("success_heavy_short.mp3");
    const auto fanfare = host.soundsNamed("success_fanfar_fireworks_real1.mp3");
    ASSERT_EQ(chord.size(), 1u);
    ASSERT_EQ(fanfare.size(), 1u);
    EXPECT_NEAR(chord[0].t, t0, kEps);
    EXPECT_NEAR(chord[0].volume, 0.85, 1e-6);
    EXPECT_EQ(chord[0].how, "oneshot");
    EXPECT_NEAR(fanfare[0].t, t0 + 1.0, kEps);
    EXPECT_NEAR(fanfare[0].volume, 0.55, 1e-6);
    EXPECT_EQ(fanfare[0].how, "request");
    EXPECT_TRUE(host.soundsNamed("reward_jippie.mp3").empty());
}

// A cheer reward: "reward_jippie.mp3" at once, the shade from 0.4 s, the animation (its
// sprites in the view, the clock, the music) from 1.3 s.
TEST(RewardTimeline, CheerRewardShadesAt0_4AndStartsAt1_3) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(0);
    const auto& bubbles = host.reward->balloonsAndBubbles().bubbles();
    ASSERT_EQ(bubbles.size(), 8u);
    ASSERT_EQ(host.soundsNamed("reward_jippie.mp3").size(), 1u);
    EXPECT_NEAR(host.soundsNamed("reward_jippie.mp3")[0].t, t0, kEps);

    host.runUntil(t0 + 0.4 - kEps);
    EXPECT_FALSE(host.reward->rewardShadeView());
    host.runUntil(t0 + 0.4 + kEps);
    ASSERT_TRUE(host.reward->rewardShadeView());
    EXPECT_TRUE(host.shows(host.reward->rewardShadeView().get()));
    EXPECT_FLOAT_EQ(host.reward->rewardShadeView()->alpha(), 0.7f);  // balloons: 0.7
    EXPECT_FLOAT_EQ(host.reward->rewardShadeView()->frame().size.width, 480);

    host.runUntil(t0 + 1.3 - kEps);
    EXPECT_FALSE(host.reward->isClockRunning());
    EXPECT_FALSE(host.shows(bubbles[0].get()));
    host.runUntil(t0 + 1.3 + kEps);
    EXPECT_TRUE(host.reward->isClockRunning());
    for (const auto& b : bubbles) {
        EXPECT_TRUE(host.shows(b.get()));
        EXPECT_TRUE(b->shouldAnimate());
    }
    // Later sprites lie above earlier ones, and all above the shade.
    const auto& subs = host.view->subviews();
    EXPECT_EQ(subs.front().get(), host.reward->rewardShadeView().get());
    EXPECT_EQ(subs.back().get(), bubbles.back().get());
    const auto music = host.soundsNamed("music_success_newsong.mp3");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NEAR(music[0].t, t0 + 1.3, kEps);
    EXPECT_EQ(music[0].how, "request");
    // Nothing has moved before the first tick.
    const float startY = bubbles[0]->center().y;
    host.runUntil(t0 + 1.3 + kTick + kEps);
    EXPECT_LT(bubbles[0]->center().y, startY);
}

// Rewards without a cheer start after 0.7 s with a shade of 0.65 (bubbles); the reward's
// music and running time follow its table on each screen.
TEST(RewardTimeline, MusicStartDelayAndRunningTimeOfEveryBalloonAndBubbleReward) {
    struct Case {
        DeviceClass device;
        int reward;
        const char* music;
        double delay, runningTime;
    };
    const Case cases[] = {
        {DeviceClass::iPhone, 1, "lyllaby.mp3", 1.3, 8.5},
        {DeviceClass::iPad, 1, "lyllaby.mp3", 1.3, 9.5},
        {DeviceClass::iPhone5, 2, "startSong_short.mp3", 1.3, 9.5},
        {DeviceClass::iPad, 3, "music_success_newsong.mp3", 1.3, 10},
        {DeviceClass::iPhone, 4, "success_heavy_long.mp3", 0.7, 7.7},
        {DeviceClass::iPhone5, 5, "startSong_ultrashort.mp3", 1.3, 7.7},
        {DeviceClass::iPad, 5, "startSong_shorter.mp3", 1.3, 8.2},
        {DeviceClass::iPhone, 6, "success_heavy_long.mp3", 0.7, 8},
        {DeviceClass::iPad, 6, "success_heavy_long.mp3", 0.7, 8.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rewards_test::deviceName(c.device)) + " reward " +
                     std::to_string(c.reward));
        RewardTestHost host(c.device);
        const double t0 = host.prepareAndStart(c.reward);
        host.runFor(c.delay + c.runningTime + 0.5);
        const auto music = host.soundsNamed(c.music);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_NEAR(music[0].t, t0 + c.delay, kEps);
        EXPECT_EQ(host.soundsNamed("reward_jippie.mp3").size(), c.delay > 1 ? 1u : 0u);
        ASSERT_EQ(host.removals.size(), 1u);
        EXPECT_NEAR(host.removals[0], t0 + c.delay + c.runningTime, kEps);
        ASSERT_TRUE(host.reward->rewardShadeView());
        EXPECT_FLOAT_EQ(host.reward->rewardShadeView()->alpha(), c.reward <= 4 ? 0.7f : 0.65f);
    }
}

// A reward number outside the table prepares and shows nothing, and never ends by itself.
TEST(RewardTimeline, UnknownRewardPreparesNothing) {
    RewardTestHost host(DeviceClass::iPhone);
    host.prepareAndStart(12);
    host.runFor(15);
    EXPECT_TRUE(host.reward->balloonsAndBubbles().bubbles().empty());
    EXPECT_FALSE(host.reward->rewardMainCharacter());
    EXPECT_TRUE(host.reward->fireworks().fireworks().empty());
    EXPECT_TRUE(host.removals.empty());
}

}  // namespace
