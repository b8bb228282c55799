/*
 * Describes touches, groups them in sets and passes them along the responder chain. A TouchSet
 * keeps its first members in a fixed inline array and moves them all to a vector once that is
 * full, so its members sit in one place at a time. TouchEvent picks out the touches of one view,
 * and a Responder that does not override a handler forwards it to the next.
 */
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
    // The temporary lock ends on return, so the pointer does not keep the view alive; it is null
    // once the view is gone.
    return view_.lock().get();
}

TouchSet::TouchSet(const std::vector<TouchPtr>& touches) {
    for (const TouchPtr& touch : touches)
        append(touch);
}

TouchSet::TouchSet(const TouchSet& other) {
    *this = other;
}

TouchSet::TouchSet(TouchSet&& other) noexcept {
    *this = std::move(other);
}

TouchSet& TouchSet::operator=(const TouchSet& other) {
    if (this == &other) return *this;
    clear();
    for (const TouchPtr& touch : other)
        append(touch);
    return *this;
}

TouchSet& TouchSet::operator=(TouchSet&& other) noexcept {
    if (this == &other) return *this;
    inline_ = std::move(other.inline_);
    spilled_ = std::move(other.spilled_);
    size_ = other.size_;
    // Resets the source's size along with its storage, so that it is a usable empty set.
    other.clear();
    return *this;
}

bool TouchSet::contains(const Touch* touch) const {
    return std::any_of(begin(), end(), [touch](const TouchPtr& t) { return t.get() == touch; });
}

// Null and duplicate touches are dropped here; append itself checks for neither.
void TouchSet::add(TouchPtr touch) {
    if (touch && !contains(touch.get())) append(std::move(touch));
}

void TouchSet::append(TouchPtr touch) {
    // A non-empty vector marks the spilled state, so this move happens once, on the first touch
    // beyond kInlineTouches.
    if (spilled_.empty() && size_ == kInlineTouches) {
        spilled_.reserve(2 * kInlineTouches);
        for (TouchPtr& member : inline_)
            spilled_.push_back(std::move(member));
    }
    if (spilled_.empty()) {
        inline_[size_] = std::move(touch);
    } else {
        spilled_.push_back(std::move(touch));
    }
    ++size_;
}

void TouchSet::clear() {
    // After a spill size_ exceeds the inline array, hence the limit.
    for (std::size_t i = 0; i < std::min(size_, kInlineTouches); ++i)
        inline_[i].reset();
    spilled_.clear();
    size_ = 0;
}

TouchSet TouchEvent::touchesForView(const View* view) const {
    TouchSet result;
    for (const auto& touch : allTouches_) {
        // A null view matches touches whose view no longer exists.
        if (touch->view() == view) result.add(touch);
    }
    return result;
}

// The default handlers only forward; a touch nobody handles is dropped at the end of the chain.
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
