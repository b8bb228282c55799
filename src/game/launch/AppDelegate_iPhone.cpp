/*
 * Runs the launch in a fixed order: store the device family, set up cross-promotion, count the
 * start, then make and keep the splash screen. The device family and the screen come from virtual
 * hooks, so a subclass changes both without repeating the order.
 */
#include "game/launch/AppDelegate_iPhone.h"

#include "game/menus/SplashViewController_IP.h"
#include "game/promotion/PromoSetup.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"

namespace jigsy {
namespace {

// The only orientation the game is shown in.
constexpr int kLandscapeOrientation = 0;

}  // namespace

AppDelegate_iPhone::AppDelegate_iPhone() = default;
AppDelegate_iPhone::~AppDelegate_iPhone() = default;

std::shared_ptr<platform::ViewController> AppDelegate_iPhone::didFinishLaunchingWithOptions() {
    Globals::setIsIpad(isIpad());
    PromoSetup::sharedInstance()->setupCrossPromotionForDevice(Globals::deviceCode(),
                                                               kLandscapeOrientation);
    Utils::setNrOfTimesAppStarted();
    // The start is counted before this test, so 1 means the very first start; later starts leave
    // the first-use data alone.
    if (Utils::nrOfTimesAppStarted() == 1) Utils::setReviewButtonDefaultDataInUserDefaults();
    viewController_ = makeSplashScreen();
    return viewController_;
}

std::shared_ptr<SplashViewController_IP> AppDelegate_iPhone::makeSplashScreen() {
    return std::make_shared<SplashViewController_IP>();
}

}  // namespace jigsy
