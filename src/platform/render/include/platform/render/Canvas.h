#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {

struct TextStyle {
    float pointSize = 17;
    bool bold = false;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
};

// A pixel surface that draws rectangles in any affine placement. Every drawing call takes the
// rectangle (0, 0, size) in its own units and `toPixels`, the transform from those units to
// output pixels.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    virtual void clear(Color color) = 0;
    // Limits drawing to an axis-aligned rectangle of output pixels (rounded to whole
    // pixels); nullopt draws everywhere.
    virtual void setClip(std::optional<Rect> pixels) = 0;

    virtual void fillRect(Size size, const AffineTransform& toPixels, Color color) = 0;
    // Stretches the whole image over the rectangle; every channel is multiplied by
    // `modulation` ({1, 1, 1, opacity} draws the image as it is, faded by opacity).
    virtual void drawImage(const std::shared_ptr<const Image>& image, Size size,
                           const AffineTransform& toPixels, Color modulation) = 0;
    // One line of text inside the rectangle: aligned horizontally by the style, centred
    // vertically, cut at the rectangle's edges; `opacity` multiplies the style's alpha.
    virtual void drawText(const std::string& text, const TextStyle& style, Size size,
                          const AffineTransform& toPixels, float opacity) = 0;

    // Ends a frame: releases the textures of images that are gone or long unused.
    virtual void finishFrame() = 0;
};

}  // namespace platform
