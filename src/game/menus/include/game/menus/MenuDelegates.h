#pragma once

namespace jigsy {

// What the phone category screen may ask of the splash screen that made it.
class CategoryViewControllerDelegate {
public:
    virtual ~CategoryViewControllerDelegate() = default;
    virtual void buttonPushed() = 0;
};

// How a phone selection screen tells the category screen that a puzzle is about to open.
class SelectionViewControllerDelegate {
public:
    virtual ~SelectionViewControllerDelegate() = default;
    virtual void puzzleWillLoad() {}
};

// The same for the iPad selection screen.
class SelectionViewControllerIpadDelegate {
public:
    virtual ~SelectionViewControllerIpadDelegate() = default;
    virtual void puzzleWillLoad() {}
};

}  // namespace jigsy
