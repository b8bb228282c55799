/*
 * Places a promotion button on a host view and opens a popup from it, showing either one app's
 * splash picture or a list of apps in a phone or tablet layout. The layouts share one path:
 * beginPresentation prepares a placeholder and a detached panel, the layout fills the panel, and
 * presentPanel swaps the two in an animation. A tapped app first brings up the child lock, and its
 * correct answer leads to the store address. Closing goes through a delay, an animation and then
 * popupWindowClosed, which drops the views. Callbacks hold weak references, so the window has to
 * be owned by a shared_ptr.
 */
#include "game/promotion/VantoPopupWindow.h"

#include <algorithm>

#include "game/promotion/PromoGlobals.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Random.h"
#include "platform/net/UrlOpener.h"

namespace jigsy {

namespace {

// Device code 0 selects the tablet; initWithDevice gives other codes a phone window size.
constexpr int kTabletDevice = 0;

// Promotion button: icon pixels per point.
constexpr float kTabletButtonDivisor = 1.3f;
constexpr float kPhoneButtonDivisor = 2.2f;
constexpr float kPhoneTallIconButtonDivisor = 2.21f;
constexpr int kTallIconHeight = 190;

// Placeholders that stand on the backdrop until the panel takes their place.
constexpr float kPlaceholderOrigin = 10;
constexpr float kPlaceholderSize = 200;
constexpr float kTabletListPlaceholderSize = 500;

// New-app promotion.
constexpr float kSplashOffset = 5;
constexpr float kPhoneSplashCloseRight = 2, kPhoneSplashCloseDown = 7,
                kPhoneSplashCloseDivisor = 1.23f;
constexpr float kTabletSplashCloseRight = 19, kTabletSplashCloseDown = 8,
                kTabletSplashCloseDivisor = 1;

// Phone list.
constexpr float kPhoneListHeight = 320;
// addCloseButton subtracts the right offset, so a negative value moves the button further to the
// right.
constexpr float kPhoneCloseRight = -4, kPhoneCloseDown = 8, kPhoneCloseDivisor = 1.21f;
constexpr float kPhoneScrollTop = 76, kPhoneScrollHeight = 200;
constexpr float kPhoneTitleDivisor = 1.7f, kPhoneTitleCentreY = 55;
// Above this count the phone list scrolls sideways and the tablet list wraps into rows of three.
constexpr size_t kFewApps = 3;
constexpr float kPhoneScrollingAppWidth = 152;
constexpr float kPhoneScrollingDivisor = 2.8f;
constexpr float kPhoneScrollingLeft = 16, kPhoneScrollingGap = 16;
constexpr float kPhoneTwoAppsDivisor = 2.3f, kPhoneFewAppsDivisor = 2.7f;
constexpr float kPhoneIconTop = 50;

// Tablet list.
constexpr float kTabletBackgroundDivisor = 0.98f, kTabletBackgroundOffset = 7;
// A divisor below 1 enlarges: a background 980 pixels wide becomes 1000 points wide.
constexpr float kTabletCloseRight = 18, kTabletCloseDown = 8;
constexpr float kTabletWidth = 1024;
constexpr float kTabletScrollTop = 163, kTabletScrollInset = 190;
constexpr float kTabletManyScrollTop = 130, kTabletManyScrollInset = 160;
constexpr float kTabletTitleDivisor = 1.2f;
// Two full rows of three columns; a seventh app starts a third row and turns scrolling on.
constexpr size_t kTabletAppsWithoutScrolling = 6;
constexpr float kTabletManyContentHeight = 800, kTabletFewContentHeight = 600;
constexpr float kTabletManyTitleY = 70, kTabletFewTitleY = 100;
constexpr int kTabletColumns = 3, kTabletTwoAppsColumns = 2;
constexpr float kTabletManyDivisor = 1.4f, kTabletTwoAppsDivisor = 1.2f, kTabletFewDivisor = 1.3f;
constexpr float kTabletTopFewerThanSeven = 43, kTabletTopSevenOrMore = 20, kTabletTopFew = 100;
constexpr float kTabletRowHeight = 270;

// A missing picture counts as 0 by 0, so the layouts can go on with an empty view instead of
// reading through a null pointer.
platform::Size pixelSize(const platform::ImagePtr& image) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()), static_cast<float>(image->height())};
}

