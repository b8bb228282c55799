#pragma once

#include <memory>
#include <mutex>

#include "game/gate/ChildLockDelegate.h"
#include "game/gate/ChildLockViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace jigsy {

// The rate-us button in the splash screen's bottom-left corner, once the game has been used
// for a while: on an iPad or a 4-inch phone, after 5 days and more than 11 starts, at most
// 7 times, and never again once the user went to the store page. It alternates its two
// pictures at 1.1 s, 8 s and 25 s; a tap opens the parental gate, and a right answer opens
// this app's store page. One shared instance; main thread only.
class ReviewButton : public ChildLockDelegate, public std::enable_shared_from_this<ReviewButton> {
public:
    // The one instance, made on the first call (creation is serialised by a lock).
    static std::shared_ptr<ReviewButton> sharedInstance();
    ~ReviewButton() override;
    ReviewButton(const ReviewButton&) = delete;
    ReviewButton& operator=(const ReviewButton&) = delete;

    // Whether the button may be shown now (device, counters, date of first use).
    static bool ratingConditionsHaveBeenMet();

    // Puts the button on the host view when the conditions hold, and counts the showing.
    void showInView(const std::shared_ptr<platform::View>& host);
    // One pass through the button's two pictures.
    void animateReviewButton();
    void buttonTapped();
    // Opens the gate over the host view, unless one is open.
    void initAndShowKidLock();
    void kidLockCorrectAnswer() override;
    void kidLockWrongAnswerOrCancel() override {}
    void didRemoveChildLock() override;
    // Remembers that the user went to rate the game and opens its store page.
    void goToAppstore();
    // Takes the button off its host view; its pending animations are cancelled.
    void removeFromView();

    // The button on screen, or null.
    std::shared_ptr<platform::Button> reviewButton() const { return reviewButton_.lock(); }
    const std::shared_ptr<ChildLockViewController>& childLock() const { return childLock_; }
    float deviceScaleFactor() const { return deviceScaleFactor_; }

    // This app's store page.
    static std::string storePage();

    static constexpr double kAnimationDelays[] = {1.1, 8.0, 25.0};
    static constexpr double kAnimationDuration = 2.0;
    static constexpr int kMostShowingsBefore = 6;
    static constexpr double kSecondsOfUseBeforeShowing = 432000;
    static constexpr int kStartsBeforeShowing = 11;

    // Tests only: forgets the shared instance, so the next call makes a fresh one.
    static void resetSharedInstanceForTesting();

private:
    ReviewButton();
    void cancelAnimations();

    std::weak_ptr<platform::Button> reviewButton_;
    float deviceScaleFactor_ = 1;
    std::weak_ptr<platform::View> sView_;
    std::shared_ptr<ChildLockViewController> childLock_;
    // The target of the pending animation calls, which are cancelled together.
    std::shared_ptr<int> animationToken_ = std::make_shared<int>(0);
};

}  // namespace jigsy
