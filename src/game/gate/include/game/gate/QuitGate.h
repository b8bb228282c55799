#pragma once

#include <functional>
#include <memory>

#include "game/gate/ChildLockDelegate.h"

namespace platform {
class View;
}

namespace jigsy {

class ChildLockViewController;

// The way out of a kiosk: a request to leave puts the parental gate over the whole screen;
// a right answer calls the request's `quit`, a wrong answer or cancel only closes the gate.
// One gate at a time: while any gate is open on the screen (this one or a store page's),
// requests are ignored.
class QuitGate : public ChildLockDelegate {
public:
    QuitGate() = default;
    ~QuitGate() override;
    QuitGate(const QuitGate&) = delete;
    QuitGate& operator=(const QuitGate&) = delete;

    // Shows the gate on top of `screen` (the window), unless a gate is open there already.
    void request(platform::View& screen, std::function<void()> quit);
    bool isOpen() const { return gate_ != nullptr; }
    // The gate on the screen, or null.
    const std::shared_ptr<ChildLockViewController>& gate() const { return gate_; }

    void kidLockCorrectAnswer() override;
    void kidLockWrongAnswerOrCancel() override {}
    void didRemoveChildLock() override;

private:
    std::function<void()> quit_;
    std::shared_ptr<ChildLockViewController> gate_;
};

}  // namespace jigsy
