#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Window.h"

namespace app {

// Gathers the touchscreen's finger events of one frame and hands them to the window as a
// phone does: one event with every finger that went down, one with every finger that moved
// (each at its last place), one with every finger that lifted. A finger that comes back
// within the frame (down again after it lifted) first sends what was gathered.
class FrameTouches {
public:
    explicit FrameTouches(platform::Window& window) : window_(window) {}

    void began(int64_t id, platform::Point location);
    void moved(int64_t id, platform::Point location);
    void ended(int64_t id, platform::Point location);
    // Delivers what the frame gathered and starts the next one.
    void flush();

private:
    using Points = std::vector<platform::Window::TouchPoint>;
    static platform::Window::TouchPoint* find(Points& points, int64_t id);

    platform::Window& window_;
    Points began_, moved_, ended_;
};

}  // namespace app
