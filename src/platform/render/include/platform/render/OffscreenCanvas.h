#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Canvas.h"

namespace platform {

// An opaque canvas on pixels in memory, drawn by the software renderer: the same pixels on
// every machine, with or without a display (screenshots, headless runs, golden images), and
// the same as a window drawn by the software renderer shows.
class OffscreenCanvas {
public:
    // Null when the size is not positive or the surface cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int pixelWidth, int pixelHeight);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    Canvas& canvas();
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixels drawn so far: RGBA8 with alpha 255, rows top to bottom, no padding.
    std::vector<uint8_t> readPixels() const;

    struct Surface;

private:
    explicit OffscreenCanvas(std::unique_ptr<Surface> surface);
    std::unique_ptr<Surface> surface_;
};

}  // namespace platform
