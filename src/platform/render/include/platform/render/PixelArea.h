#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Geometry.h"

namespace platform {

// A rectangle of whole output pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool intersects(const PixelRect& other) const {
        return !isEmpty() && !other.isEmpty() && other.x < right() && x < other.right() &&
               other.y < bottom() && y < other.bottom();
    }
    // Empty (all zero) when they do not meet.
    PixelRect intersection(const PixelRect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect unionWith(const PixelRect& other) const;
    // Every pixel that `rect` (own units) touches once mapped by `toPixels`, grown by
    // `margin` pixels on each side.
    static PixelRect enclosing(const Rect& rect, const AffineTransform& toPixels, int margin = 0);
    // The whole pixels a clip of `pixels` keeps, rounded as the canvases round it.
    static PixelRect rounded(const Rect& pixels);

    bool operator==(const PixelRect&) const = default;
};

// A set of output pixels kept as a grid of square tiles: any rectangle added marks the tiles
// it touches, and the set is handed out as a few rectangles that hold them.
class PixelArea {
public:
    static constexpr int kTileSize = 16;

    PixelArea() = default;
    PixelArea(int pixelWidth, int pixelHeight) { reset(pixelWidth, pixelHeight); }

    // Empties the set over a canvas of that size.
    void reset(int pixelWidth, int pixelHeight);
    void add(const PixelRect& rect);
    void addAll() { add({0, 0, width_, height_}); }
    bool isEmpty() const { return marked_ == 0; }
    bool coversAll() const { return marked_ == tiles_.size(); }
    bool intersects(const PixelRect& rect) const;
    // Whether every pixel of `rect` within the canvas is in the set.
    bool covers(const PixelRect& rect) const;
    // Rectangles that together hold exactly the marked tiles (cut to the canvas): runs of
    // tiles along each row, joined with the same run of the rows below.
    const std::vector<PixelRect>& rects() const;

private:
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<unsigned char> tiles_;
    size_t marked_ = 0;
    mutable std::vector<PixelRect> rects_;
    // Working lists of rects() (members, so that their storage is kept between frames).
    mutable std::vector<size_t> open_, stillOpen_;
    mutable bool rectsKnown_ = true;
};

}  // namespace platform
