/*
 * Keeps a stack of view controllers and shows the top one inside a container view, sliding between
 * screens on animated pushes and pops. Push and pop first complete a pending transition, then
 * change the stack, then hand over to showTop, which sends the "will" callbacks and records a
 * Transition. finishTransition sends the "did" callbacks, either at once or when the slide ends.
 * The stack is therefore already up to date while the slide still runs, and transition_ holds what
 * remains to be done.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Device.h"

namespace platform {

struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool animated = false;
    uint64_t serial = 0;
    // Popped controllers that still point back at this object; finishTransition clears those
    // pointers and lets go of the controllers.
    std::vector<std::shared_ptr<ViewController>> released;
};

// Holds the stack's views; while a slide runs it takes every touch itself, so nothing on
// the moving screens reacts.
class NavigationController::ContainerView : public View {
public:
    ContainerView(NavigationController* owner, const Rect& frame) : View(frame), owner_(owner) {}
    // Called when the owner is destroyed, because the view can outlive it; touches then take the
    // ordinary path.
    void detach() { owner_ = nullptr; }

    View* hitTest(Point point) override {
        if (owner_ && owner_->isTransitioning()) {
            // The base hit test is bypassed here, so hidden, nearly transparent and disabled
            // containers are ruled out by hand.
            if (isHidden() || alpha() < 0.01f || !isUserInteractionEnabled()) return nullptr;
            return pointInside(point) ? this : nullptr;
        }
        return View::hitTest(point);
    }

private:
    NavigationController* owner_;
};

namespace {

void emitNav(const char* op, const ViewController& controller) {
    EventLog::emit("nav", {{"op", std::string(op)}, {"controller", controller.className()}});
}

}  // namespace

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    // A null root leaves the stack empty, and the first push then has no screen to slide from.
    if (root) {
        root->navigationController_ = this;
        stack_.push_back(std::move(root));
    }
}

NavigationController::~NavigationController() {
    for (auto& controller : stack_) {
        if (controller->navigationController_ == this) controller->navigationController_ = nullptr;
    }
    // Controllers popped during an unfinished slide are no longer in stack_ but still point here,
    // so they need their own pass.
    if (transition_) {
        for (auto& controller : transition_->released) {
            if (controller->navigationController_ == this) {
                controller->navigationController_ = nullptr;
            }
        }
    }
    // The loaded check keeps the destructor from creating a view just to detach it.
    if (isViewLoaded()) {
        if (auto* container = dynamic_cast<ContainerView*>(view().get())) container->detach();
    }
}

void NavigationController::loadView() {
    auto container = std::make_shared<ContainerView>(this, Rect({0, 0}, Device::screenSize()));
    // The container must be set before placeFull runs, since placeFull reads its size through
    // view().
    setView(container);
    if (auto top = topViewController()) {
        placeFull(*top->view());
        container->addSubview(top->view());
    }
}

void NavigationController::placeFull(View& view) const {
    // The container is loaded whenever a screen is placed in it.
    const auto& container = const_cast<NavigationController*>(this)->view();
    view.setFrame(Rect({0, 0}, container->bounds().size));
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    // Stores the flag and nothing else; the animated argument is ignored.
    navigationBarHidden_ = hidden;
}

// This and the next three methods pass the container's own appearance on to the top controller;
// screens lower in the stack hear nothing, and an empty stack is skipped.
void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController()) top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated) {
    if (auto top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    if (auto top = topViewController()) top->viewDidDisappear(animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    JIGSY_REQUIRE_MAIN_THREAD("Navigation");
    if (!controller) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        Log::format("Cannot push %s: it is already on the navigation stack",
                    controller->className().c_str());
        return;
    }
    // Completing the old transition first also clears the back pointer of a controller that was
    // just popped, so pushing that same controller again sets it afresh below.
    finishTransition();
    // Loads the container while the old top is still on top. After push_back, loadView would
    // install the new screen itself and the old one would never have been shown.
    view();
    auto from = topViewController();
    stack_.push_back(controller);
    controller->navigationController_ = this;
    emitNav("push", *controller);
    controller->view();
    showTop(from, controller, true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    JIGSY_REQUIRE_MAIN_THREAD("Navigation");
    // The root can't be popped, so a stack of one returns null and leaves a running transition
    // alone.
    if (stack_.size() <= 1) return nullptr;
    finishTransition();
    view();
    auto popped = stack_.back();
    stack_.pop_back();
    emitNav("pop", *popped);
    showTop(popped, stack_.back(), false, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
    JIGSY_REQUIRE_MAIN_THREAD("Navigation");
    std::vector<std::shared_ptr<ViewController>> popped;
    if (stack_.size() <= 1) return popped;
    finishTransition();
    view();
    auto from = stack_.back();
    // Collects from the top down: a stack of A, B, C returns C, B. The slide goes straight from C
    // to A, so B gets no appearance callbacks.
    while (stack_.size() > 1) {
        popped.push_back(stack_.back());
        stack_.pop_back();
        emitNav("pop", *popped.back());
    }
    showTop(from, stack_.front(), false, animated, popped);
    return popped;
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& from,
                                   const std::shared_ptr<ViewController>& to, bool forward,
                                   bool animated,
                                   std::vector<std::shared_ptr<ViewController>> released) {
    const auto& container = view();
    const auto& toView = to->view();
    placeFull(*toView);
    if (from) from->viewWillDisappear(animated);
    to->viewWillAppear(animated);
    container->addSubview(toView);

    transition_ = std::make_unique<Transition>();
    transition_->from = from;
    transition_->to = to;
    transition_->animated = animated;
    transition_->serial = ++transitionSerial_;
    transition_->released = std::move(released);

    // With no slide to run, the "did" callbacks follow within the same call.
    if (!animated || !from || !from->isViewLoaded()) {
        finishTransition();
        return;
    }
    const float width = container->bounds().size.width;
    const Rect full({0, 0}, container->bounds().size);
    auto offset = [&full](float dx) {
        return Rect({full.origin.x + dx, full.origin.y}, full.size);
    };
    // The starting frame is set outside the animation block so that it applies at once. At width
    // 320 a push moves the new screen from 320 to 0 and the old one from 0 to -320; a pop mirrors
    // this.
    toView->setFrame(offset(forward ? width : -width));
    const uint64_t serial = transition_->serial;
    ViewAnimation::begin("navigation");
    ViewAnimation::setDuration(kTransitionDuration);
    ViewAnimation::setCurve(AnimationCurve::EaseInOut);
    ViewAnimation::setDelegate(lifetimeTarget(), [this, serial](const std::string&, bool) {
        // The end of an earlier slide can be reported after a newer transition has begun; the
        // serial stops it from finishing the wrong one.
        if (transition_ && transition_->serial == serial) finishTransition();
    });
    toView->setFrame(full);
    from->view()->setFrame(offset(forward ? -width : width));
    ViewAnimation::commit();
}

void NavigationController::finishTransition() {
    if (!transition_) return;
    // Taking the transition out first means that a push or pop made from the callbacks below finds
    // none pending and can't finish this one twice.
    std::unique_ptr<Transition> done = std::move(transition_);
    if (done->from && done->from != done->to && done->from->isViewLoaded()) {
        const auto& fromView = done->from->view();
        fromView->removeFromSuperview();
        // The slide left this view off to one side, so its frame is put back for the next time it
        // is shown.
        placeFull(*fromView);
    }
    placeFull(*done->to->view());
    if (done->from) done->from->viewDidDisappear(done->animated);
    done->to->viewDidAppear(done->animated);
    for (auto& controller : done->released) {
        // A controller that now belongs to another navigation controller keeps that link.
        if (controller->navigationController_ == this) controller->navigationController_ = nullptr;
    }
    // Released on the next run-loop turn, so a controller that popped itself from one of
    // its own actions has returned from it first.
    if (!done->released.empty()) {
        RunLoop::main().post([released = std::move(done->released)] { (void)released; });
    }
}

}  // namespace platform
