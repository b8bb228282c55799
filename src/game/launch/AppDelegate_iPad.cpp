/*
 * Puts the iPad's splash screen into the launch steps inherited from AppDelegate_iPhone.
 */
#include "game/launch/AppDelegate_iPad.h"

#include "game/menus/SplashViewController_IP.h"

namespace jigsy {

std::shared_ptr<SplashViewController_IP> AppDelegate_iPad::makeSplashScreen() {
    return std::make_shared<SplashViewController>();
}

}  // namespace jigsy