platform::Size divided(platform::Size size, float divisor) {
    return {size.width / divisor, size.height / divisor};
}

// The size has to be read before the picture is moved into the view, since the pointer is empty
// afterwards.
std::shared_ptr<platform::ImageView> imageViewSized(platform::ImagePtr image, float divisor) {
    const platform::Size size = divided(pixelSize(image), divisor);
    auto view = std::make_shared<platform::ImageView>(std::move(image));
    view->setFrame({{0, 0}, size});
    return view;
}

}  // namespace

VantoPopupWindow::VantoPopupWindow() = default;

VantoPopupWindow::~VantoPopupWindow() {
    // The delayed closing step dies with the token; the button goes with the window.
    if (button_) button_->removeFromSuperview();
    // The gate's delegate is this window: it must not outlive it on screen.
    if (childLock_) childLock_->setDelegate(nullptr);
}

void VantoPopupWindow::initWithDevice(int device, int orientation,
                                      AppInfoCollectionPtr appInfoCollection) {
    device_ = device;
    orientation_ = orientation;
    appInfoCollection_ = std::move(appInfoCollection);
    // Type 1 asks for the splash and 0 for the list; without a catalogue it is 0. show() may still
    // fall back from the splash to the list.
    popupType_ = appInfoCollection_ && appInfoCollection_->displayNewAppSplash() ? 1 : 0;
    if (device_ == kTabletDevice)
        windowSize_ = {1024, 768};
    else if (PromoGlobals::isIphone5())
        windowSize_ = {568, 320};
    else
        windowSize_ = {480, 320};
}

// --- Promotion button ---

void VantoPopupWindow::addButtonForView(const std::shared_ptr<platform::View>& host) {
    // The host is held weakly and stored before the checks, so show() can find it even if no
    // button gets made.
    sView_ = host;
    if (!host || !appInfoCollection_) return;
    const AppIdList rotation =
        appInfoCollection_->appIdsToRotateOnStartPage().value_or(AppIdList{});
    if (rotation.empty()) return;
    // The empty check above protects this remainder from a division by zero. With three ids, a
    // random value of 7 picks index 1.
    const int32_t appId = rotation[platform::Random::next() % rotation.size()];
    AppInfoPtr record = appInfoCollection_->appInfoFromId(appId);
    if (!record) return;
    // One button at a time, even when asked twice without a removal between.
    removeButton();
    button_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button_->setImage(record->appIcon(), platform::ControlState::Normal);
    const platform::Size icon = pixelSize(record->appIcon());
    float divisor = kTabletButtonDivisor;
    if (!isTablet())
        divisor =
            icon.height >= kTallIconHeight ? kPhoneTallIconButtonDivisor : kPhoneButtonDivisor;
    const platform::Size size = divided(icon, divisor);
    // Sits in the bottom right corner and reaches one point past the right edge: on a 480 point
    // window, an icon 88 pixels wide with divisor 2.2 is 40 points wide and starts at x 441.
    button_->setFrame({windowSize_.width - size.width + 1, windowSize_.height - size.height,
                       size.width, size.height});
    std::weak_ptr<VantoPopupWindow> weakSelf = weak_from_this();
    button_->addTarget(
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->show();
        },
        platform::ControlEventTouchUpInside);
    host->addSubview(button_);
    host->bringSubviewToFront(button_.get());
}

// Takes the button off the screen but keeps the pointer, so calling this again or before a button
// exists does no harm.
void VantoPopupWindow::removeButton() {
    if (button_) button_->removeFromSuperview();
}

// --- Opening ---

void VantoPopupWindow::show() {
    auto host = sView_.lock();
    if (!host) return;
    // A lock left from an earlier opening would make initAndShowKidLock ignore taps, and a closing
    // flag still set would block closePopupWindow.
    childLock_.reset();
    closing_ = false;
    bgView_ = std::make_shared<platform::View>(
        platform::Rect{0, 0, windowSize_.width, windowSize_.height});
    host->addSubview(bgView_);
    // A false result means the splash could not be shown and has cleared its views, so the list
    // for the device is built on the same backdrop.
    if (popupType_ == 1 && doTransitionForSplash()) return;
    if (isTablet())
        doTransitionIpad();
    else
        doTransition();
}

