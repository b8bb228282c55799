#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/media/Image.h"
#include "platform/render/Canvas.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/View.h"

namespace platform {

// Fills the bars beside the letterboxed screen with calm colours of what the screen shows
// instead of black: each bar continues, softened and blurred, the edge of the screen's
// background picture beside it (sky above, grass below).
class LetterboxBars {
public:
    enum Edge { Left, Top, Right, Bottom };
    // Colours along one edge, from its start (top or left) to its end.
    static constexpr int kShades = 8;
    using EdgeShades = std::array<Color, kShades>;
    using PictureShades = std::array<EdgeShades, 4>;

    // The colours along a picture's four edges: the averages of a thin band along each edge,
    // cut in kShades parts, weighted by alpha (transparent pixels count for nothing) and
    // softened; none for a picture with an invisible part of an edge.
    static std::optional<PictureShades> shadesOf(const Image& picture);
    // The screen's background picture at `time`: the first picture drawn (depth first, as
    // drawn, visible at that time) that covers the whole screen; null when there is none.
    static ImagePtr backgroundPictureOf(const View& root, Size screenPoints, double time = 0);

    // Clears the canvas and fills the bars of `fit` for the screen under `root` as drawn at
    // `time`. The colours are worked out once per background picture.
    void draw(Canvas& canvas, const View& root, Size screenPoints, const Letterbox& fit,
              double time = 0);

    // Bars of a screen without a background picture.
    static constexpr Color kPlainColour{0.16f, 0.17f, 0.2f, 1};

private:
    uint64_t pictureId_ = 0;
    std::optional<PictureShades> shades_;
};

}  // namespace platform
