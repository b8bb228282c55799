#include <memory>

#include "app/Application.h"
#include "app/SpriteShowcaseViewController.h"
#include "game/gate/QuitGate.h"
#include "game/launch/AppDelegate_iPad.h"
#include "game/launch/AppDelegate_iPhone.h"
#include "game/manifest/ResourceManifest.h"
#include "game/menus/SplashViewController_IP.h"
#include "game/promotion/PromoGlobals.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace {

// The delegate of the device family chosen on the command line runs the launch; its splash
// screen becomes the window's root.
std::shared_ptr<platform::ViewController> launchGame(
    const app::AppSettings& settings,
    std::unique_ptr<jigsy::AppDelegate_iPhone>& applicationDelegate) {
    jigsy::PromoGlobals::setPromotionHost(settings.promoHost);
    jigsy::PromoGlobals::setStoreHost(settings.storeHost);
    jigsy::PromoGlobals::setStoreLinksEnabled(settings.storeLinks);
    if (platform::Device::interfaceIdiom() == platform::InterfaceIdiom::Pad)
        applicationDelegate = std::make_unique<jigsy::AppDelegate_iPad>();
    else
        applicationDelegate = std::make_unique<jigsy::AppDelegate_iPhone>();
    auto root = applicationDelegate->didFinishLaunchingWithOptions();
    if (settings.openPuzzle) {
        const auto& splash = applicationDelegate->viewController();
        splash->openPuzzleAtLaunch(settings.openPuzzle->type, settings.openPuzzle->number);
        // The script begins once the puzzle is open.
        std::weak_ptr<jigsy::SplashViewController_IP> weakSplash = splash;
        app::setScriptStartCondition([weakSplash] {
            auto opened = weakSplash.lock();
            return opened && opened->hasOpenedPuzzleAtLaunch();
        });
    }
    return root;
}

std::shared_ptr<platform::ViewController> makeRootController(
    const app::AppSettings& settings,
    std::unique_ptr<jigsy::AppDelegate_iPhone>& applicationDelegate) {
    if (settings.screen == "sprites") return std::make_shared<app::SpriteShowcaseViewController>();
    return launchGame(settings, applicationDelegate);
}

}  // namespace

int main(int argc, char** argv) {
    // The application delegate lives for the whole run, and goes before the platform does.
    std::unique_ptr<jigsy::AppDelegate_iPhone> applicationDelegate;
    app::setRequiredResources([](const app::AppSettings& settings) {
        if (settings.screen == "sprites") return std::vector<std::string>{};
        return jigsy::ResourceManifest::allFiles();
    });
    // Kiosk mode: leaving asks the parental gate over the whole screen; a right answer quits.
    app::setKioskCloseGuard([](platform::Window& window) -> app::CloseGuard {
        auto gate = std::make_shared<jigsy::QuitGate>();
        return
            [gate, &window](const std::function<void()>& close) { gate->request(window, close); };
    });
    return app::runApplication(argc, argv, [&](const app::AppSettings& settings) {
        return makeRootController(settings, applicationDelegate);
    });
}
