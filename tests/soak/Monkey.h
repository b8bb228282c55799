#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A monkey for the headless game: a seeded, reproducible script of taps, drags and touches
// of two to five fingers, aimed mostly at what the screens offer to touch.
namespace soak {

struct Spot {
    float x = 0;
    float y = 0;
};

// What a screen offers: things to tap, back buttons, and pieces with the place each
// belongs, in window points.
struct TouchMap {
    float width = 1024;
    float height = 768;
    std::vector<Spot> buttons;
    std::vector<Spot> backButtons;
    struct Piece {
        Spot from;
        Spot to;
    };
    std::vector<Piece> pieces;

    // Adds what a view-tree dump shows on the screen; with `topScreenOnly`, only what the
    // screen on top of the navigation shows.
    void addDump(const nlohmann::json& dump, bool topScreenOnly = false);
    bool empty() const { return buttons.empty() && backButtons.empty() && pieces.empty(); }
};

// A script that lasts `seconds` of virtual time and ends with quit.
std::string monkeyScript(const TouchMap& map, uint32_t seed, double seconds);

}  // namespace soak
