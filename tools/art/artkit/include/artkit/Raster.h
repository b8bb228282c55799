#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace artkit {

// A straight (not premultiplied) RGBA colour, components 0 to 255.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    // "#rgb", "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument on anything else.
    static Colour fromHex(std::string_view hex);
    bool operator==(const Colour&) const = default;
};

// Pixel rectangle: x, y of the top-left pixel, width and height in pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// A picture in memory. Pixels are premultiplied ARGB32 words in cairo's layout (stride is
// exactly width * 4), so cairo can draw into and from a Raster without copying.
class Raster {
public:
    Raster() = default;
    // A transparent picture of the given size.
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void setPixel(int x, int y, uint32_t argb) { pixels_[index(x, y)] = argb; }
    uint8_t alpha(int x, int y) const { return static_cast<uint8_t>(pixel(x, y) >> 24); }

    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(pixels_.data()); }
    const unsigned char* bytes() const {
        return reinterpret_cast<const unsigned char*>(pixels_.data());
    }

    bool operator==(const Raster&) const = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Premultiplied ARGB32 word of a straight colour (scaled by an extra coverage 0..1).
uint32_t premultiplied(Colour colour, double coverage = 1.0);

// Straight colour of a premultiplied ARGB32 word.
Colour straight(uint32_t argb);

// Smallest rectangle holding every pixel whose alpha is not zero (empty for a clear picture).
PixelRect opaqueBounds(const Raster& picture);

// The part of `picture` inside `rect` (which must lie inside the picture).
Raster crop(const Raster& picture, PixelRect rect);

// Draws `source` over `target` with its top-left pixel at (x, y), clipped to the target.
void drawOver(Raster& target, const Raster& source, int x, int y, double opacity = 1.0);

// Draws `source` scaled (smoothly) into the rectangle `rect` of `target`.
void drawScaled(Raster& target, const Raster& source, double x, double y, double width,
                double height);

}  // namespace artkit
