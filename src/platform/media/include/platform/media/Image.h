#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Geometry.h"

namespace platform {

// Decoded pixels: straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom,
// no padding. Immutable once made; shared by every view that shows it. The pixels of a
// picture made with pixelsLater() may still be being decoded on another thread: its size
// and name are known at once, and reading its pixels waits for them.
class Image {
public:
    using Storage = std::variant<std::vector<uint8_t>, std::unique_ptr<uint8_t[]>>;
    // The smallest rectangle of pixels holding every pixel with alpha above zero; empty when
    // none shows.
    struct PixelBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
        bool operator==(const PixelBox&) const = default;
    };
    // Where a picture's pixels show: its visible box, and whether every pixel has full alpha.
    struct Coverage {
        PixelBox visibleBox;
        bool opaque = false;
    };
    static Coverage coverageOf(const uint8_t* rgba, int width, int height);
    // What the thread that decodes a picture's pixels hands over: the pixels and, worked out
    // there while they are at hand, their coverage.
    struct LaterPixels {
        Storage rgba;
        Coverage coverage;
    };

    // Null when the size is not positive or the pixel buffer does not match it.
    static std::shared_ptr<Image> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name = {});
    // The same over a buffer of width × height × 4 bytes that a decoder wrote into, which
    // needs no clearing before it is written; null when the size is not positive.
    static std::shared_ptr<Image> fromDecodedPixels(int width, int height,
                                                    std::unique_ptr<uint8_t[]> rgba,
                                                    std::string name = {});
    // A picture whose pixels (width × height × 4 bytes) another thread is still decoding;
    // null when the size is not positive.
    static std::shared_ptr<Image> pixelsLater(int width, int height,
                                              std::shared_future<LaterPixels> pixels,
                                              std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel size as floats (views divide it by the device scale).
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The file name the image was loaded from (no folder), empty for other sources.
    const std::string& name() const { return name_; }
    // Waits for pixels that are still being decoded.
    std::span<const uint8_t> pixels() const;
    // Unique for the run: renderers key their texture caches on it.
    uint64_t id() const { return id_; }
    // The visible box, worked out once, on first use (renderers skip the transparent rest).
    const PixelBox& visibleBox() const;
    // Whether every pixel has full alpha (worked out with the visible box).
    bool isOpaque() const;

    Image(int width, int height, Storage rgba, std::string name);
    Image(int width, int height, std::shared_future<LaterPixels> rgba, std::string name);

private:
    int width_;
    int height_;
    Storage storage_;
    std::span<const uint8_t> pixels_;
    // Valid while the pixels come from another thread; they are then read from its result.
    std::shared_future<LaterPixels> pending_;
    std::string name_;
    uint64_t id_;
    mutable std::once_flag alphaScanned_;
    mutable Coverage coverage_;

    void scanAlpha() const;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace platform
