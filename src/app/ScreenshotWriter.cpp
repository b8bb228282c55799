/*
 * Renders a view tree into an offscreen canvas at the device's pixel scale and saves the picture
 * as a PNG file. The canvas is kept between calls and made anew only when the pixel size has
 * changed. A failure gives false and a message in the caller's error string, which is left
 * untouched on success.
 */
#include "app/ScreenshotWriter.h"

#include <cmath>

#include "platform/media/ImageLoading.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"
#include "platform/store/FileAccess.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"

namespace app {

ScreenshotWriter::ScreenshotWriter() = default;
ScreenshotWriter::~ScreenshotWriter() = default;

bool ScreenshotWriter::write(platform::View& screen, double time, const std::string& path,
                             std::string& error) {
    const float scale = platform::Device::screenScale();
    const platform::Size points = screen.bounds().size;
    // Rounded to the nearest pixel, not cut: 100.5 points at scale 1.5 are 150.75, which gives
    // 151.
    const int width = static_cast<int>(std::lround(points.width * scale));
    const int height = static_cast<int>(std::lround(points.height * scale));
    if (!canvas_ || canvas_->pixelWidth() != width || canvas_->pixelHeight() != height)
        canvas_ = platform::OffscreenCanvas::create(width, height);
    if (!canvas_) {
        error =
            "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    platform::Canvas& canvas = canvas_->canvas();
    // A reused canvas still holds the previous picture.
    canvas.clear(platform::Color::black());
    platform::ViewRenderer::render(screen, canvas,
                                   platform::AffineTransform::makeScale(scale, scale), time);
    auto picture = platform::Image::fromPixels(width, height, canvas_->readPixels());
    std::vector<uint8_t> png = picture ? platform::encodePNG(*picture) : std::vector<uint8_t>{};
    if (png.empty() || !platform::writeFileAtomically(path, png)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace app
