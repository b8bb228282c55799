#include "platform/render/DrawList.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {

// Pixels around a call's own box that smooth scaling and SDL's rounding of float rectangles
// to whole pixels may still reach.
constexpr int kBoxMargin = 1;
// How far from its picture's size a copy may be and still count as one pixel per pixel.
constexpr float kPixelTolerance = 1e-3f;

bool isAxisAligned(const AffineTransform& t) {
    return t.b == 0 && t.c == 0;
}

// A copy that puts each picture pixel on one output pixel: SDL blits it without scaling.
bool isUnscaledCopy(const Image& image, Size size, const AffineTransform& toPixels) {
    return std::fabs(std::fabs(toPixels.a * size.width) - static_cast<float>(image.width())) <
               kPixelTolerance &&
           std::fabs(std::fabs(toPixels.d * size.height) - static_cast<float>(image.height())) <
               kPixelTolerance;
}

}  // namespace

bool DrawCall::drawsSameAs(const DrawCall& other) const {
    if (kind != other.kind || size != other.size || !(toPixels == other.toPixels) ||
        !(color == other.color) || clip != other.clip)
        return false;
    switch (kind) {
        case Kind::Image:
            return image == other.image;
        case Kind::Text:
            return opacity == other.opacity && text == other.text &&
                   style.pointSize == other.style.pointSize && style.bold == other.style.bold &&
                   style.color == other.style.color && style.alignment == other.style.alignment;
        case Kind::Clear:
        case Kind::Fill:
            return true;
    }
    return false;
}

DrawList::DrawList(int pixelWidth, int pixelHeight) : width_(pixelWidth), height_(pixelHeight) {}

void DrawList::restart(int pixelWidth, int pixelHeight) {
    // The calls' storage is kept, but not their pictures: a screen that is gone frees its
    // pictures at once rather than when its calls' places are written again.
    for (size_t i = 0; i < count_; ++i)
        calls_[i].image.reset();
    count_ = 0;
    width_ = pixelWidth;
    height_ = pixelHeight;
    clip_.reset();
}

