#pragma once

namespace jigsy {

// A puzzle to open at launch without a child's taps: each menu screen, at the first moment
// its button can be used, performs the action a tap would, and the last one marks it done.
class PuzzleOpener {
public:
    // `type`: 1 character puzzle, 2 scene puzzle; `number`: the puzzle's icon tag.
    PuzzleOpener(int type, int number) : type_(type), number_(number) {}

    int type() const { return type_; }
    int number() const { return number_; }
    // Until the icon has been tapped.
    bool isPending() const { return pending_; }
    void markOpened() { pending_ = false; }

private:
    int type_;
    int number_;
    bool pending_ = true;
};

}  // namespace jigsy