// Starts a layout afresh on an existing bgView_. The placeholder goes on screen at once, while the
// panel stays detached until presentPanel, so a layout can still give up without having shown
// anything half built. Dropping the scroll view matters for the splash, which makes none of its
// own.
void VantoPopupWindow::beginPresentation(float placeholderSize) {
    placeholder_ = std::make_shared<platform::View>(
        platform::Rect{kPlaceholderOrigin, kPlaceholderOrigin, placeholderSize, placeholderSize});
    bgView_->addSubview(placeholder_);
    bigPanelView_ = std::make_shared<platform::View>(bgView_->bounds());
    bigPanelView_->setCenter(bgView_->bounds().center());
    scrollView_.reset();
}

// Expects a finished panel and the placeholder from beginPresentation. The swap has to happen
// between begin and commit to belong to the animation, and the transition is set on bgView_
// because it is the parent in which the two views change places.
void VantoPopupWindow::presentPanel(const Presentation& presentation) {
    platform::ViewAnimation::begin("popup");
    platform::ViewAnimation::setCurve(platform::AnimationCurve::EaseInOut);
    platform::ViewAnimation::setDuration(presentation.duration);
    if (presentation.transition != platform::AnimationTransition::None)
        platform::ViewAnimation::setTransition(presentation.transition, bgView_, true);
    placeholder_->removeFromSuperview();
    bgView_->addSubview(bigPanelView_);
    platform::ViewAnimation::commit();
}

// Covers the whole panel but goes behind its other children, so the contents stay bright. The tag
// lets closePopupWindow find the view again and remove it before the flip.
void VantoPopupWindow::addDimmingView() {
    auto dimming = std::make_shared<platform::View>(bigPanelView_->bounds());
    dimming->setBackgroundColor({0, 0, 0, kDimmingAlpha});
    dimming->setTag(kDimmingViewTag);
    bigPanelView_->addSubview(dimming);
    bigPanelView_->sendSubviewToBack(dimming.get());
}

std::shared_ptr<platform::Button> VantoPopupWindow::addCloseButton(const platform::Rect& background,
                                                                   float right, float down,
                                                                   float divisor) {
    platform::ImagePtr picture = Utils::load(res::kIphoneMoreAppsClose);
    const platform::Size pixels = pixelSize(picture);
    auto close = platform::Button::buttonWithType(platform::ButtonType::Custom);
    close->setImage(picture, platform::ControlState::Normal);
    const platform::Size size = divided(pixels, divisor);
    // The left edge uses the full pixel width, while the button itself is scaled. For a background
    // ending at 480, a picture 60 pixels wide and a right offset of -4, x is 424; a divisor of
    // 1.21 then gives a width of about 50 points. Changing the divisor therefore resizes the
    // button from a fixed top left corner.
    close->setFrame({background.maxX() - pixels.width - right, background.minY() + down, size.width,
                     size.height});
    std::weak_ptr<VantoPopupWindow> weakSelf = weak_from_this();
    close->addTarget(
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->closePopupWindow();
        },
        platform::ControlEventTouchUpInside);
    bigPanelView_->addSubview(close);
    return close;
}