void DrawList::swap(DrawList& other) noexcept {
    calls_.swap(other.calls_);
    std::swap(count_, other.count_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(clip_, other.clip_);
}

PixelRect DrawList::drawableArea() const {
    const PixelRect canvas{0, 0, width_, height_};
    return clip_ ? canvas.intersection(*clip_) : canvas;
}

DrawCall& DrawList::append(DrawCall::Kind kind, Size size, const AffineTransform& toPixels,
                           Color color) {
    if (count_ == calls_.size()) calls_.emplace_back();
    DrawCall& call = calls_[count_++];
    call.kind = kind;
    call.image.reset();
    call.size = size;
    call.toPixels = toPixels;
    call.color = color;
    call.clip = clip_;
    call.text.clear();
    call.style = {};
    call.opacity = 1;
    call.keepsPixelsWhenCut = true;
    return call;
}

void DrawList::clear(Color color) {
    // A clear ignores the clip and ends it, as the canvases do.
    clip_.reset();
    DrawCall& call = append(DrawCall::Kind::Clear, {}, {}, color);
    call.box = {0, 0, width_, height_};
}

void DrawList::setClip(std::optional<Rect> pixels) {
    if (pixels)
        clip_ = PixelRect::rounded(*pixels);
    else
        clip_.reset();
}

void DrawList::fillRect(Size size, const AffineTransform& toPixels, Color color) {
    if (color.a <= 0 || size.width <= 0 || size.height <= 0) return;
    const PixelRect area = drawableArea();
    if (area.isEmpty()) return;
    DrawCall& call = append(DrawCall::Kind::Fill, size, toPixels, color);
    call.box = PixelRect::enclosing({{0, 0}, size}, toPixels, kBoxMargin).intersection(area);
}

void DrawList::drawImage(const std::shared_ptr<const Image>& image, Size size,
                         const AffineTransform& toPixels, Color modulation) {
    if (!image || modulation.a <= 0 || size.width <= 0 || size.height <= 0) return;
    const Image::PixelBox& visible = image->visibleBox();
    const PixelRect area = drawableArea();
    if (visible.isEmpty() || area.isEmpty()) return;
    DrawCall& call = append(DrawCall::Kind::Image, size, toPixels, modulation);
    call.image = image;
    const float unitsPerPixelX = size.width / static_cast<float>(image->width());
    const float unitsPerPixelY = size.height / static_cast<float>(image->height());
    const Rect shown(static_cast<float>(visible.x) * unitsPerPixelX,
                     static_cast<float>(visible.y) * unitsPerPixelY,
                     static_cast<float>(visible.width) * unitsPerPixelX,
                     static_cast<float>(visible.height) * unitsPerPixelY);
    call.keepsPixelsWhenCut = !isAxisAligned(toPixels) || isUnscaledCopy(*image, size, toPixels);
    // A scaled copy is drawn with its transparent edges, which a clip must not cut either.
    call.box = PixelRect::enclosing(call.keepsPixelsWhenCut ? shown : Rect({0, 0}, size), toPixels,
                                    kBoxMargin)
                   .intersection(area);
}

void DrawList::drawText(const std::string& text, const TextStyle& style, Size size,
                        const AffineTransform& toPixels, float opacity) {
    if (text.empty() || opacity <= 0 || size.width <= 0 || size.height <= 0) return;
    const PixelRect area = drawableArea();
    if (area.isEmpty()) return;
    DrawCall& call = append(DrawCall::Kind::Text, size, toPixels, style.color);
    call.text = text;
    call.style = style;
    call.opacity = opacity;
    call.box = PixelRect::enclosing({{0, 0}, size}, toPixels, kBoxMargin).intersection(area);
    // Text is a picture of the text scaled to its place.
    call.keepsPixelsWhenCut = false;
}

void DrawList::replay(Canvas& canvas) const {
    for (size_t i = 0; i < count_; ++i) {
        const DrawCall& call = calls_[i];
        if (call.kind == DrawCall::Kind::Clear)
            canvas.clear(call.color);
        else
            draw(call, canvas, call.clip.value_or(PixelRect{0, 0, width_, height_}));
    }
    canvas.setClip(std::nullopt);
}

void DrawList::replay(Canvas& canvas, const PixelArea& area) const {
    const std::vector<PixelRect>& parts = area.rects();
    for (size_t i = 0; i < count_; ++i) {
        const DrawCall& call = calls_[i];
        const PixelRect clip = call.clip.value_or(PixelRect{0, 0, width_, height_});
        if (!call.keepsPixelsWhenCut) {
            // Wholly inside the area (FrameDamage::keepWhole): drawn once, uncut.
            if (area.intersects(call.box)) draw(call, canvas, clip);
            continue;
        }
        // Call by call, part by part: every pixel still gets the calls in their order.
        for (const PixelRect& part : parts)
            if (part.intersects(call.box)) draw(call, canvas, clip.intersection(part));
    }
    canvas.setClip(std::nullopt);
}

void DrawList::draw(const DrawCall& call, Canvas& canvas, const PixelRect& clip) const {
    if (clip.isEmpty()) return;
    canvas.setClip(Rect(static_cast<float>(clip.x), static_cast<float>(clip.y),
                        static_cast<float>(clip.width), static_cast<float>(clip.height)));
    switch (call.kind) {
        case DrawCall::Kind::Clear: {
            // Part of a clear: its colour over the clip, replacing what is there.
            Color opaque = call.color;
            opaque.a = 1;
            canvas.fillRect({static_cast<float>(width_), static_cast<float>(height_)}, {}, opaque);
            break;
        }
        case DrawCall::Kind::Fill:
            canvas.fillRect(call.size, call.toPixels, call.color);
            break;
        case DrawCall::Kind::Image:
            canvas.drawImage(call.image, call.size, call.toPixels, call.color);
            break;
        case DrawCall::Kind::Text:
            canvas.drawText(call.text, call.style, call.size, call.toPixels, call.opacity);
            break;
    }
}

}  // namespace platform
