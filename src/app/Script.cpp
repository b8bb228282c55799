/*
 * Turns the text of a script into a list of commands, each stored with its line number, or into
 * one error message that names the faulty line. Each line passes through the same stages: the
 * comment is cut off, the rest is split into words, LineParser builds an action from them, and
 * TouchBook checks that action against the touches earlier lines left down. The first two stages
 * and the parser look at one line alone; only TouchBook carries state from line to line. The first
 * fault ends the parse.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace app {

namespace {

// Any run of whitespace separates words, so a blank line gives an empty list, which parseScript
// takes as its sign to skip the line.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The whole word has to be used up: "1.5" passes, "1.5s" stops at the "s" and is refused.
// from_chars ignores the locale and takes no leading plus sign. It does accept "inf" and "nan",
// hence the isfinite test.
std::optional<double> number(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Whole numbers only: "1.5" stops at the point and is refused. A value too large for an int fails
// through ec before the range test.
std::optional<int> touchId(const std::string& word) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if (value < 0 || value > kMaxTouchId) return std::nullopt;
    return value;
}

// A word as an error message shows it: quoted, at most kMaxQuotedLength characters, and
// every byte that is not printable ASCII shown as '?', so a terminal shows it as it is.
std::string shownWord(const std::string& word) {
    std::string shown;
    for (size_t i = 0; i < word.size() && i < kMaxQuotedLength; ++i) {
        const unsigned char byte = static_cast<unsigned char>(word[i]);
        shown += byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
    }
    if (word.size() > kMaxQuotedLength) shown += "...";
    return "\"" + shown + "\"";
}

// "  a b " gives first = 2 and last = 4, so three characters, "a b". Once a first character is
// found a last one exists too, so the length is at least 1. Taking "\r" off keeps Windows line
// endings out of file names.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Parses one line without its comment; a message describing the fault on failure.
struct LineParser {
    // The command word is words[0] and its arguments start at 1. It must not be empty when parse()
    // is called.
    std::vector<std::string> words;
    std::string rest;  // the text after the command word (file names may hold spaces)
    // Set on each path where parse() returns nothing, as parseScript reports it as the reason.
    std::string error;

    // Comes before the helpers below, which index words without a bounds check of their own.
    bool expectCount(size_t arguments) {
        if (words.size() == arguments + 1) return true;
        error = shownWord(words[0]) + " takes " + std::to_string(arguments) + " argument" +
                (arguments == 1 ? "" : "s");
        return false;
    }
    std::optional<double> numberAt(size_t index, const char* what) {
        auto value = number(words[index]);
        if (!value) error = std::string("bad ") + what + " " + shownWord(words[index]);
        return value;
    }
    // Zero and exactly kMaxDurationSeconds are both accepted.
    std::optional<double> durationAt(size_t index) {
        auto value = numberAt(index, "duration");
        if (value && *value < 0) {
            error = "duration must not be negative";
            return std::nullopt;
        }
        if (value && *value > kMaxDurationSeconds) {
            error = "duration " + shownWord(words[index]) + " is longer than one day (" +
                    std::to_string(static_cast<int>(kMaxDurationSeconds)) + " seconds)";
            return std::nullopt;
        }
        return value;
    }
    // Reads two words, index and index + 1; the caller has made sure that both exist.
    std::optional<platform::Point> pointAt(size_t index) {
        auto x = numberAt(index, "coordinate");
        if (!x) return std::nullopt;
        auto y = numberAt(index + 1, "coordinate");
        if (!y) return std::nullopt;
        return platform::Point{static_cast<float>(*x), static_cast<float>(*y)};
    }
    std::optional<int> idAt(size_t index) {
        auto id = touchId(words[index]);
        if (!id)
            error = "bad touch id " + shownWord(words[index]) + " (0 to " +
                    std::to_string(kMaxTouchId) + ")";
        return id;
    }

    std::optional<ScriptAction> parse() {
        const std::string& name = words[0];
        if (name == "wait") {
            if (!expectCount(1)) return std::nullopt;
            auto seconds = durationAt(1);
            if (!seconds) return std::nullopt;
            return command::Wait{*seconds};
        }
        if (name == "down" || name == "move" || name == "up") {
            // Two triples make 7 words, and (7 - 1) % 3 is 0. The test for fewer than 4 is needed
            // for the bare command, whose 0 arguments also divide by 3.
            if (words.size() < 4 || (words.size() - 1) % 3 != 0) {
                error = "\"" + name + "\" takes one or more ID X Y triples";
                return std::nullopt;
            }
            command::Touch touch{name == "down"   ? command::TouchPhase::down
                                 : name == "move" ? command::TouchPhase::move
                                                  : command::TouchPhase::up,
                                 {}};
            for (size_t at = 1; at < words.size(); at += 3) {
                auto id = idAt(at);
                if (!id) return std::nullopt;
                auto point = pointAt(at + 1);
                if (!point) return std::nullopt;
                // TouchBook alone would let a repeated id through in a "move", since moving
                // changes nothing in its set.
                for (const command::TouchPoint& earlier : touch.touches) {
                    if (earlier.id == *id) {
                        error = "touch " + std::to_string(*id) + " appears twice";
                        return std::nullopt;
                    }
                }
                touch.touches.push_back({*id, *point});
            }
            return touch;
        }
        if (name == "cancel") {
            if (!expectCount(1)) return std::nullopt;
            auto id = idAt(1);
            if (!id) return std::nullopt;
            return command::Cancel{*id};
        }
        if (name == "tap") {
            if (!expectCount(2)) return std::nullopt;
            auto point = pointAt(1);
            if (!point) return std::nullopt;
            return command::Tap{*point};
        }
        if (name == "drag") {
            if (!expectCount(5)) return std::nullopt;
            auto from = pointAt(1);
            if (!from) return std::nullopt;
            auto to = pointAt(3);
            if (!to) return std::nullopt;
            auto seconds = durationAt(5);
            if (!seconds) return std::nullopt;
            return command::Drag{*from, *to, *seconds};
        }
        if (name == "screenshot" || name == "dump") {
            // Taken from rest, not words, so that spaces inside a file name survive as written.
            if (rest.empty()) {
                error = shownWord(name) + " needs a file name";
                return std::nullopt;
            }
            if (name == "screenshot") return command::Screenshot{rest};
            return command::Dump{rest};
        }
        if (name == "quit") {
            if (!expectCount(0)) return std::nullopt;
            return command::Quit{};
        }
        if (name == "close") {
            if (!expectCount(0)) return std::nullopt;
            return command::Close{};
        }
        error = "unknown command " + shownWord(name);
        return std::nullopt;
    }
};

// Follows which touches are down, line by line; the message of the first misuse.
class TouchBook {
public:
    // A fault may leave the earlier points of the same line already applied; that does no harm
    // because parseScript stops there.
    std::string apply(const ScriptAction& action) {
        if (auto* touch = std::get_if<command::Touch>(&action)) {
            for (const command::TouchPoint& point : touch->touches) {
                const std::string fault =
                    touch->phase == command::TouchPhase::down   ? press(point.id)
                    : touch->phase == command::TouchPhase::move ? requireDown(point.id)
                                                                : release(point.id);
                if (!fault.empty()) return fault;
            }
            return {};
        }
        if (auto* cancel = std::get_if<command::Cancel>(&action)) return release(cancel->id);
        // The set stays unchanged, since touch 1 is up again when the command ends.
        if (std::holds_alternative<command::Tap>(action) ||
            std::holds_alternative<command::Drag>(action)) {
            // Both press and release touch 1 within the command.
            return down_.count(1) ? "touch 1 is already down" : "";
        }
        return {};
    }

private:
    std::string press(int id) {
        if (!down_.insert(id).second) return "touch " + std::to_string(id) + " is already down";
        return {};
    }
    std::string requireDown(int id) {
        if (!down_.count(id)) return "touch " + std::to_string(id) + " is not down";
        return {};
    }
    std::string release(int id) {
        if (!down_.erase(id)) return "touch " + std::to_string(id) + " is not down";
        return {};
    }
    // Ids now down. It may still hold some at the end of the script, which is not a fault.
    std::set<int> down_;
};

}  // namespace

ScriptResult parseScript(const std::string& text) {
    ScriptResult result;
    TouchBook touches;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word and make it an unknown command.
    std::istringstream stream(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                               : text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        // Cuts at the first "#" wherever it stands, so a file name cannot contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        LineParser parser;
        parser.words = splitWords(line);
        if (parser.words.empty()) continue;
        // Trimmed first so that the command word sits at the start and its length can be cut off:
        // "  dump my file.txt" becomes "dump my file.txt", and dropping 4 characters leaves "my
        // file.txt".
        std::string body = trimmed(line);
        parser.rest = trimmed(body.substr(parser.words[0].size()));
        auto action = parser.parse();
        std::string fault = action ? touches.apply(*action) : parser.error;
        if (!fault.empty()) {
            result.error = "line " + std::to_string(lineNumber) + ": " + fault;
            // A failed result carries no commands, not even those of the good lines before the
            // fault.
            result.script.commands.clear();
            return result;
        }
        result.script.commands.push_back({lineNumber, std::move(*action)});
    }
    return result;
}

}  // namespace app
