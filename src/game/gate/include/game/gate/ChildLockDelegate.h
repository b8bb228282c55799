#pragma once

namespace jigsy {

// How the parental gate reports back to the screen that opened it.
class ChildLockDelegate {
public:
    virtual ~ChildLockDelegate() = default;

    // The answer was right; sent before the gate closes.
    virtual void kidLockCorrectAnswer() = 0;
    // The answer was wrong; sent before the gate closes. Cancel does not send it.
    virtual void kidLockWrongAnswerOrCancel() = 0;
    // The gate has taken its view away, after any ending; the caller lets it go now.
    virtual void didRemoveChildLock() = 0;
};

}  // namespace jigsy
