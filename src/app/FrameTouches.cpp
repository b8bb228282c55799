#include "app/FrameTouches.h"

#include <algorithm>

namespace app {

platform::Window::TouchPoint* FrameTouches::find(Points& points, int64_t id) {
    auto it =
        std::find_if(points.begin(), points.end(), [id](const auto& p) { return p.id == id; });
    return it == points.end() ? nullptr : &*it;
}

void FrameTouches::began(int64_t id, platform::Point location) {
    if (find(began_, id) || find(moved_, id) || find(ended_, id)) flush();
    began_.push_back({id, location});
}

void FrameTouches::moved(int64_t id, platform::Point location) {
    if (find(ended_, id)) flush();
    if (auto* point = find(moved_, id)) {
        point->location = location;
        return;
    }
    moved_.push_back({id, location});
}

void FrameTouches::ended(int64_t id, platform::Point location) {
    if (find(ended_, id)) flush();
    ended_.push_back({id, location});
}

void FrameTouches::flush() {
    // Swapped out first: the views' handlers may run for a while and add touches of their own.
    Points began, moved, ended;
    began.swap(began_);
    moved.swap(moved_);
    ended.swap(ended_);
    window_.sendTouches(platform::TouchPhase::Began, began);
    window_.sendTouches(platform::TouchPhase::Moved, moved);
    window_.sendTouches(platform::TouchPhase::Ended, ended);
    // The emptied lists go back when nothing came meanwhile, so that their capacity is reused
    // and the next frame's touches do not allocate.
    const auto giveBack = [](Points& sent, Points& member) {
        if (!member.empty()) return;
        sent.clear();
        member.swap(sent);
    };
    giveBack(began, began_);
    giveBack(moved, moved_);
    giveBack(ended, ended_);
}

}  // namespace app
