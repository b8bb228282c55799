#pragma once

#include <memory>
#include <vector>

#include "game/gate/ChildLockDelegate.h"
#include "game/gate/ChildLockViewController.h"
#include "game/promotion/AppInfoCollection.h"
#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace jigsy {

// The visible side of the cross-promotion: the promotion button (one promoted app's small
// icon) in the splash screen's bottom-right corner, and the more-apps popup it opens over
// the whole screen, either the full-screen promotion of one new app or a panel with the
// apps' icons in a row (phones) or a grid (iPad). Every store page is behind the parental
// gate; a right answer counts the choice and opens the app's page. Reads the display
// catalogue, which never changes during the run. Main thread only.
class VantoPopupWindow : public ChildLockDelegate,
                         public std::enable_shared_from_this<VantoPopupWindow> {
public:
    VantoPopupWindow();
    ~VantoPopupWindow() override;
    VantoPopupWindow(const VantoPopupWindow&) = delete;
    VantoPopupWindow& operator=(const VantoPopupWindow&) = delete;

    // Device code (0 iPad, 1 iPhone), orientation (0, landscape) and the catalogue, kept.
    void initWithDevice(int device, int orientation, AppInfoCollectionPtr appInfoCollection);

    // The promotion button on the host view, for an app picked at random from the rotation.
    void addButtonForView(const std::shared_ptr<platform::View>& host);
    void removeButton();

    // Opens the popup over the host view: the new-app promotion when the catalogue asks for
    // it and it can be shown, else the app list of the device.
    void show();
    // The new-app promotion; false (and nothing left on screen) when it cannot be shown.
    bool doTransitionForSplash();
    // The phone list: one row that scrolls from four apps on.
    void doTransition();
    // The iPad list: a grid of three columns that scrolls from seven apps on.
    void doTransitionIpad();

    // Those ids, in order, that the catalogue holds a record for.
    AppIdList validateAndReturnProperArray(const std::optional<AppIdList>& ids) const;
    // A button showing `icon`, tagged with the app id, that asks the gate for the app.
    std::shared_ptr<platform::Button> createPopupListButtonFromIcon(platform::ImagePtr icon,
                                                                    int32_t appId);

    void initAndShowKidLock(const std::shared_ptr<platform::Button>& button);
    void kidLockCorrectAnswer() override;
    void kidLockWrongAnswerOrCancel() override {}
    void didRemoveChildLock() override;
    // Counts the choice and opens the store page of the button's app.
    void goToAppstore(const platform::Button& button);

    // The close button: the dimming goes at once, the panel flips away 0.1 s later.
    void closePopupWindow();
    void closePopupWindowAnimate();
    void popupWindowClosed();
    void cleanupForEarlyReturn();

    // --- State, for the screens and tests ---
    const std::shared_ptr<platform::View>& bgView() const { return bgView_; }
    const std::shared_ptr<platform::View>& bigPanelView() const { return bigPanelView_; }
    // The list's scroll view of the last popup, or null.
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    int popupType() const { return popupType_; }
    int device() const { return device_; }
    int orientation() const { return orientation_; }
    platform::Size windowSize() const { return windowSize_; }
    const AppInfoCollectionPtr& appInfoCollection() const { return appInfoCollection_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<ChildLockViewController>& childLock() const { return childLock_; }

    static constexpr int kDimmingViewTag = 1000;
    static constexpr float kDimmingAlpha = 0.3f;
    static constexpr double kSplashDuration = 1.0;
    static constexpr double kPhoneListDuration = 0.8;
    static constexpr double kTabletListDuration = 1.0;
    static constexpr double kCloseDelay = 0.1;
    static constexpr double kCloseDuration = 0.7;
    // Pixels of each popup icon's width that are transparent margin, both sides together.
    static constexpr float kIconMargin = 110;

private:
    struct Presentation {
        double duration;
        platform::AnimationTransition transition;
    };

    bool isTablet() const { return device_ == 0; }
    // Starts a presentation: the placeholder on the backdrop and a fresh, empty panel.
    void beginPresentation(float placeholderSize);
    // Swaps the placeholder for the panel in one animation.
    void presentPanel(const Presentation& presentation);
    void addDimmingView();
    std::shared_ptr<platform::Button> addCloseButton(const platform::Rect& background, float right,
                                                     float down, float divisor);
    std::shared_ptr<platform::ScrollView> makeScrollView(const platform::Rect& frame) const;
    // The popup icon's pixel size (zero without a record or a picture).
    platform::Size popupIconPixels(int32_t appId) const;

    std::shared_ptr<platform::View> bgView_;
    std::shared_ptr<platform::View> bigPanelView_;
    std::shared_ptr<platform::View> placeholder_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::weak_ptr<platform::View> sView_;
    int popupType_ = 0;
    int device_ = 1;
    int orientation_ = 0;
    platform::Size windowSize_{480, 320};
    AppInfoCollectionPtr appInfoCollection_;
    std::shared_ptr<platform::Button> button_;
    std::weak_ptr<platform::Button> buttonPressed_;
    std::shared_ptr<ChildLockViewController> childLock_;
    bool closing_ = false;
    // Target of the delayed closing step and of the animations' ends.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

}  // namespace jigsy
