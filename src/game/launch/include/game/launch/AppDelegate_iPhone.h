#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

namespace jigsy {

class SplashViewController_IP;

// What the application does at launch, on either device family: stores the device
// family, counts the start (writing the first-use data on the very first one) and makes the
// splash screen that stays the window's root for the whole run.
class AppDelegate_iPhone {
public:
    AppDelegate_iPhone();
    virtual ~AppDelegate_iPhone();

    // Runs the launch steps and returns the controller the window shows as its root.
    std::shared_ptr<platform::ViewController> didFinishLaunchingWithOptions();

    // Nothing to do on these application-state changes.
    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // The splash screen, once launched.
    const std::shared_ptr<SplashViewController_IP>& viewController() const {
        return viewController_;
    }

protected:
    virtual bool isIpad() const { return false; }
    virtual std::shared_ptr<SplashViewController_IP> makeSplashScreen();

private:
    std::shared_ptr<SplashViewController_IP> viewController_;
};

}  // namespace jigsy
