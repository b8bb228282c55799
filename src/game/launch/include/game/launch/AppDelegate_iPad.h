#pragma once

#include <memory>

#include "game/launch/AppDelegate_iPhone.h"

namespace jigsy {

// The launch on the iPad: the same steps with the iPad's splash screen.
class AppDelegate_iPad : public AppDelegate_iPhone {
protected:
    bool isIpad() const override { return true; }
    std::shared_ptr<SplashViewController_IP> makeSplashScreen() override;
};

}  // namespace jigsy
