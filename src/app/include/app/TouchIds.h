#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace app {

// Gives each finger (or the mouse) that is down the smallest touch number not in use,
// starting at 1, and frees it when the finger lifts: a first finger or the mouse is touch
// 1, a second finger meanwhile touch 2, as the game's touch handling expects.
class TouchIds {
public:
    // A finger as the input system names it: (device, finger). The mouse uses kMouse.
    using Source = std::pair<int64_t, int64_t>;
    static constexpr Source kMouse{-1, -1};

    // The number for a finger that goes down (a finger already down keeps its number).
    int press(Source source);
    // The number of a finger that is down, or nothing.
    std::optional<int> find(Source source) const;
    // Frees the number of a finger that lifts; returns it, or nothing for an unknown one.
    std::optional<int> release(Source source);

private:
    std::map<Source, int> ids_;
};

}  // namespace app
