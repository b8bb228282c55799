// Balloons and bubbles: hit areas, sway, lift, popping, bursts, voices and the hand-back of
// the piece sounds, ticked directly or on the reward clock.

#include <gtest/gtest.h>

#include <cmath>

#include "RewardTestHost.h"
#include "game/rewards/Bubble.h"
#include "game/rewards/BubbleLayouts.h"
#include "game/rewards/RewardNames.h"

namespace {

using jigsy::Bubble;
using jigsy::BubblePtr;
using platform::DeviceClass;
using rewards_test::RewardTestHost;

using rewards_test::kEps;
using rewards_test::kTick;

// Only the upper part of a balloon takes touches: not the lower 36 % of a swaying plain
// balloon, not the string of a kind-1 balloon; bubbles and kind 0 take their full height.
TEST(Balloons, HitAreas) {
    RewardTestHost host(DeviceClass::iPhone);
    struct Case {
        int kind;
        float lowestHit;  // the lowest y, of a 200-point-high sprite, that still counts
    };
    const Case cases[] = {{18, 128}, {6, 128}, {1, 150},  {3, 150}, {4, 160},
                          {0, 199},  {7, 199}, {20, 199}, {25, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BubblePtr b = host.reward->balloonsAndBubbles().createBubbleOrBalloon(c.kind, 2, 1, 10, 5,
                                                                              2, {100, 400});
        b->setFrame({0, 0, 100, 200});
        EXPECT_TRUE(b->pointInside({50, 1}));
        EXPECT_TRUE(b->pointInside({50, c.lowestHit}));
        if (c.lowestHit < 199) {
            EXPECT_FALSE(b->pointInside({50, c.lowestHit + 1}));
        }
        EXPECT_FALSE(b->pointInside({101, 10}));  // beside it
        EXPECT_EQ(b->isNormalBalloon(), c.kind == 18 || c.kind == 6);
    }
}

// The pictures of each kind, as a built sprite carries them.
TEST(Balloons, KindsCarryTheirPictures) {
    RewardTestHost host(DeviceClass::iPhone);
    auto& crowd = host.reward->balloonsAndBubbles();
    BubblePtr figure = crowd.createBubbleOrBalloon(1, 2, 0, 10, 5, 2, {100, 400});
    EXPECT_EQ(figure->imageTag(), 101);
    EXPECT_EQ(figure->tag(), 101);
    EXPECT_EQ(figure->spriteInterval(), 14);
    EXPECT_EQ(figure->animationArray().size(), 6u);
    EXPECT_EQ(figure->fallingDownArray().size(), 6u);
    ASSERT_TRUE(figure->smashView());
    EXPECT_EQ(figure->smashView()->imageTag(), 101);
    EXPECT_EQ(figure->smashView()->animationArray().size(), 3u);
    EXPECT_TRUE(figure->smashView()->doAnimationOnlyOnce());
    EXPECT_EQ(figure->smashView()->spriteInterval(), 4);
    EXPECT_EQ(figure->state(), Bubble::kStateNew);
    EXPECT_FLOAT_EQ(figure->angle(), 90);
    EXPECT_TRUE(figure->isUserInteractionEnabled());

    BubblePtr calm = crowd.createBubbleOrBalloon(8, 2, 1, 0, 5, 2, {100, 400});
    EXPECT_EQ(calm->imageTag(), 102);
    EXPECT_EQ(calm->spriteInterval(), 18);  // wind 0 sways at 18
    EXPECT_EQ(calm->animationArray().size(), 2u);
    EXPECT_TRUE(calm->fallingDownArray().empty());
    EXPECT_FALSE(calm->highlightedImage());  // "noimage": popped, it shows nothing
    BubblePtr windy = crowd.createBubbleOrBalloon(8, 2, 1, 12, 5, 2, {100, 400});
    EXPECT_EQ(windy->spriteInterval(), 12);
    BubblePtr still = crowd.createBubbleOrBalloon(9, 2, 1, 12, 5, 2, {100, 400});
    EXPECT_TRUE(still->animationArray().empty());
    EXPECT_TRUE(crowd.createBubbleSplashImages(3).empty());
    EXPECT_EQ(crowd.createBubbleSplashImages(2).size(), 3u);
}

// A balloon with wind 0 leans up-left for its whole flight; one with wind 25 turns every
// 25 ticks.
TEST(Balloons, WindZeroKeepsLeaningWindTwentyFiveTurnsEvery25Ticks) {
    RewardTestHost host(DeviceClass::iPhone);
    host.reward->initSelectedReward(0);
    auto& crowd = host.reward->balloonsAndBubbles();
    const BubblePtr windy = crowd.bubbles()[0];  // wind 25, wind angle 7
    const BubblePtr calm = crowd.bubbles()[1];   // wind 0, wind angle 5
    ASSERT_EQ(windy->windCoeff(), 25);
    ASSERT_EQ(calm->windCoeff(), 0);
    for (int tick = 1; tick <= 120; ++tick) {
        crowd.doBalloonsOnTimer();
        SCOPED_TRACE(tick);
        EXPECT_EQ(calm->state(), Bubble::kStateSwayLeft);
        EXPECT_FLOAT_EQ(calm->angle(), 95);
        const bool left = ((tick - 1) / 25) % 2 == 0;
        EXPECT_EQ(windy->state(), left ? Bubble::kStateSwayLeft : Bubble::kStateSwayRight);
        EXPECT_FLOAT_EQ(windy->angle(), left ? 97 : 83);
    }
}

// On a phone a rising balloon gains 0.05 points per tick once a second in the lower half
// of the screen and 0.1 in the upper half; the iPad 0.16 and 0.33.
TEST(Balloons, LiftInTheLowerAndUpperHalf) {
    struct Case {
        DeviceClass device;
        float y;
        double lift;
    };
    const Case cases[] = {{DeviceClass::iPhone, 300, 0.05},
                          {DeviceClass::iPhone, 160, 0.10},
                          {DeviceClass::iPhone, 161, 0.05},
                          {DeviceClass::iPad, 384, 0.33},
                          {DeviceClass::iPad, 700, 0.16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rewards_test::deviceName(c.device)) + " y " + std::to_string(c.y));
        RewardTestHost host(c.device);
        host.reward->initSelectedReward(0);
        auto& crowd = host.reward->balloonsAndBubbles();
        const BubblePtr b = crowd.bubbles()[1];
        b->setCenter({200, c.y});
        const float speed = b->speed();
        crowd.doBalloonsOnTimer();  // the first tick lifts
        EXPECT_NEAR(b->speed(), speed + c.lift, 1e-5);
        const float lifted = b->speed();
        for (int tick = 2; tick <= 30; ++tick)
            crowd.doBalloonsOnTimer();
        EXPECT_FLOAT_EQ(b->speed(), lifted);
        crowd.doBalloonsOnTimer();  // tick 31
        EXPECT_GT(b->speed(), lifted);
    }
}

// A balloon stops counting once it has risen out of the top of the screen.
TEST(Balloons, GoneAboveTheTop) {
    RewardTestHost host(DeviceClass::iPhone);
    host.reward->initSelectedReward(0);
    auto& crowd = host.reward->balloonsAndBubbles();
    for (const BubblePtr& b : crowd.bubbles()) {
        b->setShouldAnimate(true);
        b->setFrame({0, 0, 60, 90});
        b->setCenter({100, -41});  // -41 + 60 / 1.5 < 0 once it has moved up
    }
    crowd.doBalloonsOnTimer();
    for (const BubblePtr& b : crowd.bubbles())
        EXPECT_FALSE(b->shouldAnimate());
    EXPECT_TRUE(host.piecesSoundsEnabledAt);
}

// Popping every balloon at once enables the piece sounds on the next tick; the reward
// still ends only after its running time. A popped balloon's figure falls faster and
// faster with its voice; the pop and the voice start on the audio thread.
TEST(Balloons, PoppingEverythingEnablesThePieceSoundsOnTheNextTick) {
    RewardTestHost host(DeviceClass::iPhone);
    const double t0 = host.prepareAndStart(0);
    const double start = t0 + 1.3;
    host.runUntil(start + 10 * kTick + kEps);
    EXPECT_FALSE(host.piecesSoundsEnabledAt);
    auto& crowd = host.reward->balloonsAndBubbles();
    const double popped = platform::Clock::now();
    for (const BubblePtr& b : crowd.bubbles())
        host.reward->getImageTag(b->imageTag());
    host.runUntil(popped + kTick + kEps);
    ASSERT_TRUE(host.piecesSoundsEnabledAt);
    EXPECT_LE(*host.piecesSoundsEnabledAt - popped, kTick + kEps);
    EXPECT_TRUE(host.removals.empty());

    EXPECT_EQ(host.soundsNamed(jigsy::rewards::kBubblePop).size(), 8u);
    for (const auto& s : host.soundsNamed(jigsy::rewards::kBubblePop)) {
        EXPECT_EQ(s.how, "thread");
        EXPECT_NEAR(s.t, popped, kEps);
    }
    // Reward 0: kind 0 laughs like a chipmunk, kind 2 laughs at its success, 0.2 s later.
    host.runUntil(popped + 0.25);
    const auto chipmunk = host.soundsNamed(jigsy::rewards::kChipmunkLaughing);
    ASSERT_EQ(chipmunk.size(), 1u);
    EXPECT_NEAR(chipmunk[0].t, popped + 0.2, kEps);
    EXPECT_EQ(chipmunk[0].how, "thread");
    EXPECT_EQ(host.soundsNamed(jigsy::rewards::kSuccessLaughter).size(), 1u);

    const BubblePtr figure = crowd.bubbles()[1];  // kind 0
    EXPECT_EQ(figure->state(), Bubble::kStateFalling);
    EXPECT_FLOAT_EQ(figure->angle(), 270);
    EXPECT_FALSE(figure->isUserInteractionEnabled());
    EXPECT_EQ(figure->spriteInterval(), 7);
    EXPECT_EQ(figure->animationArray().size(), 6u);
    const float speed = figure->speed();
    const float y = figure->center().y;
    host.runFor(kTick);
    EXPECT_NEAR(figure->speed(), speed + 0.02, 1e-5);
    EXPECT_GT(figure->center().y, y);  // falling
    // The burst sits 53 points above the figure balloon's centre on a phone.
    ASSERT_TRUE(host.shows(figure->smashView().get()));

    host.runUntil(start + 9.5 - kEps);
    EXPECT_TRUE(host.removals.empty());
    host.runUntil(start + 9.5 + kEps);
    ASSERT_EQ(host.removals.size(), 1u);
}

// A burst plays once, three pictures six ticks apart, then disappears.
TEST(Balloons, BurstPlaysOnceThenDisappears) {
    RewardTestHost host(DeviceClass::iPad);
    host.reward->initSelectedReward(0);
    auto& crowd = host.reward->balloonsAndBubbles();
    const BubblePtr figure = crowd.bubbles()[1];  // kind 0
    const platform::Point c = figure->center();
    host.reward->getImageTag(figure->imageTag());
    const auto& smash = figure->smashView();
    EXPECT_TRUE(smash->shouldAnimate());
    EXPECT_EQ(smash->spriteInterval(), 6);
    EXPECT_FLOAT_EQ(smash->center().y, c.y - 140);  // iPad: 140 above the centre
    for (int tick = 1; tick <= 12; ++tick)
        crowd.doBalloonsOnTimer();
    EXPECT_TRUE(smash->shouldAnimate());
    EXPECT_FLOAT_EQ(smash->alpha(), 1);
    crowd.doBalloonsOnTimer();  // tick 13 shows the third picture and ends the run
    EXPECT_FALSE(smash->shouldAnimate());
    EXPECT_FLOAT_EQ(smash->alpha(), 0);
}

// Bubbles rise straight for 20 ticks, then sway; a plain one popped vanishes; a figure
// spins away from the middle, exactly the middle counting as the left half, with the spin
// sounds alternating from "bubble_spin_2.mp3".
TEST(Bubbles, RiseStraightThenSway) {
    RewardTestHost host(DeviceClass::iPhone);
    host.reward->initSelectedReward(5);
    auto& crowd = host.reward->balloonsAndBubbles();
    ASSERT_EQ(crowd.bubbles().size(), 17u);
    const BubblePtr b = crowd.bubbles()[0];  // wind 10, wind angle 17
    for (int tick = 1; tick <= 20; ++tick) {
        crowd.doBubblesOnTimer();
        EXPECT_FLOAT_EQ(b->angle(), 90) << tick;
    }
    crowd.doBubblesOnTimer();
    EXPECT_EQ(b->state(), Bubble::kStateSwayLeft);
    EXPECT_FLOAT_EQ(b->angle(), 107);
    for (int tick = 22; tick <= 31; ++tick)
        crowd.doBubblesOnTimer();
    EXPECT_EQ(b->state(), Bubble::kStateSwayRight);
    EXPECT_FLOAT_EQ(b->angle(), 73);
}

TEST(Bubbles, PoppingPlainAndFigureBubbles) {
    RewardTestHost host(DeviceClass::iPhone);
    host.reward->initSelectedReward(5);
    auto& crowd = host.reward->balloonsAndBubbles();
    const BubblePtr plain = crowd.bubbles()[0];   // kind 20
    const BubblePtr first = crowd.bubbles()[2];   // kind 26
    const BubblePtr second = crowd.bubbles()[5];  // kind 25
    host.reward->getImageTag(plain->imageTag());
    EXPECT_TRUE(plain->isHidden());
    EXPECT_FALSE(plain->isUserInteractionEnabled());
    EXPECT_EQ(plain->state(), Bubble::kStateNew);

    first->setCenter({240, 300});  // exactly half the screen's width
    second->setCenter({241, 300});
    const float speed = first->speed();
    const double popped = platform::Clock::now();
    host.reward->getImageTag(first->imageTag());
    host.reward->getImageTag(second->imageTag());
    EXPECT_EQ(first->state(), Bubble::kStateSpinRight);
    EXPECT_EQ(second->state(), Bubble::kStateSpinLeft);
    EXPECT_NEAR(first->speed(), speed + 3, 1e-5);  // 6 / deviceScaleFactor
    EXPECT_TRUE(first->isUserInteractionEnabled());
    EXPECT_FLOAT_EQ(first->smashView()->center().y, 290);
    crowd.doBubblesOnTimer();
    EXPECT_FLOAT_EQ(first->angle(), 320);
    EXPECT_FLOAT_EQ(first->rotation(), 25);
    EXPECT_FLOAT_EQ(second->angle(), 220);
    EXPECT_GT(first->center().x, 240);
    EXPECT_GT(first->center().y, 300);  // down, to the right

    host.runUntil(popped + 0.1 - kEps);
    EXPECT_TRUE(host.soundsNamed(jigsy::rewards::kBubbleSpin2).empty());
    host.runUntil(popped + 0.1 + kEps);
    const auto spin2 = host.soundsNamed(jigsy::rewards::kBubbleSpin2);
    const auto spin1 = host.soundsNamed(jigsy::rewards::kBubbleSpin1);
    ASSERT_EQ(spin2.size(), 1u);
    ASSERT_EQ(spin1.size(), 1u);
    EXPECT_EQ(spin2[0].how, "thread");
    EXPECT_EQ(host.soundsNamed(jigsy::rewards::kBubblePop).size(), 3u);
    EXPECT_EQ(host.reward->balloonsAndBubbles().soundCounter(), 2);

    // A spinning figure that leaves the bottom of the screen is gone.
    const platform::Size size = first->bounds().size;  // the turned frame is larger
    first->setCenter({300, 320 + size.width + size.height + 1});
    crowd.doBubblesOnTimer();
    EXPECT_FALSE(first->shouldAnimate());
    EXPECT_FLOAT_EQ(first->alpha(), 0);
}

// The layouts: every one is built in full on every screen, below the bottom edge.
TEST(Layouts, EveryLayoutOnEveryScreenStartsBelowTheScreen) {
    using jigsy::rewards::RewardScreen;
    const int counts[] = {8, 8, 6, 6, 15, 17, 13};
    for (RewardScreen screen :
         {RewardScreen::Phone, RewardScreen::Phone568, RewardScreen::Tablet}) {
        const double height = screen == RewardScreen::Tablet ? 768 : 320;
        const double width = screen == RewardScreen::Tablet     ? 1024
                             : screen == RewardScreen::Phone568 ? 568
                                                                : 480;
        for (int reward = 0; reward <= 6; ++reward) {
            SCOPED_TRACE(reward);
            const auto layout = jigsy::rewards::bubbleLayout(reward, screen);
            ASSERT_EQ(layout.size(), static_cast<std::size_t>(counts[reward]));
            for (const auto& e : layout) {
                EXPECT_GT(e.startCenter.y, height);
                EXPECT_GT(e.startCenter.x, 0);
                EXPECT_LT(e.startCenter.x, width);
                EXPECT_TRUE(e.splashType == 0 || e.splashType == 1);
            }
        }
    }
    EXPECT_TRUE(jigsy::rewards::bubbleLayout(7, RewardScreen::Phone).empty());
    // Where the wider screens differ: the first bubbles of reward 5 move, and its last
    // one is a plain bubble on the wider phone and a figure on the iPad.
    const auto phone = jigsy::rewards::bubbleLayout(5, RewardScreen::Phone);
    const auto wide = jigsy::rewards::bubbleLayout(5, RewardScreen::Phone568);
    const auto pad = jigsy::rewards::bubbleLayout(5, RewardScreen::Tablet);
    EXPECT_EQ(wide[13].kind, phone[6].kind);
    EXPECT_EQ(wide[6].kind, phone[7].kind);
    EXPECT_EQ(wide[16].kind, 20);
    EXPECT_EQ(pad[16].kind, 23);
    EXPECT_EQ(pad[16].wind, 14);
    EXPECT_EQ(jigsy::rewards::bubbleLayout(0, RewardScreen::Tablet)[4].kind, 17);
    EXPECT_NEAR(jigsy::rewards::bubbleLayout(0, RewardScreen::Tablet)[2].startCenter.y, 842.6,
                1e-9);
}

}  // namespace
