#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/PixelArea.h"

namespace platform {

// One drawing call of a frame, as a canvas received it, with the output pixels it may touch.
struct DrawCall {
    enum class Kind { Clear, Fill, Image, Text };

    Kind kind = Kind::Fill;
    std::shared_ptr<const Image> image;
    Size size;
    AffineTransform toPixels;
    // The fill or clear colour, the picture's modulation or the text's colour.
    Color color;
    std::optional<PixelRect> clip;
    std::string text;
    TextStyle style;
    float opacity = 1;
    // Every output pixel the call can change (within its clip and the canvas).
    PixelRect box;
    // Drawn with a clip, it gives exactly the pixels it has when drawn whole inside that
    // clip: fills, pictures at one picture pixel per output pixel, and turned pictures (SDL
    // draws those as triangles, pixel by pixel). SDL's software renderer works out a cut
    // scaled copy's source rectangle anew, in whole picture pixels, which shifts the rest.
    bool keepsPixelsWhenCut = true;

    // Whether both calls draw the same pixels.
    bool drawsSameAs(const DrawCall& other) const;
};

// The drawing calls of one frame, recorded by a canvas that draws nothing: the frame can be
// compared with the previous one before anything is drawn, and then drawn in part. Calls
// are kept in place between frames, so a steady frame records without allocating.
class DrawList final : public Canvas {
public:
    DrawList(int pixelWidth, int pixelHeight);

    // Forgets the calls (keeping their storage) and takes the output size of the next frame.
    void restart(int pixelWidth, int pixelHeight);
    size_t size() const { return count_; }
    const DrawCall& operator[](size_t index) const { return calls_[index]; }
    void swap(DrawList& other) noexcept;

    // Draws the calls on `canvas`.
    void replay(Canvas& canvas) const;
    // Draws the calls on `canvas` only inside `area`, which must hold whole every call it
    // meets that cannot be cut (FrameDamage::keepWhole makes it so).
    void replay(Canvas& canvas, const PixelArea& area) const;

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void clear(Color color) override;
    void setClip(std::optional<Rect> pixels) override;
    void fillRect(Size size, const AffineTransform& toPixels, Color color) override;
    void drawImage(const std::shared_ptr<const Image>& image, Size size,
                   const AffineTransform& toPixels, Color modulation) override;
    void drawText(const std::string& text, const TextStyle& style, Size size,
                  const AffineTransform& toPixels, float opacity) override;
    void finishFrame() override {}

private:
    DrawCall& append(DrawCall::Kind kind, Size size, const AffineTransform& toPixels, Color color);
    // Draws one call within `clip` (output pixels).
    void draw(const DrawCall& call, Canvas& canvas, const PixelRect& clip) const;
    // The canvas, cut by the clip in force.
    PixelRect drawableArea() const;

    std::vector<DrawCall> calls_;
    size_t count_ = 0;
    int width_;
    int height_;
    std::optional<PixelRect> clip_;
};

}  // namespace platform