// The frame is in the coordinates of the future parent, which is the panel on the phone and the
// background picture on the tablet.
std::shared_ptr<platform::ScrollView> VantoPopupWindow::makeScrollView(
    const platform::Rect& frame) const {
    auto scroll = std::make_shared<platform::ScrollView>(frame);
    scroll->setPagingEnabled(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(true);
    scroll->setScrollsToTop(false);
    scroll->setUserInteractionEnabled(true);
    return scroll;
}

// Returns true once the splash is on its way to the screen. Otherwise it removes what it added and
// returns false, which sends show() on to the list.
bool VantoPopupWindow::doTransitionForSplash() {
    // Phone pictures are drawn at half their pixel size, so 640 pixels become 320 points; the
    // tablet draws them one to one.
    const float u = isTablet() ? 1 : 2;
    beginPresentation(kPlaceholderSize);
    auto background = imageViewSized(Utils::load(res::kPopupBackground), u);
    const platform::Rect panel = bigPanelView_->bounds();
    background->setCenter(
        {panel.size.width / 2 + kSplashOffset, panel.size.height / 2 + kSplashOffset});
    // The promotion button becomes a child of this picture, so the picture has to accept touches
    // for taps to reach it.
    background->setUserInteractionEnabled(true);
    bigPanelView_->addSubview(background);
    auto close = isTablet() ? addCloseButton(background->frame(), kTabletSplashCloseRight,
                                             kTabletSplashCloseDown, kTabletSplashCloseDivisor)
                            : addCloseButton(background->frame(), kPhoneSplashCloseRight,
                                             kPhoneSplashCloseDown, kPhoneSplashCloseDivisor);

    const AppIdList rotation =
        appInfoCollection_->appIdsToRotateOnStartPage().value_or(AppIdList{});
    // The splash advertises a single app, so two or more ids in the rotation, or none, lead to the
    // list instead.
    AppInfoPtr record =
        rotation.size() == 1 ? appInfoCollection_->appInfoFromId(rotation[0]) : nullptr;
    if (!record || !record->splashPromotion()) {
        // The placeholder is already on the backdrop and would stay visible under the list, whose
        // own beginPresentation makes a new one.
        placeholder_->removeFromSuperview();
        background->removeFromSuperview();
        close->removeFromSuperview();
        return false;
    }
    auto promotion = createPopupListButtonFromIcon(record->splashPromotion(), record->appId());
    promotion->setFrame({{0, 0}, divided(pixelSize(record->splashPromotion()), u)});
    // As a child of the background, the promotion is centred in the background's own bounds, not
    // in the panel.
    promotion->setCenter(background->bounds().center());
    background->addSubview(promotion);
    addDimmingView();
    presentPanel({kSplashDuration, platform::AnimationTransition::None});
    return true;
}

void VantoPopupWindow::doTransition() {
    const float width = windowSize_.width;
    beginPresentation(kPlaceholderSize);
    platform::ImagePtr backgroundPicture = Utils::load(res::kIphoneMoreAppsBackground);
    auto background = std::make_shared<platform::ImageView>(backgroundPicture);
    background->setFrame({0, 0, width, kPhoneListHeight});
    bigPanelView_->addSubview(background);
    addCloseButton(background->frame(), kPhoneCloseRight, kPhoneCloseDown, kPhoneCloseDivisor);
    scrollView_ = makeScrollView({0, kPhoneScrollTop, width, kPhoneScrollHeight});
    bigPanelView_->addSubview(scrollView_);
    auto title = imageViewSized(appInfoCollection_->popupListTitle(), kPhoneTitleDivisor);
    title->setCenter({width / 2, kPhoneTitleCentreY});
    bigPanelView_->addSubview(title);

    // Ids without a record are dropped here, which is why the loops below use the records without
    // a null check.
    const AppIdList ids =
        validateAndReturnProperArray(appInfoCollection_->appIdsToShowInPopupListInOrder());
    const size_t n = ids.size();
    // Leaving here also protects the later read of ids[0].
    if (n == 0) {
        cleanupForEarlyReturn();
        return;
    }
    std::vector<float> xs;
    float e = kPhoneScrollingDivisor;
    if (n > kFewApps) {
        // Five apps give a content width of 760 points. The height equals that of the scroll view,
        // so the list moves sideways only.
        scrollView_->setContentSize(
            {static_cast<float>(n) * kPhoneScrollingAppWidth, kPhoneScrollHeight});
        for (size_t k = 0; k < n; ++k) {
            const float fk = static_cast<float>(k);
            // Icons 280 pixels wide are 100 points at divisor 2.8 and start at 16, 132 and 248.
            // The offset multiplies the icon's own width by its index, so the gaps are even only
            // if the icons are equally wide.
            xs.push_back(kPhoneScrollingLeft + kPhoneScrollingGap * fk +
                         fk * (popupIconPixels(ids[k]).width / e));
        }
    } else {
        scrollView_->setContentSize({width, kPhoneScrollHeight});
        e = n == 2 ? kPhoneTwoAppsDivisor : kPhoneFewAppsDivisor;
        const float b = background->frame().size.width;
        const float i0 = popupIconPixels(ids[0]).width;
        const float fn = static_cast<float>(n);
        // Spreads up to three apps with equal gaps, treating kIconMargin as an empty border inside
        // the picture, half on either side. Suppose a border of 27 pixels, three icons 297 pixels
        // wide, divisor 2.7 and a width of 480: the visible parts take 100 points each, so m is
        // (480 - 300) / 4 = 45.
        const float m = (b - fn * (i0 - kIconMargin) / e) / (fn + 1);
        for (size_t k = 0; k < n; ++k) {
            const float fk = static_cast<float>(k);
            // Moves the frame left by half the border so that the visible part lands on the gap.
            // In the example above the frames start at 40, 185 and 330, and the visible parts at
            // 45, 190 and 335, which leaves 45 points at the right edge.
            xs.push_back((m - kIconMargin / 2 / e) + fk * (m - kIconMargin / e) +
                         fk * (popupIconPixels(ids[k]).width / e));
        }
    }
    for (size_t k = 0; k < n; ++k) {
        AppInfoPtr record = appInfoCollection_->appInfoFromId(ids[k]);
        auto icon = createPopupListButtonFromIcon(record->appIconInPopup(), ids[k]);
        const platform::Size size = divided(pixelSize(record->appIconInPopup()), e);
        icon->setFrame({{xs[k], kPhoneIconTop}, size});
        scrollView_->addSubview(icon);
    }
    presentPanel({kPhoneListDuration, platform::AnimationTransition::FlipFromRight});
}

void VantoPopupWindow::doTransitionIpad() {
    beginPresentation(kTabletListPlaceholderSize);
    auto background =
        imageViewSized(Utils::load(res::kIpadPopupBackground), kTabletBackgroundDivisor);
    const platform::Rect panel = bigPanelView_->bounds();
    background->setCenter({panel.size.width / 2 + kTabletBackgroundOffset,
                           panel.size.height / 2 + kTabletBackgroundOffset});
    background->setUserInteractionEnabled(true);
    bigPanelView_->addSubview(background);
    addCloseButton(background->frame(), kTabletCloseRight, kTabletCloseDown, 1);
    const float backgroundHeight = background->frame().size.height;
    scrollView_ =
        makeScrollView({0, kTabletScrollTop, kTabletWidth, backgroundHeight - kTabletScrollInset});
    // The scroll view and the title are placed inside the background and move with it, while the
    // close button sits on the panel and is positioned from the background's frame there.
    background->addSubview(scrollView_);
    auto title = imageViewSized(appInfoCollection_->popupListTitle(), kTabletTitleDivisor);
    background->addSubview(title);

    const AppIdList ids =
        validateAndReturnProperArray(appInfoCollection_->appIdsToShowInPopupListInOrder());
    const size_t n = ids.size();
    if (n == 0) {
        cleanupForEarlyReturn();
        return;
    }
    scrollView_->setScrollEnabled(n > kTabletAppsWithoutScrolling);
    const float b = background->frame().size.width;
    const float i0 = popupIconPixels(ids[0]).width;
    int columns = kTabletColumns;
    float t = kTabletManyDivisor;
    float top = kTabletTopFew;
    float m = 0;
    if (n > kFewApps) {
        // More than three apps need two rows or more, so the scroll view starts higher and loses
        // less height. For a background 760 points high it goes from 570 points at y 163 to 600
        // points at y 130.
        scrollView_->setFrame(
            {0, kTabletManyScrollTop, kTabletWidth, backgroundHeight - kTabletManyScrollInset});
        scrollView_->setContentSize({kTabletWidth, kTabletManyContentHeight});
        title->setCenter({kTabletWidth / 2, kTabletManyTitleY});
        top = n <= kTabletAppsWithoutScrolling ? kTabletTopFewerThanSeven : kTabletTopSevenOrMore;
        // The gap is worked out for three full columns whatever the count, so a row that is not
        // full keeps its icons lined up from the left.
        m = (b - kTabletColumns * (i0 - kIconMargin) / t) / (kTabletColumns + 1);
    } else {
        scrollView_->setContentSize({kTabletWidth, kTabletFewContentHeight});
        title->setCenter({kTabletWidth / 2, kTabletFewTitleY});
        columns = n == 2 ? kTabletTwoAppsColumns : kTabletColumns;
        t = n == 2 ? kTabletTwoAppsDivisor : kTabletFewDivisor;
        const float fn = static_cast<float>(n);
        // Here the gap depends on the number of apps, not on the columns, so a single app ends up
        // in the middle: a background of 1000 points and a visible icon of 200 give a gap of 400
        // on both sides.
        m = (b - fn * (i0 - kIconMargin) / t) / (fn + 1);
    }
    for (size_t k = 0; k < n; ++k) {
        // Fills row by row. With three columns, index 4 lands in column 1 of row 1; with seven
        // apps, index 6 opens row 2 at y 20 + 2 * 270 = 560.
        const float column = static_cast<float>(static_cast<int>(k) % columns);
        const float row = static_cast<float>(static_cast<int>(k) / columns);
        AppInfoPtr record = appInfoCollection_->appInfoFromId(ids[k]);
        const platform::Size size = divided(pixelSize(record->appIconInPopup()), t);
        // Same placement as in the phone list: half the icon border is taken off the first gap and
        // a whole border off the gaps between icons.
        const float x =
            (m - kIconMargin / 2 / t) + column * (m - kIconMargin / t) + column * size.width;
        auto icon = createPopupListButtonFromIcon(record->appIconInPopup(), ids[k]);
        icon->setFrame({{x, top + kTabletRowHeight * row}, size});
        scrollView_->addSubview(icon);
    }
    presentPanel({kTabletListDuration, platform::AnimationTransition::None});
    // Added after the commit and so outside the animation block, unlike in the splash, where the
    // dimming is part of the panel before it is presented.
    addDimmingView();
}

// An unknown id measures 0 by 0, as does a record without a popup icon.
platform::Size VantoPopupWindow::popupIconPixels(int32_t appId) const {
    AppInfoPtr record = appInfoCollection_->appInfoFromId(appId);
    return record ? pixelSize(record->appIconInPopup()) : platform::Size{0, 0};
}

// Keeps the given order and also repeated ids, which then get a button each. An absent list gives
// an empty result, which the layouts treat as nothing to show.
AppIdList VantoPopupWindow::validateAndReturnProperArray(
    const std::optional<AppIdList>& ids) const {
    AppIdList valid;
    if (!ids || !appInfoCollection_) return valid;
    for (int32_t id : *ids)
        if (appInfoCollection_->appInfoFromId(id)) valid.push_back(id);
    return valid;
}

std::shared_ptr<platform::Button> VantoPopupWindow::createPopupListButtonFromIcon(
    platform::ImagePtr icon, int32_t appId) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setImage(std::move(icon), platform::ControlState::Normal);
    // The tag carries the app id to goToAppstore, which looks the record up again from it.
    button->setTag(appId);
    std::weak_ptr<VantoPopupWindow> weakSelf = weak_from_this();
    // The button owns this callback, so a strong reference to itself would keep it from being
    // freed.
    std::weak_ptr<platform::Button> weakButton = button;
    button->addTarget(
        [weakSelf, weakButton] {
            auto self = weakSelf.lock();
            auto tapped = weakButton.lock();
            if (self && tapped) self->initAndShowKidLock(tapped);
        },
        platform::ControlEventTouchUpInside);
    return button;
}

