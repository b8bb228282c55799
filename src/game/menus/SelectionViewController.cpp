/*
 * Supplies the iPad's puzzle screens and delegate to the selection flow it inherits. The base
 * class decides when these overrides run: on a tap it makes the puzzle screen, tells the delegate
 * and then pushes the screen.
 */
#include "game/menus/SelectionViewController.h"

#include "game/character/GamePlayViewController.h"
#include "game/scene/GamePlayLocationViewController.h"

namespace jigsy {

SelectionViewController::SelectionViewController()
    : SelectionViewController_IP("SelectionViewController") {}

std::shared_ptr<GamePlayViewController_IP> SelectionViewController::makeCharacterPuzzleScreen() {
    return std::make_shared<GamePlayViewController>();
}

std::shared_ptr<GamePlayLocationViewController_IP>
SelectionViewController::makeScenePuzzleScreen() {
    return std::make_shared<GamePlayLocationViewController>();
}

void SelectionViewController::tellPuzzleWillLoad() {
    // Uses the delegate set through setIpadDelegate(); if it is gone, nobody is told and the
    // puzzle opens all the same.
    if (auto delegate = ipadDelegate_.lock()) delegate->puzzleWillLoad();
}

}  // namespace jigsy
