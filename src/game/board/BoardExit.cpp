/*
 * Takes a board off the screen in a fixed order, ending with the pop.
 */
#include "game/board/BoardExit.h"

#include "game/board/MenuMusicHandOver.h"
#include "game/board/OneShotPlayer.h"
#include "game/resources/SharedResources.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace jigsy::board {

namespace {
constexpr float kLeavingClickVolume = 0.9f;
}  // namespace

bool BoardExit::leave(platform::ViewController& board, RequestPlayer& sound,
                      const Leaving& leaving) {
    if (hasLeft_) return false;
    // Set before any callback runs, so a second call from inside stopClock or release does
    // nothing.
    hasLeft_ = true;
    if (leaving.stopClock) leaving.stopClock();
    if (leaving.click) OneShotPlayer::play(res::kButtonClick, kLeavingClickVolume);
    sound.stop();
    // Cancelled before release, so no delayed call finds the board's pieces already let go.
    platform::RunLoop::main().cancelPerformRequests(board.lifetimeTarget());
    if (leaving.release) leaving.release();
    // Comes before the pop because the menu is found through the board's own navigation
    // controller.
    startMenuMusic(board);
    if (auto* navigation = board.navigationController()) navigation->popViewController(true);
    return true;
}

}  // namespace jigsy::board
