/*
 * Works out whole-pixel rectangles and remembers which tiles of a pixel grid have been touched.
 * Marking sets one byte per tile, after cutting the rectangle to the size given to reset(). The
 * list of rectangles is built from those bytes when rects() is asked for it, and is kept until a
 * new tile is marked. Tests and results are therefore as coarse as the tiles.
 */
#include "platform/render/PixelArea.h"

#include <cmath>

namespace platform {

PixelRect PixelRect::intersection(const PixelRect& other) const {
    const int left = std::max(x, other.x), top = std::max(y, other.y);
    const int right = std::min(this->right(), other.right());
    const int bottom = std::min(this->bottom(), other.bottom());
    // Rectangles that merely touch do not overlap: 0 to 10 and 10 to 15 give left 10 and right 10,
    // hence the default rectangle.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

PixelRect PixelRect::unionWith(const PixelRect& other) const {
    // An empty rectangle must not count: one at 0,0 would stretch a 10-pixel square at 50,50 into
    // a 60-pixel one.
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const int left = std::min(x, other.x), top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left,
            std::max(bottom(), other.bottom()) - top};
}

// Rounds outwards, so that partly covered pixels are included, then grows every side by the
// margin. Edges 1.2 and 3.5 become 1 and 4; a margin of 1 gives x 0 and width 5.
PixelRect PixelRect::enclosing(const Rect& rect, const AffineTransform& toPixels, int margin) {
    const Rect box = boundingBox(rect, toPixels);
    // Far outside any canvas: kept within int range.
    constexpr float kFar = 1 << 24;
    const float left = std::clamp(std::floor(box.minX()), -kFar, kFar);
    const float top = std::clamp(std::floor(box.minY()), -kFar, kFar);
    const float right = std::clamp(std::ceil(box.maxX()), -kFar, kFar);
    const float bottom = std::clamp(std::ceil(box.maxY()), -kFar, kFar);
    return {static_cast<int>(left) - margin, static_cast<int>(top) - margin,
            static_cast<int>(right - left) + 2 * margin,
            static_cast<int>(bottom - top) + 2 * margin};
}

// Rounds the edges, not the size, so neighbours still meet: 0 to 2.5 and 2.5 to 5 become 0 to 3
// and 3 to 5.
PixelRect PixelRect::rounded(const Rect& pixels) {
    const int left = static_cast<int>(std::lround(pixels.minX()));
    const int top = static_cast<int>(std::lround(pixels.minY()));
    const int right = static_cast<int>(std::lround(pixels.maxX()));
    const int bottom = static_cast<int>(std::lround(pixels.maxY()));
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

void PixelArea::reset(int pixelWidth, int pixelHeight) {
    width_ = std::max(0, pixelWidth);
    height_ = std::max(0, pixelHeight);
    // Rounded up, so that a partial tile at the right or bottom edge has its own entry.
    columns_ = (width_ + kTileSize - 1) / kTileSize;
    rows_ = (height_ + kTileSize - 1) / kTileSize;
    tiles_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    marked_ = 0;
    rects_.clear();
    rectsKnown_ = true;
}

void PixelArea::add(const PixelRect& rect) {
    const PixelRect inside = rect.intersection({0, 0, width_, height_});
    if (inside.isEmpty()) return;
    // The right edge is exclusive. Without the -1, a rectangle ending on a tile border would mark
    // the next tile too, which may lie outside the grid.
    const int firstColumn = inside.x / kTileSize, lastColumn = (inside.right() - 1) / kTileSize;
    const int firstRow = inside.y / kTileSize, lastRow = (inside.bottom() - 1) / kTileSize;
    for (int row = firstRow; row <= lastRow; ++row) {
        unsigned char* tile = &tiles_[static_cast<size_t>(row * columns_ + firstColumn)];
        for (int column = firstColumn; column <= lastColumn; ++column, ++tile) {
            // Skipping marked tiles keeps the count exact and the rectangle list valid when
            // nothing new is added.
            if (*tile) continue;
            *tile = 1;
            ++marked_;
            rectsKnown_ = false;
        }
    }
}

bool PixelArea::intersects(const PixelRect& rect) const {
    for (const PixelRect& part : rects())
        if (part.intersects(rect)) return true;
    return false;
}

bool PixelArea::covers(const PixelRect& rect) const {
    const PixelRect inside = rect.intersection({0, 0, width_, height_});
    // What lies outside the area needs no tile, so a rectangle wholly outside counts as covered.
    if (inside.isEmpty()) return true;
    const int firstColumn = inside.x / kTileSize, lastColumn = (inside.right() - 1) / kTileSize;
    const int firstRow = inside.y / kTileSize, lastRow = (inside.bottom() - 1) / kTileSize;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (!tiles_[static_cast<size_t>(row * columns_ + column)]) return false;
    return true;
}

// Joins marked tiles into runs along each row, then lengthens a rectangle from the row above if it
// has the same left edge and width. Rows 110, 110, 100 give one rectangle of two by two tiles and
// one single tile below it.
const std::vector<PixelRect>& PixelArea::rects() const {
    if (rectsKnown_) return rects_;
    rects_.clear();
    open_.clear();  // rects that end where the current row begins
    for (int row = 0; row < rows_; ++row) {
        stillOpen_.clear();
        const unsigned char* tiles = &tiles_[static_cast<size_t>(row * columns_)];
        const int top = row * kTileSize, height = std::min(kTileSize, height_ - top);
        for (int column = 0; column < columns_;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            int end = column;
            while (end < columns_ && tiles[end])
                ++end;
            // The last column may reach past the area, so the run is cut at its width.
            const int left = column * kTileSize, width = std::min(end * kTileSize, width_) - left;
            column = end;
            auto above = std::find_if(open_.begin(), open_.end(), [&](size_t index) {
                return rects_[index].x == left && rects_[index].width == width;
            });
            if (above != open_.end()) {
                rects_[*above].height += height;
                stillOpen_.push_back(*above);
            } else {
                stillOpen_.push_back(rects_.size());
                rects_.push_back({left, top, width, height});
            }
        }
        // Rectangles not continued in this row drop out here, so none can grow across a gap.
        open_.swap(stillOpen_);
    }
    rectsKnown_ = true;
    return rects_;
}

}  // namespace platform
