/*
 * Closes at once without a guard; otherwise the guard's callback closes.
 */
#include "app/TimeDriver.h"

namespace app {

void TimeDriver::requestClose() {
    if (!closeGuard_) {
        close();
        return;
    }
    closeGuard_([this] { close(); });
}

}  // namespace app
