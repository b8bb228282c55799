#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/media/Image.h"

namespace jigsy::test {

// A small opaque picture with a name, as if loaded from that file.
inline platform::ImagePtr picture(const std::string& name, int width = 8, int height = 8) {
    return platform::Image::fromPixels(
        width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255), name);
}

inline std::vector<platform::ImagePtr> pictures(const std::string& prefix, int count) {
    std::vector<platform::ImagePtr> list;
    for (int i = 0; i < count; ++i)
        list.push_back(picture(prefix + std::to_string(i)));
    return list;
}

// Collects the system-log lines written while it lives (and keeps them off stderr).
class LogCapture {
public:
    LogCapture() {
        platform::Log::setEchoToStderr(false);
        id_ =
            platform::Log::addObserver([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        platform::Log::removeObserver(id_);
        platform::Log::setEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

}  // namespace jigsy::test
