#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform {

class ScrollView;

// The top of the view tree: covers the logical screen (Device::screenSize()), shows the
// root view controller's view and delivers touches. Each touch goes to the view it began
// in (hit test) for its whole life; a view without multiple touch receives only its first
// touch while it holds one. Hidden until makeKeyAndVisible.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::string className() const override { return "Window"; }

    // Shows the controller's view full screen; emits a "nav" event {"op": "root"}.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }

    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The window made key last, or null.
    static Window* keyWindow();

    Size screenSize() const { return bounds().size; }

    struct TouchPoint {
        int64_t id;
        Point location;
    };
    // Input, in window points. A Began for an id that is down ends the old touch first
    // (cancelled); Moved/Ended for an unknown id are ignored.
    void sendTouch(int64_t id, TouchPhase phase, Point location);
    // Several touches changing together, as one event: each view hears once, with the set of
    // its touches that changed (a four-finger move reaches a view as one touchesMoved with
    // four moved touches).
    void sendTouches(TouchPhase phase, const std::vector<TouchPoint>& touches);
    void cancelTouch(int64_t id);
    void cancelAllTouches();
    // A mouse wheel or touchpad scroll over `location` (window points): the innermost
    // scroll view under it scrolls (ScrollView::scrollByWheel); anywhere else nothing happens.
    void scrollWheel(Point location, Point lines);

    // Touches currently down.
    std::size_t activeTouchCount() const { return touches_.size(); }

    // Quick taps within this time (seconds) and distance (points) count up tapCount.
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr float kMultiTapDistance = 20;

private:
    struct TouchRecord {
        TouchPtr touch;
        std::weak_ptr<View> target;      // null when nothing receives it
        std::weak_ptr<View> scrollView;  // the scroll view watching it, if any
        bool delivered = false;          // the target got touchesBegan
        Point start;
        uint64_t order = 0;
    };

    // What sendTouch and sendTouches do, for a list of points anywhere in memory.
    void send(TouchPhase phase, std::span<const TouchPoint> touches);
    void begin(std::span<const TouchPoint> touches);
    void change(TouchPhase phase, std::span<const TouchPoint> touches);
    TouchEvent makeEvent() const;
    // Hands each target view the touches of `ids` it holds, in one call per view.
    void deliver(std::span<const int64_t> ids, TouchPhase phase, const TouchEvent& event);
    bool viewHoldsOtherTouch(const View* view, int64_t exceptId) const;
    static ScrollView* enclosingScrollView(View* view);

    std::shared_ptr<ViewController> root_;
    std::map<int64_t, TouchRecord> touches_;
    uint64_t nextTouchOrder_ = 0;
    double lastTapTime_ = -1;
    Point lastTapLocation_;
    int lastTapCount_ = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace platform
