#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace platform {

// Decoded pixels: straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom,
// no padding. Immutable once made; shared by every view that shows it.
class Image {
public:
    // Null when the size is not positive or the pixel buffer does not match it.
    static std::shared_ptr<Image> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel size as floats (views divide it by the device scale).
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The file name the image was loaded from (no folder), empty for other sources.
    const std::string& name() const { return name_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Unique for the run: renderers key their texture caches on it.
    uint64_t id() const { return id_; }

    Image(int width, int height, std::vector<uint8_t> rgba, std::string name);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    uint64_t id_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace platform