// --- Through the gate to the store ---

void VantoPopupWindow::initAndShowKidLock(const std::shared_ptr<platform::Button>& button) {
    // While a lock is up, further taps are ignored and the button remembered for the first one
    // stays in place.
    if (childLock_ || !bigPanelView_) return;
    buttonPressed_ = button;
    const char* nib = "ChildLockViewController";
    if (isTablet())
        nib = "ChildLockViewController_iPad";
    else if (Globals::isIphone5())
        nib = "ChildLockViewController_iPhone5";
    childLock_ = std::make_shared<ChildLockViewController>(nib);
    // The lock gets a plain pointer to this window, which the destructor clears again.
    childLock_->setDelegate(this);
    bigPanelView_->addSubview(childLock_->view());
}

// Reacts only if store links are enabled and the tapped button still exists. The lock itself is
// let go separately, in didRemoveChildLock, after which another tap can open a new one.
void VantoPopupWindow::kidLockCorrectAnswer() {
    if (!PromoGlobals::storeLinksEnabled()) return;
    if (auto pressed = buttonPressed_.lock()) goToAppstore(*pressed);
}

void VantoPopupWindow::didRemoveChildLock() {
    childLock_.reset();
}

void VantoPopupWindow::goToAppstore(const platform::Button& button) {
    AppInfoPtr record =
        appInfoCollection_ ? appInfoCollection_->appInfoFromId(button.tag()) : nullptr;
    if (!record) return;
    // The selection is counted before the address is checked, so a record without a store address
    // counts as well but opens nothing.
    Utils::increaseNrOfTimesPromotionSelected();
    if (record->appstoreURL()) platform::openURL(*record->appstoreURL());
}

