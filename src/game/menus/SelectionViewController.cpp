#include "game/menus/SelectionViewController.h"

#include "game/character/GamePlayViewController.h"

namespace jigsy {

SelectionViewController::SelectionViewController()
    : SelectionViewController_IP("SelectionViewController") {}

std::shared_ptr<GamePlayViewController_IP> SelectionViewController::makeCharacterPuzzleScreen() {
    return std::make_shared<GamePlayViewController>();
}

void SelectionViewController::tellPuzzleWillLoad() {
    if (auto delegate = ipadDelegate_.lock()) delegate->puzzleWillLoad();
}

}  // namespace jigsy
