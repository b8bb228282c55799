/*
 * Puts the parental gate in front of a quit action: request stores the action and opens the gate,
 * a right answer runs it, and the gate is released once its view is gone.
 */
#include "game/gate/QuitGate.h"

#include "game/gate/ChildLockViewController.h"
#include "platform/ui/View.h"

namespace jigsy {

namespace {

bool showsGate(const platform::View& view) {
    if (dynamic_cast<const ChildLockViewController*>(view.viewController())) return true;
    for (const auto& subview : view.subviews())
        if (showsGate(*subview)) return true;
    return false;
}

}  // namespace

QuitGate::~QuitGate() {
    // The gate holds a plain pointer to this object, which must not outlast it.
    if (gate_) gate_->setDelegate(nullptr);
}

void QuitGate::request(platform::View& screen, std::function<void()> quit) {
    // The search of the view tree also finds a gate opened by another owner.
    if (gate_ || showsGate(screen)) return;
    quit_ = std::move(quit);
    gate_ = std::make_shared<ChildLockViewController>(
        ChildLockViewController::nibNameForCurrentDevice());
    gate_->setDelegate(this);
    screen.addSubview(gate_->view());
}

void QuitGate::kidLockCorrectAnswer() {
    if (quit_) quit_();
}

void QuitGate::didRemoveChildLock() {
    gate_.reset();
}

}  // namespace jigsy
