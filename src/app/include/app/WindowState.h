#pragma once

#include <optional>
#include <string>

namespace app {

// How the window was left, for the next run to open the same way: its size outside
// fullscreen (window coordinates) and whether it was fullscreen.
struct WindowState {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;

    // Sizes outside this range are not a window's (a damaged or hand-edited file).
    static constexpr int kLargest = 16384;
    static constexpr int kSmallest = 64;
};

// The small JSON file that keeps the window state between runs, "window.json" in the
// state folder ($XDG_STATE_HOME/jigsy, or the --home folder). Written atomically.
class WindowStateFile {
public:
    explicit WindowStateFile(std::string path) : path_(std::move(path)) {}
    // The file in the standard state folder.
    static WindowStateFile standard();

    const std::string& path() const { return path_; }
    // None when the file is missing, unreadable or holds no plausible size.
    std::optional<WindowState> read() const;
    // False (and a log line) when it cannot be written.
    bool write(const WindowState& state) const;

private:
    std::string path_;
};

}  // namespace app
