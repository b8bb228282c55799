#pragma once

namespace jigsy {

// How the character board tells the screen that opened it that its view has loaded (with
// its device values set), so the opener can hand it the puzzle number.
class GamePlayViewControllerDelegate {
public:
    virtual ~GamePlayViewControllerDelegate() = default;
    virtual void puzzleViewDidLoad() = 0;
};

}  // namespace jigsy
