#include "platform/ui/Touch.h"

#include <algorithm>

#include "platform/ui/View.h"

namespace platform {

Touch::Touch(int64_t id, Point windowLocation, double timestamp, int tapCount)
    : id_(id),
      location_(windowLocation),
      previousLocation_(windowLocation),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previousLocation_, nullptr) : previousLocation_;
}

View* Touch::view() const {
    return view_.lock().get();
}

bool TouchSet::contains(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [touch](const TouchPtr& t) { return t.get() == touch; });
}

void TouchSet::add(TouchPtr touch) {
    if (touch && !contains(touch.get())) touches_.push_back(std::move(touch));
}

TouchSet TouchEvent::touchesForView(const View* view) const {
    TouchSet result;
    for (const auto& touch : allTouches_) {
        if (touch->view() == view) result.add(touch);
    }
    return result;
}

void Responder::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace platform
