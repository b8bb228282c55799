/*
 * Supplies the board type, delegate type and factory with which the shared harness template is
 * instantiated, and names the resulting harness and its menu for the character tests.
 */
#pragma once

#include <memory>

#include "board/BoardHarness.h"
#include "game/board/GamePlayViewControllerDelegate.h"
#include "game/character/GamePlayViewController.h"
#include "game/character/GamePlayViewController_IP.h"

namespace jigsy::test {

// The character board for the shared harness: the controller of each screen, opened with
// its interface file.
struct CharacterBoards {
    using Board = GamePlayViewController_IP;
    using Delegate = GamePlayViewControllerDelegate;

    static std::shared_ptr<Board> make(platform::DeviceClass device) {
        // The tablet controller is built without an interface file name and must derive from
        // GamePlayViewController_IP, or its pointer would not convert to the return type.
        if (device == platform::DeviceClass::iPad)
            return std::make_shared<GamePlayViewController>();
        // Every class other than iPad and iPhone5 gets the plain _IP file.
        return std::make_shared<GamePlayViewController_IP>(device == platform::DeviceClass::iPhone5
                                                               ? "GamePlayViewController_iphone5"
                                                               : "GamePlayViewController_IP");
    }
};

using BoardHarness = Harness<CharacterBoards>;
using RecordingMenu = BoardHarness::Menu;

}  // namespace jigsy::test
