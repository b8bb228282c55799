// The jumping monster with its firework, and the clapping monsters with their stars, on
// the reward clock.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "RewardTestHost.h"
#include "game/rewards/Firework.h"
#include "game/rewards/RewardFireworks.h"

namespace {

using jigsy::Firework;
using platform::DeviceClass;
using rewards_test::RewardTestHost;

using rewards_test::kEps;
using rewards_test::kTick;

platform::Point step(platform::Point from, float angle, float speed) {
    const double r = angle / 180.0 * std::numbers::pi;
    return {from.x + static_cast<float>(std::cos(r)) * speed,
            from.y - static_cast<float>(std::sin(r)) * speed};
}

// On the 480-point phone the first flight leaves (0, 320) at 28 degrees and 31 points a
// tick; the second leaves (480, 320), mirrored, at 152 degrees. Each flight bursts at the
// seventh picture and holds each burst picture for 14 ticks; after four flights the rocket
// stays out of the view.
TEST(Firework, FourFlightsFromAlternatingCorners) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(7);
    auto& rockets = host.reward->fireworks();
    ASSERT_EQ(rockets.fireworks().size(), 1u);
    const std::shared_ptr<Firework> rocket = rockets.fireworks()[0];
    EXPECT_EQ(rocket->imageTag(), 1000);
    EXPECT_EQ(rocket->state(), Firework::kStateFromBottomLeft);
    EXPECT_EQ(rocket->animationArray().size(), 10u);
    EXPECT_FLOAT_EQ(rocket->rotation(), 10);

    const double start = t0 + 1.0;
    host.runUntil(start + kEps);  // the launch waits for the next run-loop pass
    ASSERT_TRUE(rocket->superview());
    EXPECT_TRUE(rocket->shouldAnimate());
    EXPECT_EQ(rocket->center(), (platform::Point{0, 320}));
    // The monster stays in front of the rocket.
    const auto& subs = host.view->subviews();
    EXPECT_EQ(subs.back().get(), host.reward->rewardMainCharacter().get());

    int flights = 1, firstRelaunchTick = 0;
    std::vector<int> burstSteps;  // ticks of the first flight that showed a burst picture
    platform::Point before = rocket->center();
    for (int tick = 1; tick <= 600; ++tick) {
        const int stateBefore = rocket->state();
        const bool wasFlying = rocket->shouldAnimate();
        host.runUntil(start + tick * kTick + kEps);
        if (wasFlying && rocket->state() != stateBefore) {
            if (++flights == 2) firstRelaunchTick = tick;
            SCOPED_TRACE(flights);
            // Relaunched from the other corner and moved one step on the same tick.
            const bool fromRight = rocket->state() == Firework::kStateFromBottomRight;
            const platform::Point corner{fromRight ? 480.0f : 0.0f, 320};
            const platform::Point expected = step(corner, fromRight ? 152 : 28, 31);
            EXPECT_NEAR(rocket->center().x, expected.x, 1e-3);
            EXPECT_NEAR(rocket->center().y, expected.y, 1e-3);
            EXPECT_FLOAT_EQ(rocket->scaleX(), fromRight ? -1 : 1);
            EXPECT_FLOAT_EQ(rocket->speed(), 31);
            EXPECT_FLOAT_EQ(rocket->angle(), fromRight ? 152 : 28);
            EXPECT_TRUE(rocket->superview());
        } else if (flights == 1 && rocket->speed() > 0) {
            const platform::Point expected = step(before, 28, 31);
            EXPECT_NEAR(rocket->center().x, expected.x, 1e-3) << tick;
            EXPECT_NEAR(rocket->center().y, expected.y, 1e-3) << tick;
        } else if (flights == 1) {
            // Bursting where it stopped, one picture every 14 ticks.
            EXPECT_EQ(rocket->center(), before);
            EXPECT_EQ(rocket->spriteInterval(), 14);
            if (rocket->didUpdateSprite()) burstSteps.push_back(tick);
        }
        before = rocket->center();
    }
    ASSERT_EQ(burstSteps.size(), 2u);  // positions 7 and 8; position 9 ends the flight
    EXPECT_EQ(firstRelaunchTick - burstSteps[1], 14);
    EXPECT_EQ(rocket->animationArray().size(), 10u);
    EXPECT_EQ(flights, 4);
    EXPECT_EQ(rockets.fireworkReuseRocketCounter(), 4);
    EXPECT_FALSE(rocket->superview());
    EXPECT_FALSE(rocket->shouldAnimate());
}

TEST(Firework, FlightValuesPerScreen) {
    using jigsy::rewards::RewardScreen;
    const auto phone = jigsy::fireworkFlight(RewardScreen::Phone);
    const auto wide = jigsy::fireworkFlight(RewardScreen::Phone568);
    const auto pad = jigsy::fireworkFlight(RewardScreen::Tablet);
    EXPECT_FLOAT_EQ(phone.speed, 31);
    EXPECT_FLOAT_EQ(wide.speed, 33.7f);
    EXPECT_FLOAT_EQ(wide.angleFromLeft, 26);
    EXPECT_FLOAT_EQ(wide.angleFromRight, 154);
    EXPECT_FLOAT_EQ(pad.speed, 66);
    EXPECT_FLOAT_EQ(pad.angleFromLeft, 33);
    EXPECT_FLOAT_EQ(pad.angleFromRight, 147);
}

