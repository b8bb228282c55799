/*
 * Offers a button that leads to the game's store page, with the parental gate in between.
 * showInView checks the showing conditions, adds the button to the host view and schedules its
 * short animations. A tap stops those and opens the gate, and a right answer opens the page and
 * records it, which keeps the button from being offered again. The host and button are held
 * weakly, so the view tree decides how long they live.
 */
#include "game/gate/ReviewButton.h"

#include "game/promotion/PromoGlobals.h"
#include "game/promotion/StoreIdentifiers.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/UrlOpener.h"

namespace jigsy {

namespace {

std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ReviewButton>& instance() {
    static std::shared_ptr<ReviewButton> shared;
    return shared;
}

}  // namespace

std::shared_ptr<ReviewButton> ReviewButton::sharedInstance() {
    std::lock_guard lock(instanceLock());
    if (!instance()) instance().reset(new ReviewButton());
    return instance();
}

void ReviewButton::resetSharedInstanceForTesting() {
    // Declared outside the locked block, so that if this was the last reference the old object is
    // destroyed after the lock is released.
    std::shared_ptr<ReviewButton> old;
    {
        std::lock_guard lock(instanceLock());
        old.swap(instance());
    }
}

ReviewButton::ReviewButton() : deviceScaleFactor_(Globals::deviceScaleFactor()) {}

// Pending animation calls die with the token, so nothing is left to cancel.
ReviewButton::~ReviewButton() = default;

bool ReviewButton::ratingConditionsHaveBeenMet() {
    if (!Globals::isIpad() && !Globals::isIphone5()) return false;
    if (Utils::userHasLeftReview()) return false;
    // The count is taken before this showing, so the button can appear kMostShowingsBefore + 1
    // times in all.
    if (Utils::nrOfTimesReviewButtonShown() > kMostShowingsBefore) return false;
    if (platform::Clock::secondsSince1970() - Utils::dateOfFirstUse() < kSecondsOfUseBeforeShowing)
        return false;
    return Utils::nrOfTimesAppStarted() > kStartsBeforeShowing;
}

void ReviewButton::showInView(const std::shared_ptr<platform::View>& host) {
    sView_ = host;
    if (!host || !ratingConditionsHaveBeenMet()) return;
    const std::string language = PromoGlobals::getUserLanguage();
    platform::ImagePtr picture = Utils::load(res::rateUsImage(language, 0));
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setImage(picture, platform::ControlState::Normal);
    const float width = picture ? static_cast<float>(picture->width()) / deviceScaleFactor_ : 0;
    const float height = picture ? static_cast<float>(picture->height()) / deviceScaleFactor_ : 0;
    // Sits in the bottom left corner: a picture 100 pixels high at scale factor 2 is 50 points
    // high, so on a 320-point screen its top is at 270. Without a picture the button has no size.
    button->setFrame({0, static_cast<float>(Globals::screenHeight()) - height, width, height});
    // The callbacks hold this object weakly, so neither the button nor a pending animation keeps
    // it alive.
    std::weak_ptr<ReviewButton> weakSelf = weak_from_this();
    button->addTarget(
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->buttonTapped();
        },
        platform::ControlEventTouchUpInside);
    Utils::increaseNrOfTimesReviewButtonShown();
    host->addSubview(button);
    reviewButton_ = button;
    // Each delay schedules one play of the animation. They share animationToken_, so one cancel
    // drops all that are still waiting.
    for (double delay : kAnimationDelays) {
        platform::RunLoop::main().performAfterDelay(
            animationToken_,
            [weakSelf] {
                if (auto self = weakSelf.lock()) self->animateReviewButton();
            },
            delay);
    }
}

void ReviewButton::animateReviewButton() {
    auto button = reviewButton_.lock();
    if (!button) return;
    const std::string language = PromoGlobals::getUserLanguage();
    button->setAdjustsImageWhenHighlighted(false);
    const auto& pictures = button->imageView();
    pictures->setAnimationImages(
        {Utils::load(res::rateUsImage(language, 0)), Utils::load(res::rateUsImage(language, 1))});
    pictures->setAnimationDuration(kAnimationDuration);
    pictures->setAnimationRepeatCount(1);
    pictures->startAnimating();
}

void ReviewButton::cancelAnimations() {
    platform::RunLoop::main().cancelPerformRequests(animationToken_);
}

void ReviewButton::buttonTapped() {
    cancelAnimations();
    initAndShowKidLock();
}

void ReviewButton::initAndShowKidLock() {
    auto host = sView_.lock();
    // childLock_ stays set until didRemoveChildLock, so further taps do not stack a second gate on
    // the first.
    if (childLock_ || !host) return;
    childLock_ = std::make_shared<ChildLockViewController>(
        ChildLockViewController::nibNameForCurrentDevice());
    childLock_->setDelegate(this);
    host->addSubview(childLock_->view());
}

void ReviewButton::kidLockCorrectAnswer() {
    // With store links off, a right answer just closes the gate and records nothing, so the button
    // may be offered again.
    if (!PromoGlobals::storeLinksEnabled()) return;
    goToAppstore();
}

void ReviewButton::didRemoveChildLock() {
    childLock_.reset();
}

void ReviewButton::goToAppstore() {
    // Recorded on the way to the store page, whether or not a review gets written there.
    Utils::setUserHasLeftReview();
    platform::openURL(storePage());
}

std::string ReviewButton::storePage() {
    return storePageAddress(storeIdentifierFor(
        PromoGlobals::getAppId(), PromoGlobals::getUserLanguage(), Globals::deviceCode()));
}

void ReviewButton::removeFromView() {
    cancelAnimations();
    if (auto button = reviewButton_.lock()) button->removeFromSuperview();
}

}  // namespace jigsy
