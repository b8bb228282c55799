#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

// A stack of screens with a root. Push slides the new screen in from the right while the
// old one leaves to the left (0.35 s, ease in-out); pop does the reverse; either may also
// happen at once. The stack owns its controllers: a popped one is released when the pop
// ends (the end of its slide, or the next run-loop turn for an instant pop, so a controller
// that pops itself returns from its action first). Touches are ignored during a slide.
// Each change emits a "nav" event {"op": "push" | "pop", "controller": class name}.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    std::string className() const override { return "NavigationController"; }

    // The new controller's view loads (viewDidLoad) during the push. A controller that is
    // already on the stack is not pushed again.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top controller unless it is the root; returns it (null when nothing was
    // popped).
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Pops everything above the root; returns the popped controllers.
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // A slide is running.
    bool isTransitioning() const { return transition_ != nullptr; }

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void loadView() override;
    // Passed on to the top controller.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    struct Transition;
    class ContainerView;

    void showTop(const std::shared_ptr<ViewController>& from,
                 const std::shared_ptr<ViewController>& to, bool forward, bool animated,
                 std::vector<std::shared_ptr<ViewController>> released);
    void finishTransition();
    void placeFull(View& view) const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::unique_ptr<Transition> transition_;
    uint64_t transitionSerial_ = 0;
    bool navigationBarHidden_ = false;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace platform