// --- Closing ---

void VantoPopupWindow::closePopupWindow() {
    // One closing at a time: a second tap during the flip changes nothing.
    if (closing_ || !bigPanelView_) return;
    // Stays set through the delay and the animation until popupWindowClosed clears it.
    closing_ = true;
    // The phone list has no dimming view, so the search may find nothing. The comparison keeps the
    // panel from being removed here if the search answers with the panel itself.
    if (platform::View* dimming = bigPanelView_->viewWithTag(kDimmingViewTag))
        if (dimming != bigPanelView_.get()) dimming->removeFromSuperview();
    std::weak_ptr<VantoPopupWindow> weakSelf = weak_from_this();
    platform::RunLoop::main().performAfterDelay(
        lifeToken_,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->closePopupWindowAnimate();
        },
        kCloseDelay);
}

// Mirrors presentPanel: a fresh placeholder takes the panel's place while bgView_ flips the other
// way. The backdrop may already be gone when the delay ends, in which case nothing is left to
// animate.
void VantoPopupWindow::closePopupWindowAnimate() {
    if (!bgView_) return;
    placeholder_ = std::make_shared<platform::View>(
        platform::Rect{kPlaceholderOrigin, kPlaceholderOrigin, kPlaceholderSize, kPlaceholderSize});
    bgView_->addSubview(placeholder_);
    std::weak_ptr<VantoPopupWindow> weakSelf = weak_from_this();
    platform::ViewAnimation::begin("closePopup");
    platform::ViewAnimation::setCurve(platform::AnimationCurve::EaseInOut);
    platform::ViewAnimation::setDuration(kCloseDuration);
    platform::ViewAnimation::setTransition(platform::AnimationTransition::FlipFromLeft, bgView_,
                                           true);
    // The views are released from this callback and not right after the commit, because the
    // animation still needs bgView_.
    platform::ViewAnimation::setDelegate(lifeToken_, [weakSelf](const std::string&, bool) {
        if (auto self = weakSelf.lock()) self->popupWindowClosed();
    });
    if (bigPanelView_) bigPanelView_->removeFromSuperview();
    bgView_->addSubview(placeholder_);
    platform::ViewAnimation::commit();
}

// Ends a closing and also clears up a layout that was given up. The backdrop has to be taken off
// its parent first, since dropping our pointer alone would leave it on the host. Absent views are
// tolerated.
void VantoPopupWindow::popupWindowClosed() {
    if (bgView_) bgView_->removeFromSuperview();
    bgView_.reset();
    bigPanelView_.reset();
    placeholder_.reset();
    scrollView_.reset();
    closing_ = false;
}

// Used when a list turns out empty. The panel was not presented yet, so there is nothing to
// animate, but the backdrop already covers the host and has to go.
void VantoPopupWindow::cleanupForEarlyReturn() {
    popupWindowClosed();
}

}  // namespace jigsy
