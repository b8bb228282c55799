/*
 * Creates a controller's view on first use, from an interface file or as a plain screen-sized
 * view, and links the two so that events pass through the controller. The controller owns the
 * view, which points back with a raw pointer that attachView and the destructor maintain. Outlets
 * and actions are tables of callbacks looked up by name.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceFile.h"

namespace platform {

ViewController::ViewController() = default;

ViewController::ViewController(std::string interfaceName)
    : interfaceName_(std::move(interfaceName)) {}

ViewController::~ViewController() {
    // The view may outlive the controller, or already belong to another one, so the back pointer
    // is cleared only if it still points here.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
    // The flag stops recursion: a call to view() during loadView returns what is there so far,
    // possibly null. A view set beforehand skips loading and viewDidLoad altogether.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) attachView(std::make_shared<View>(Rect({0, 0}, Device::screenSize())));
        loadingView_ = false;
        // Called once the view is attached and the flag is down, so an override can use view()
        // normally.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    attachView(std::move(view));
}

void ViewController::attachView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    std::shared_ptr<View> loaded;
    if (!interfaceName_.empty()) {
        loaded = InterfaceFile::load(interfaceName_, this);
        if (!loaded) Log::format("Could not load interface file %s", interfaceName_.c_str());
    }
    // A failed load is logged and ends here too, so the controller still gets a usable view.
    if (!loaded) loaded = std::make_shared<View>(Rect({0, 0}, Device::screenSize()));
    setView(std::move(loaded));
}

bool ViewController::shouldAutorotateToInterfaceOrientation(
    InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::LandscapeLeft ||
           orientation == InterfaceOrientation::LandscapeRight;
}

Responder* ViewController::nextResponder() const {
    // Reads view_ directly, since calling view() would load the view as a side effect.
    return view_ ? view_->superview() : nullptr;
}

void ViewController::bindOutletSetter(const std::string& name,
                                      std::function<bool(const std::shared_ptr<View>&)> setter) {
    outlets_[name] = std::move(setter);
}

void ViewController::bindAction(const std::string& name, std::function<void()> action) {
    actions_[name] = std::move(action);
}

bool ViewController::connectOutlet(const std::string& name, const std::shared_ptr<View>& view) {
    auto it = outlets_.find(name);
    // False means either an unknown name or a setter that refused the view.
    return it != outlets_.end() && it->second(view);
}

bool ViewController::hasAction(const std::string& name) const {
    return actions_.count(name) != 0;
}

bool ViewController::performAction(const std::string& name) {
    auto it = actions_.find(name);
    if (it == actions_.end()) return false;
    // Copy: the action may rebind actions or release this controller's last owner.
    auto action = it->second;
    action();
    return true;
}

}  // namespace platform