// The jumping monster shows its last picture on the 183rd tick of its run and the reward
// ends 0.6 s later, the rocket turned invisible at once; the clapping monsters end 0.4 s
// after their 163rd (heavy) or 141st (normal) tick.
TEST(Monsters, LastPictureTickAndEnd) {
    struct Case {
        DeviceClass device;
        int reward;
        double startDelay;
        int lastTick;
        double endDelay;
        platform::Point centre;
    };
    const Case cases[] = {
        {DeviceClass::iPhone, 7, 1.0, 183, 0.6, {240, 160}},
        {DeviceClass::iPad, 7, 1.0, 183, 0.6, {512, 384}},
        {DeviceClass::iPhone, 8, 0.7, 163, 0.4, {244, 160}},
        {DeviceClass::iPhone5, 9, 0.7, 141, 0.4, {288, 160}},
        {DeviceClass::iPad, 9, 0.7, 141, 0.4, {520, 384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rewards_test::deviceName(c.device)) + " reward " +
                     std::to_string(c.reward));
        RewardTestHost host(c.device);
        const double t0 = host.prepareAndStart(c.reward);
        const auto monster = host.reward->rewardMainCharacter();
        ASSERT_TRUE(monster);
        EXPECT_EQ(monster->center(), c.centre);
        EXPECT_FALSE(monster->superview());
        EXPECT_FLOAT_EQ(monster->alpha(), 0);
        const double start = t0 + c.startDelay;
        host.runUntil(start + kEps);
        EXPECT_TRUE(host.shows(monster.get()));
        EXPECT_FLOAT_EQ(monster->alpha(), 1);  // fading in over 0.4 s
        host.runUntil(start + (c.lastTick - 1) * kTick + kEps);
        EXPECT_TRUE(monster->shouldAnimate());
        host.runUntil(start + c.lastTick * kTick + kEps);
        EXPECT_FALSE(monster->shouldAnimate());
        EXPECT_EQ(monster->image(), monster->animationArray().back());
        if (c.reward == 7) {
            EXPECT_FLOAT_EQ(host.reward->fireworks().fireworks()[0]->alpha(), 0);
        }
        host.runUntil(start + c.lastTick * kTick + c.endDelay - 2 * kEps);
        EXPECT_TRUE(host.removals.empty());
        host.runUntil(start + c.lastTick * kTick + c.endDelay + 2 * kEps);
        EXPECT_EQ(host.removals.size(), 1u);
    }
}

// Rewards 8 and 9 bring in the star circle, the blinking stars and the monster, in that
// order from the bottom, the stars and circle fading in over 1 s; the stars blink every 14
// ticks and go on after the monster has stopped.
TEST(Monsters, ClappingRewardsStarsAndCircle) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(9);
    const auto circle = host.reward->rewardBackgroundCircle();
    const auto stars = host.reward->rewardBackgroundBlink();
    const auto monster = host.reward->rewardMainCharacter();
    ASSERT_TRUE(circle && stars && monster);
    EXPECT_EQ(monster->animationArray().size(), 15u);
    EXPECT_EQ(monster->spriteInterval(), 10);
    EXPECT_EQ(stars->animationArray().size(), 8u);
    EXPECT_TRUE(stars->shouldAnimate());
    EXPECT_EQ(circle->center(), (platform::Point{240, 160}));
    host.runUntil(t0 + 0.7 + kEps);
    const auto& subs = host.view->subviews();
    ASSERT_EQ(subs.size(), 4u);  // shade, circle, stars, monster
    EXPECT_EQ(subs[1].get(), circle.get());
    EXPECT_EQ(subs[2].get(), stars.get());
    EXPECT_EQ(subs[3].get(), monster.get());
    EXPECT_TRUE(circle->isAnimatingAt(t0 + 0.7 + 0.9));
    EXPECT_FALSE(circle->isAnimatingAt(t0 + 0.7 + 1.01));
    EXPECT_TRUE(monster->isAnimatingAt(t0 + 0.7 + 0.3));
    EXPECT_FALSE(monster->isAnimatingAt(t0 + 0.7 + 0.41));
    // Touching the monster does nothing: it takes no touches.
    EXPECT_FALSE(monster->isUserInteractionEnabled());

    host.runUntil(t0 + 0.7 + 15 * kTick + kEps);
    EXPECT_EQ(stars->currentSpriteIdx(), 2);  // pictures on ticks 1 and 15
    host.runUntil(t0 + 0.7 + 300 * kTick + kEps);
    EXPECT_FALSE(monster->shouldAnimate());
    EXPECT_TRUE(stars->shouldAnimate());
    EXPECT_EQ(host.removals.size(), 1u);
}

// Leaving the board stops the clock and lets go of every picture list.
TEST(Monsters, LeavingStopsTheClockAndReleasesTheFrames) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(8);
    host.runUntil(t0 + 2);
    ASSERT_TRUE(host.reward->isClockRunning());
    host.reward->invalidateTimer();
    host.reward->releaseFrames();
    EXPECT_FALSE(host.reward->isClockRunning());
    EXPECT_TRUE(host.reward->rewardMainCharacter()->animationArray().empty());
    EXPECT_TRUE(host.reward->rewardBackgroundBlink()->animationArray().empty());
    const int ticks = host.reward->rewardMainCharacter()->frameCounter();
    host.runFor(10);
    EXPECT_EQ(host.reward->rewardMainCharacter()->frameCounter(), ticks);
    EXPECT_TRUE(host.removals.empty());
}

}  // namespace
