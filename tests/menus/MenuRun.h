#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/JigsyRun.h"

// Running the game headless on one device and reading what it left behind.
namespace menus_test {

struct Device {
    std::string name;  // --device value
    float width, height;
};
inline const Device kIpad{"ipad", 1024, 768};
inline const Device kPhone{"iphone", 480, 320};
inline const Device kWidePhone{"iphone5", 568, 320};

// Where the flow's buttons are on each device.
struct Spot {
    float x, y;
};
std::string at(Spot spot);
Spot playButton(const Device& device);
Spot piecesButton(const Device& device);
Spot placeButton(const Device& device);
Spot selectionBackButton(const Device& device);

// Seconds from launch at which the play button is first tapped in these tests.
inline constexpr double kPlayTapTime = 4.0;
// A script line tapping the play button at kPlayTapTime (the script starts at 0).
std::string tapPlayButtonAtFourSeconds(const Device& device);

struct GameRun {
    test_support::ProcessResult process;
    std::vector<nlohmann::json> events;
};
GameRun runGame(const test_support::ScratchFolder& folder, const Device& device,
                const std::string& script, std::vector<std::string> extra = {});

// Views of a dump, with their frames in window points.
struct PlacedView {
    const nlohmann::json* view;
    float x, y, width, height;
    Spot centre() const { return {x + width / 2, y + height / 2}; }
};
std::vector<PlacedView> placedViews(const nlohmann::json& dump);
const nlohmann::json* controllerView(const nlohmann::json& dump, const std::string& controller);
std::vector<PlacedView> viewsOfClass(const nlohmann::json& dump, const std::string& className);

// Events of one type whose field `key` equals `value`.
std::vector<nlohmann::json> eventsWith(const std::vector<nlohmann::json>& events,
                                       const std::string& type, const std::string& key,
                                       const nlohmann::json& value);
// The log lines of a run.
std::vector<std::string> logLines(const std::vector<nlohmann::json>& events);

}  // namespace menus_test
