#pragma once

namespace jigsy {

// How the scene board tells the screen that opened it that its view has loaded (with its
// device values set), so the opener can hand it the scene number.
class GamePlayLocationViewControllerDelegate {
public:
    virtual ~GamePlayLocationViewControllerDelegate() = default;
    virtual void puzzleViewDidLoad() = 0;
};

}  // namespace jigsy
