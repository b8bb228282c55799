/*
 * Asks the screen at the bottom of the navigation stack to start its music shortly after a board
 * is left, and does nothing if that screen plays none.
 */
#include "game/board/MenuMusicHandOver.h"

#include "game/board/MenuMusicPlayer.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace jigsy::board {

namespace {
constexpr double kMenuMusicDelay = 0.3;
}  // namespace

void startMenuMusic(const platform::ViewController& board) {
    auto* navigation = board.navigationController();
    if (!navigation || navigation->viewControllers().empty()) return;
    const platform::ViewControllerPtr& menu = navigation->viewControllers().front();
    auto* player = dynamic_cast<MenuMusicPlayer*>(menu.get());
    if (!player) return;
    // Aimed at the menu and not the board, so cancelling the board's delayed calls leaves it
    // standing.
    platform::RunLoop::main().performAfterDelay(
        menu->lifetimeTarget(), [player] { player->playMenuMusic(); }, kMenuMusicDelay);
}

}  // namespace jigsy::board
