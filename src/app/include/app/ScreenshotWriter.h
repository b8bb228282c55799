#pragma once

#include <memory>
#include <string>

namespace platform {
class OffscreenCanvas;
class View;
}  // namespace platform

namespace app {

// Renders the screen offscreen (software renderer: the same pixels headless and with a
// window) at one pixel per point times the screen scale, and saves it as PNG.
class ScreenshotWriter {
public:
    ScreenshotWriter();
    ~ScreenshotWriter();

    // Draws `screen` (the window: its bounds are the screen) as it looks at `time`.
    // False with `error` set when the picture cannot be made or written.
    bool write(platform::View& screen, double time, const std::string& path, std::string& error);

private:
    // Kept between screenshots so that picture textures are made once.
    std::unique_ptr<platform::OffscreenCanvas> canvas_;
};

}  // namespace app
