/*
 * Drives the review button on a simulated screen: a usage history is written into the user
 * defaults, the shared button is asked to show itself, and the view tree, the stored counters and
 * the opened pages are then read back. The history has to be in place before the showing, because
 * the stored values decide whether the button appears. A tap leads to the parental gate, so the
 * tests of a tap go on through childLock() and type an answer there. The button is a shared
 * instance, so it is reset around each test to keep one test's button from reaching the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GateHarness.h"
#include "game/gate/ReviewButton.h"
#include "game/promotion/PromoGlobals.h"
#include "game/shell/Utils.h"
#include "platform/core/Clock.h"
#include "platform/store/UserDefaults.h"

namespace jigsy::test {
namespace {

using platform::DeviceClass;

constexpr double kDay = 86400;

// A game with a usage history, on one device.
class ReviewButtonTest : public ::testing::Test {
protected:
    // The harness is a member and so is already built when this body runs. The store host has to
    // be set before a gate is answered, since the page that opens is checked for it.
    explicit ReviewButtonTest(DeviceClass device = DeviceClass::iPad) : harness(device) {
        PromoGlobals::setStoreHost("store.test");
        ReviewButton::resetSharedInstanceForTesting();
    }
    // This body runs before the harness member is destroyed, so the shared instance is reset while
    // the screen its button was put on still exists.
    ~ReviewButtonTest() override { ReviewButton::resetSharedInstanceForTesting(); }

    // `starts` starts so far, the first `days` ago, the button shown `shown` times.
    static void history(int starts, double days, int shown = 0) {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(starts, Utils::kNrOfTimesAppStartedKey);
        // The first use is stored relative to the clock's present time: 5.01 days puts it 5.01 *
        // 86400 = 432864 seconds back.
        defaults.setDouble(platform::Clock::secondsSince1970() - days * kDay,
                           Utils::kDateOfFirstUseKey);
        // A review already left keeps the button hidden, so a history starts without one. A test
        // that wants the flag set must set it after calling history().
        defaults.setBool(false, Utils::kUserHasLeftReviewKey);
        defaults.setInteger(shown, Utils::kNrOfTimesReviewButtonShownKey);
    }

    // The button the showing put on the screen, or null.
    std::shared_ptr<platform::Button> show() {
        ReviewButton::sharedInstance()->showInView(harness.screen());
        auto button = ReviewButton::sharedInstance()->reviewButton();
        // Having a button is not enough to count as shown: it must also sit directly on this
        // harness's screen. That way a button that was taken off the screen is reported as null.
        return button && button->superview() == harness.screen().get() ? button : nullptr;
    }

    // Opens the gate from the button and types `digits`; lets the gate finish.
    void answerGate(platform::Button& button, bool right) {
        // The ASSERT below leaves only this helper. If no gate opens, the failure is recorded and
        // the calling test goes on with its own checks.
        harness.tapView(button);
        auto gate = ReviewButton::sharedInstance()->childLock();
        ASSERT_NE(gate, nullptr);
        const int answer = gate->currentQuestion().answer();
        // The wrong answer is 99, or 98 when 99 happens to be right. For an answer of 42 the wrong
        // digits typed are 99.
        harness.type(*gate, std::to_string(right ? answer : (answer == 99 ? 98 : 99)));
        // The gate does not act at the moment of the last digit, so the clock has to run on before
        // its outcome can be checked.
        harness.runFor(2);
    }

    ScreenHarness harness;
};

// Twelve starts and 5.01 days are only just enough, so this covers the lower edge of the
// conditions as well as the button's place.
TEST_F(ReviewButtonTest, TwelfthStartFiveDaysOnIsShownInTheBottomLeftCornerAndCounted) {
    history(12, 5.01);
    auto button = show();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), harness.screen().get());
    const auto picture = button->image(platform::ControlState::Normal);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name(), "rate_us_eng_0.png");
    // On the iPad one picture pixel is one point, and the picture's lower edge lies on the bottom
    // of the 768-point screen. A picture 100 pixels high would start at y = 668.
    const platform::Rect frame = button->frame();
    EXPECT_EQ(frame,
              (platform::Rect{0, 768.0f - picture->height(), static_cast<float>(picture->width()),
                              static_cast<float>(picture->height())}));
    EXPECT_EQ(Utils::nrOfTimesReviewButtonShown(), 1);
}

TEST_F(ReviewButtonTest, NotShownUntilEveryConditionHolds) {
    struct Case {
        int starts;
        double days;
        int shown;
        bool expected;
    };
    // Each refused case fails a single condition: 11 starts, 4.99 days, or 7 earlier showings. The
    // fourth case is the edge that still passes, because after 6 showings one more is allowed.
    for (const Case& c :
         {Case{11, 30, 0, false}, Case{12, 4.99, 0, false}, Case{12, 5.01, 7, false},
          Case{12, 5.01, 6, true}, Case{40, 90, 0, true}}) {
        history(c.starts, c.days, c.shown);
        EXPECT_EQ(ReviewButton::ratingConditionsHaveBeenMet(), c.expected)
            << c.starts << " starts, " << c.days << " days, shown " << c.shown;
    }
}

// The count starts at 6, so the first show() is the seventh showing and raises it to 7. The second
// show() is refused and leaves the count at 7, which means that only real showings are counted.
TEST_F(ReviewButtonTest, TheEighthShowingDoesNotHappen) {
    history(12, 6, 6);
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(Utils::nrOfTimesReviewButtonShown(), 7);
    ReviewButton::sharedInstance()->removeFromView();
    EXPECT_EQ(show(), nullptr);
    EXPECT_EQ(Utils::nrOfTimesReviewButtonShown(), 7);
}

TEST_F(ReviewButtonTest, AnimatesAtOnePointOneEightAndTwentyFiveSeconds) {
    history(12, 6);
    auto button = show();
    ASSERT_NE(button, nullptr);
    const auto& pictures = *button->imageView();
    struct Moment {
        double at;
        bool animating;
    };
    double now = 0;
    // The moments lie close on either side of each change. The first animation starts between 1.05
    // and 1.15 seconds and ends between 3.05 and 3.15, so it runs for about two seconds; the later
    // ones start just before 8.05 and 25.05.
    for (const Moment& m : {Moment{1.05, false}, Moment{1.15, true}, Moment{3.05, true},
                            Moment{3.15, false}, Moment{7.95, false}, Moment{8.05, true},
                            Moment{24.95, false}, Moment{25.05, true}, Moment{27.2, false}}) {
        // The table holds moments since the showing, while runFor() takes a span: going from 1.15
        // to 3.05 runs 1.9 seconds. The moments therefore have to be in ascending order.
        harness.runFor(m.at - now);
        now = m.at;
        EXPECT_EQ(pictures.isAnimating(), m.animating) << "at " << m.at;
    }
    ASSERT_EQ(pictures.animationImages().size(), 2u);
    EXPECT_EQ(pictures.animationImages()[1]->name(), "rate_us_eng_1.png");
    EXPECT_FALSE(button->adjustsImageWhenHighlighted());
}

TEST_F(ReviewButtonTest, RemovalBeforeTwentyFiveSecondsCancelsTheRest) {
    history(12, 6);
    auto button = show();
    ASSERT_NE(button, nullptr);
    // Five seconds is after the first animation has ended and before the second starts, so the
    // removal has two pending starts to cancel.
    harness.runFor(5);
    ReviewButton::sharedInstance()->removeFromView();
    EXPECT_EQ(button->superview(), nullptr);
    for (double at : {8.05, 25.05}) {
        // Here the moments are clock times. With the clock at 5 the first pass runs 3.05 seconds,
        // the second 17.
        harness.runFor(at - platform::Clock::now());
        EXPECT_FALSE(button->imageView()->isAnimating()) << "at " << at;
    }
}

TEST_F(ReviewButtonTest, ATapCancelsTheAnimationsAndOpensOneGate) {
    history(12, 6);
    auto button = show();
    ASSERT_NE(button, nullptr);
    harness.runFor(4);
    harness.tapView(*button);
    auto gate = ReviewButton::sharedInstance()->childLock();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->view()->superview(), harness.screen().get());
    // A second request while the gate is open changes nothing.
    ReviewButton::sharedInstance()->initAndShowKidLock();
    EXPECT_EQ(ReviewButton::sharedInstance()->childLock(), gate);
    // The tap came about 4 seconds after the showing, so this carries the clock past the start due
    // at 8 seconds, which the tap must have cancelled.
    harness.runFor(5);
    EXPECT_FALSE(button->imageView()->isAnimating());
}

TEST_F(ReviewButtonTest, ARightAnswerOpensTheStorePageAndHidesTheButtonForGood) {
    history(12, 6);
    auto button = show();
    ASSERT_NE(button, nullptr);
    answerGate(*button, true);
    ASSERT_EQ(harness.openedUrls.size(), 1u);
    EXPECT_EQ(harness.openedUrls[0], ReviewButton::storePage());
    // With a start position of 0, rfind() can match only at the very beginning, so a result of 0
    // means that the page starts with this prefix.
    EXPECT_EQ(harness.openedUrls[0].rfind("http://store.test/app/id", 0), 0u);
    EXPECT_TRUE(Utils::userHasLeftReview());
    EXPECT_EQ(ReviewButton::sharedInstance()->childLock(), nullptr);
    // The next start does not show it.
    ReviewButton::sharedInstance()->removeFromView();
    history(13, 7, 1);
    // history() has just cleared this flag, so it is set again. Thirteen starts, seven days and
    // one showing meet the other conditions, which leaves the flag as the reason for the refusal.
    platform::UserDefaults::standardUserDefaults().setBool(true, Utils::kUserHasLeftReviewKey);
    EXPECT_EQ(show(), nullptr);
}

TEST_F(ReviewButtonTest, AWrongAnswerKeepsTheButtonAndOpensNothing) {
    history(12, 6);
    auto button = show();
    ASSERT_NE(button, nullptr);
    answerGate(*button, false);
    EXPECT_TRUE(harness.openedUrls.empty());
    EXPECT_FALSE(Utils::userHasLeftReview());
    EXPECT_EQ(button->superview(), harness.screen().get());
    EXPECT_EQ(ReviewButton::sharedInstance()->childLock(), nullptr);
    // It still opens a new gate.
    harness.tapView(*button);
    EXPECT_NE(ReviewButton::sharedInstance()->childLock(), nullptr);
}

TEST(ReviewButtonDevices, OnlyIpadsAndWidePhones) {
    for (const auto& [device, expected] :
         std::vector<std::pair<DeviceClass, bool>>{{DeviceClass::iPad, true},
                                                   {DeviceClass::iPhone5, true},
                                                   {DeviceClass::iPhone, false}}) {
        // A harness is built for one device and lives for one pass of the loop. The shared button
        // is reset at both ends of the pass, the second time while this harness still exists.
        ScreenHarness harness(device);
        ReviewButton::resetSharedInstanceForTesting();
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        // Twenty starts and ten days are well past both thresholds, so the outcome depends on the
        // device.
        defaults.setInteger(20, Utils::kNrOfTimesAppStartedKey);
        defaults.setDouble(platform::Clock::secondsSince1970() - 10 * kDay,
                           Utils::kDateOfFirstUseKey);
        ReviewButton::sharedInstance()->showInView(harness.screen());
        auto button = ReviewButton::sharedInstance()->reviewButton();
        EXPECT_EQ(button != nullptr, expected);
        if (button && device == DeviceClass::iPhone5) {
            // Half the picture's pixels, in the bottom-left corner of the 320-point screen.
            const auto picture = button->image(platform::ControlState::Normal);
            EXPECT_FLOAT_EQ(button->frame().size.width, picture->width() / 2.0f);
            EXPECT_FLOAT_EQ(button->frame().maxY(), 320);
        }
        ReviewButton::resetSharedInstanceForTesting();
    }
}

}  // namespace
}  // namespace jigsy::test
