#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Device.h"

namespace app {

// A puzzle named on the command line: type 1 = character puzzle, 2 = scene puzzle.
struct PuzzleChoice {
    int type = 0;
    int number = 0;
    bool operator==(const PuzzleChoice&) const = default;
};

// Everything the command line can say. Unset optionals mean "use the default".
struct Options {
    platform::DeviceClass device = platform::DeviceClass::iPad;
    std::optional<std::string> model;
    std::optional<float> screenScale;
    bool camera = true;
    std::optional<std::string> language;
    std::optional<std::string> locale;
    std::optional<std::string> resources;
    std::optional<std::string> home;
    std::optional<std::string> promoHost;
    std::optional<std::string> storeHost;
    bool headless = false;
    std::optional<std::string> scriptPath;  // "-" = standard input
    std::optional<std::string> eventsPath;
    std::optional<PuzzleChoice> openPuzzle;
    // The screen to show: "game" or "sprites" (a development screen: the sprite toolkit at work).
    std::string screen = "game";
    // --fullscreen and --windowed: the last one given holds; neither means "as last time".
    bool fullscreen = false;
    bool windowed = false;
    // --renderer software: draw without the graphics card (old machines, broken drivers).
    bool softwareRenderer = false;
    // Sound levels 0 to 100 and muting; unset keeps what the settings store remembers.
    std::optional<int> musicVolume;
    std::optional<int> effectsVolume;
    std::optional<bool> muted;
    // A shared or public machine: fullscreen, and leaving asks the parental gate first.
    bool kiosk = false;
    // Nothing opens a store page; the gate still asks, and a right answer only closes it.
    bool storeLinks = true;
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    Options options;
    // Empty when the command line was understood; otherwise a message naming the option.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. Accepts "--name value" and "--name=value".
OptionsResult parseOptions(const std::vector<std::string>& arguments);

// The text printed by --help: one line for each option, with what it does.
std::string usageText(const std::string& programName);

// Every option name the command line accepts, aliases included.
std::vector<std::string> optionNames();

}  // namespace app
