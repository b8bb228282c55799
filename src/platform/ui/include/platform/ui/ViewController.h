#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationController;

// The phone platform's orientation values.
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// Controls one screen: owns its root view, loaded on first access of view() from the
// interface file named at construction (ui/NAME.json in the resource folder, see
// InterfaceFile.h) or built by loadView. Touches on the root view that no subview handles
// reach the controller's touch handlers (its root view passes them on), and the
// controller passes what it does not handle to the root view's superview.
//
// Outlets and actions of the interface file bind by name: subclasses register them,
// usually in their constructor, with bindOutlet("background", background_) and
// bindAction("backButtonAction", [this] { backButtonAction(); }).
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    // Loads the view from ui/`interfaceName`.json (the initWithNibName of the platform).
    explicit ViewController(std::string interfaceName);
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Most derived class name, for dumps and navigation events.
    virtual std::string className() const { return "ViewController"; }

    // The root view, loaded (and viewDidLoad called) on first access.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the root view (no viewDidLoad).
    void setView(std::shared_ptr<View> view);
    const std::string& interfaceName() const { return interfaceName_; }

    // Builds the root view. Default: the interface file when a name was given (an empty
    // view of the screen's size, with a log line, if the file cannot be read), otherwise an
    // empty view of the screen's size. Overrides call setView.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Default: the two landscape orientations only.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;

    // The navigation controller whose stack holds this controller, or null.
    NavigationController* navigationController() const { return navigationController_; }

    Responder* nextResponder() const override;

    // --- Interface-file binding (used by the loader) ---
    // Sets the outlet `name` to `view`; false when no such outlet is registered or the
    // view has the wrong class.
    bool connectOutlet(const std::string& name, const std::shared_ptr<View>& view);
    bool hasAction(const std::string& name) const;
    // Runs the action `name`; false when none is registered.
    bool performAction(const std::string& name);

    // Expires when this controller is destroyed: a target for timers, delayed calls and
    // button actions that works even before a shared_ptr owns the controller.
    RunLoop::Target lifetimeTarget() const { return lifeToken_; }

protected:
    // Registers an outlet the interface file can fill; the field must outlive nothing
    // but this controller (it is one of its members).
    template <class T>
    void bindOutlet(const std::string& name, std::shared_ptr<T>& field) {
        bindOutletSetter(name, [&field](const std::shared_ptr<View>& view) {
            auto typed = std::dynamic_pointer_cast<T>(view);
            if (view && !typed) return false;
            field = std::move(typed);
            return true;
        });
    }
    void bindOutletSetter(const std::string& name,
                          std::function<bool(const std::shared_ptr<View>&)> setter);
    void bindAction(const std::string& name, std::function<void()> action);

private:
    friend class NavigationController;

    void attachView(std::shared_ptr<View> view);

    std::string interfaceName_;
    std::shared_ptr<View> view_;
    NavigationController* navigationController_ = nullptr;
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&)>> outlets_;
    std::map<std::string, std::function<void()>> actions_;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    bool loadingView_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace platform
