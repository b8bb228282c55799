/*
 * Parses the command line into an Options value, and holds the help text and the list of option
 * names. Two tables drive it: valueOptions maps names to setters that take a string and report
 * whether it is valid, flagOptions maps names to setters without a value. parseOptions looks an
 * argument up among the flags first, then among the options with a value, and stops at the first
 * fault with a message in result.error. Setters overwrite, so a repeated option takes its last
 * value.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {

namespace {

std::optional<int> positiveInteger(const std::string& text) {
    // The whole text must be the number: from_chars reports an error for empty or overflowing
    // text, and the end check refuses what it left unread, such as the x in 12x. Zero and negative
    // numbers are refused too.
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// "TYPE:NUMBER" with TYPE 1 or 2 and a positive NUMBER.
std::optional<PuzzleChoice> puzzleNamed(const std::string& text) {
    // Splits at the first colon, so 2:15 gives type 2, number 15, while 1:2:3 fails because 2:3 is
    // not a whole number.
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto type = positiveInteger(text.substr(0, colon));
    auto number = positiveInteger(text.substr(colon + 1));
    if (!type || !number || (*type != 1 && *type != 2)) return std::nullopt;
    return PuzzleChoice{*type, *number};
}

std::optional<float> screenScaleNamed(const std::string& text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars accepts inf and nan as well. A nan would slip past both comparisons, since
    // neither is true for it, so isfinite has to refuse it. 1 and 4 themselves are allowed.
    if (!std::isfinite(value) || value < 1 || value > 4) return std::nullopt;
    return value;
}

// A whole number from 0 to 100.
std::optional<int> percentNamed(const std::string& text) {
    // positiveInteger does not serve here, because 0 is a valid volume.
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 100)
        return std::nullopt;
    return value;
}

using ValueSetter = std::function<bool(Options&, const std::string&)>;
using FlagSetter = std::function<void(Options&)>;

// Some setters store the value before they judge it, so after a false result the Options may hold
// a bad value; parseOptions then sets an error, and the caller must check ok() before using the
// options.
const std::map<std::string, ValueSetter>& valueOptions() {
    // Built on the first call and shared from then on. parseOptions compares iterators from
    // separate calls, which works because each call returns this same map.
    static const std::map<std::string, ValueSetter> options = {
        {"--device",
         [](Options& o, const std::string& v) {
             auto device = platform::Device::parseDeviceClass(v);
             // An unknown name leaves the device as it was and fails the option.
             if (device) o.device = *device;
             return device.has_value();
         }},
        {"--model",
         [](Options& o, const std::string& v) {
             o.model = v;
             return true;
         }},
        {"--screen-scale",
         [](Options& o, const std::string& v) {
             o.screenScale = screenScaleNamed(v);
             return o.screenScale.has_value();
         }},
        {"--language",
         [](Options& o, const std::string& v) {
             o.language = v;
             return !v.empty();
         }},
        {"--locale",
         [](Options& o, const std::string& v) {
             o.locale = v;
             return !v.empty();
         }},
        {"--resources",
         [](Options& o, const std::string& v) {
             o.resources = v;
             return !v.empty();
         }},
        {"--home",
         [](Options& o, const std::string& v) {
             o.home = v;
             return !v.empty();
         }},
        {"--promo-host",
         [](Options& o, const std::string& v) {
             // An empty host is accepted and stays set, so AppSettings does not fall back to the
             // default host.
             o.promoHost = v;
             return true;
         }},
        {"--store-host",
         [](Options& o, const std::string& v) {
             o.storeHost = v;
             return true;
         }},
        {"--script",
         [](Options& o, const std::string& v) {
             o.scriptPath = v;
             return !v.empty();
         }},
        {"--events",
         [](Options& o, const std::string& v) {
             o.eventsPath = v;
             return !v.empty();
         }},
        {"--open-puzzle",
         [](Options& o, const std::string& v) {
             o.openPuzzle = puzzleNamed(v);
             return o.openPuzzle.has_value();
         }},
        {"--screen",
         [](Options& o, const std::string& v) {
             o.screen = v;
             return v == "game" || v == "sprites";
         }},
        {"--renderer",
         [](Options& o, const std::string& v) {
             // auto writes false, so it also undoes an earlier --renderer software.
             o.softwareRenderer = v == "software";
             return v == "software" || v == "auto";
         }},
        {"--music-volume",
         [](Options& o, const std::string& v) {
             o.musicVolume = percentNamed(v);
             return o.musicVolume.has_value();
         }},
        {"--effects-volume",
         [](Options& o, const std::string& v) {
             o.effectsVolume = percentNamed(v);
             return o.effectsVolume.has_value();
         }},
    };
    return options;
}

const std::map<std::string, FlagSetter>& flagOptions() {
    static const std::map<std::string, FlagSetter> options = {
        {"--no-camera", [](Options& o) { o.camera = false; }},
        {"--headless", [](Options& o) { o.headless = true; }},
        {"--fullscreen",
         [](Options& o) {
             // --fullscreen and --windowed each clear the other, so the last one given wins. With
             // neither, and no --kiosk, the state of the last run decides.
             o.fullscreen = true;
             o.windowed = false;
         }},
        {"--windowed",
         [](Options& o) {
             o.windowed = true;
             o.fullscreen = false;
         }},
        {"--mute", [](Options& o) { o.muted = true; }},
        {"--unmute", [](Options& o) { o.muted = false; }},
        {"--kiosk", [](Options& o) { o.kiosk = true; }},
        {"--no-store-links", [](Options& o) { o.storeLinks = false; }},
        {"--help", [](Options& o) { o.help = true; }},
        {"-h", [](Options& o) { o.help = true; }},
        {"--version", [](Options& o) { o.version = true; }},
    };
    return options;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& arguments) {
    OptionsResult result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        // Only names that begin with two dashes are split, and at the first =, so --home=/a=b
        // gives the value /a=b, while -h=1 stays whole and is reported as unknown.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (auto flag = flagOptions().find(name); flag != flagOptions().end()) {
            // Tests for presence, not content: --mute= is refused even though its value is empty.
            if (inlineValue) {
                result.error = "option " + name + " takes no value";
                return result;
            }
            flag->second(result.options);
            continue;
        }
        auto option = valueOptions().find(name);
        if (option == valueOptions().end()) {
            result.error = "unknown option: " + arguments[i];
            return result;
        }
        std::string value;
        if (inlineValue) {
            // --promo-host= arrives here as an empty value and does not use up the next argument;
            // it is the setter that accepts or refuses it.
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // Taken whatever it looks like: --home --mute makes --mute the folder's name. Moving i
            // on keeps the loop from reading the value as an option.
            value = arguments[++i];
        } else {
            result.error = "option " + name + " needs a value";
            return result;
        }
        if (!option->second(result.options, value)) {
            result.error = "invalid value for " + name + ": \"" + value + "\"";
            return result;
        }
    }
    return result;
}

// Written by hand, not built from the tables, so an option added to valueOptions or flagOptions
// needs its line here as well.
std::string usageText(const std::string& programName) {
    return "usage: " + programName +
           " [options]\n"
           "\n"
           "  --device ipad|iphone|iphone5   device class and screen (default ipad)\n"
           "  --model STRING                 hardware model string (default: uname -m)\n"
           "  --screen-scale N               main screen scale, 1 to 4 (2 on phones, 1 on ipad)\n"
           "  --no-camera                    the device reports no camera\n"
           "  --language CODE                first preferred language (default from "
           "LANGUAGE/LANG)\n"
           "  --locale CODE                  the locale's language code (default from LANG)\n"
           "  --resources DIR                resource folder\n"
           "  --home DIR                     settings store and documents folder under DIR\n"
           "  --promo-host HOST[:PORT]       promotion server host (empty: no server)\n"
           "  --store-host HOST              host of store pages\n"
           "  --headless                     no window or sound, virtual clock (goes with "
           "--script)\n"
           "  --script FILE                  run an automation script, then exit (- = stdin)\n"
           "  --events FILE                  write the event log (JSON lines) to FILE\n"
           "  --open-puzzle TYPE:NUMBER      open that puzzle (1 character, 2 scene) at start\n"
           "  --screen game|sprites          screen to show (default game)\n"
           "  --fullscreen                   start fullscreen (F11 toggles, Escape leaves)\n"
           "  --windowed                     start in a window (default: as at the last run)\n"
           "  --renderer auto|software       software draws without the graphics card (auto)\n"
           "  --music-volume N               music volume, 0 to 100 (remembered)\n"
           "  --effects-volume N             sound-effects volume, 0 to 100 (remembered)\n"
           "  --mute                         silence all sound (remembered; M toggles)\n"
           "  --unmute                       bring the sound back (remembered)\n"
           "  --kiosk                        fullscreen; leaving asks the parental gate\n"
           "  --no-store-links               never open a store page (the gate still asks)\n"
           "  -h, --help                     this list of options\n"
           "  --version                      the game's version\n"
           "\n"
           "Script commands: wait S | down ID X Y | move ID X Y | up ID X Y | cancel ID |\n"
           "  tap X Y | drag X1 Y1 X2 Y2 S | screenshot FILE | dump FILE|- | quit |\n"
           "  close (as the window's close button: --kiosk asks the gate first)\n"
           "Exit status: 0 success, 2 bad options or script, 1 other failure.\n";
}

// Options with a value come first, then flags, each group in the map's sorted order; -h is listed
// besides --help.
std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const auto& [name, setter] : valueOptions())
        names.push_back(name);
    for (const auto& [name, setter] : flagOptions())
        names.push_back(name);
    return names;
}

}  // namespace app
