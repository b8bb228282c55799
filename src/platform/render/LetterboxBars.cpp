#include "platform/render/LetterboxBars.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageView.h"

namespace platform {

namespace {

// Share of the picture's width or height that each edge band takes.
constexpr float kBandShare = 0.03f;
// Softening: part of the colour's saturation taken away, and the brightness kept.
constexpr float kDesaturation = 0.2f;
constexpr float kBrightness = 0.9f;
// Strips a bar is drawn in, blending from one shade to the next.
constexpr int kStrips = 128;
// A picture covers the screen when it reaches this close to every side (points).
constexpr float kCoverTolerance = 1;

// Average colour of the pixels [x0, x1) × [y0, y1), weighted by alpha.
std::optional<Color> averageOf(const Image& picture, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0, weight = 0;
    const auto& pixels = picture.pixels();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(picture.width()) +
                        static_cast<size_t>(x)) *
                       4;
            double alpha = pixels[i + 3] / 255.0;
            r += pixels[i] * alpha;
            g += pixels[i + 1] * alpha;
            b += pixels[i + 2] * alpha;
            weight += alpha;
        }
    }
    if (weight <= 0) return std::nullopt;
    return Color{static_cast<float>(r / weight / 255), static_cast<float>(g / weight / 255),
                 static_cast<float>(b / weight / 255), 1};
}

Color softened(Color c) {
    float grey = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    auto soft = [&](float channel) {
        return std::clamp((channel + (grey - channel) * kDesaturation) * kBrightness, 0.0f, 1.0f);
    };
    return {soft(c.r), soft(c.g), soft(c.b), 1};
}

// The shades along one edge band [x0, x1) × [y0, y1), cut along its length.
std::optional<LetterboxBars::EdgeShades> shadesAlong(const Image& picture, int x0, int y0, int x1,
                                                     int y1) {
    const bool vertical = (y1 - y0) >= (x1 - x0);
    const int length = vertical ? y1 - y0 : x1 - x0;
    if (length < LetterboxBars::kShades) return std::nullopt;
    LetterboxBars::EdgeShades shades;
    for (int part = 0; part < LetterboxBars::kShades; ++part) {
        int from = length * part / LetterboxBars::kShades;
        int to = length * (part + 1) / LetterboxBars::kShades;
        auto average = vertical ? averageOf(picture, x0, y0 + from, x1, y0 + to)
                                : averageOf(picture, x0 + from, y0, x0 + to, y1);
        if (!average) return std::nullopt;
        shades[static_cast<size_t>(part)] = softened(*average);
    }
    return shades;
}

// The colour at `position` (0 = start of the edge, 1 = its end), between the shades' centres.
Color shadeAt(const LetterboxBars::EdgeShades& shades, float position) {
    float place = std::clamp(position * LetterboxBars::kShades - 0.5f, 0.0f,
                             static_cast<float>(LetterboxBars::kShades - 1));
    auto low = static_cast<size_t>(std::floor(place));
    size_t high = std::min(low + 1, shades.size() - 1);
    float t = place - static_cast<float>(low);
    const Color &a = shades[low], &b = shades[high];
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

bool covers(const Rect& area, const Rect& screen) {
    return area.minX() <= screen.minX() + kCoverTolerance &&
           area.minY() <= screen.minY() + kCoverTolerance &&
           area.maxX() >= screen.maxX() - kCoverTolerance &&
           area.maxY() >= screen.maxY() - kCoverTolerance;
}

const ImageView* findBackground(const View& view, const Rect& screen, double time) {
    if (view.isHidden() || view.presentationAlpha(time) < 0.01f) return nullptr;
    auto picture = dynamic_cast<const ImageView*>(&view);
    if (picture && picture->image() &&
        covers(view.convertRectToView(view.bounds(), nullptr), screen))
        return picture;
    for (const auto& subview : view.presentationSubviews(time))
        if (const ImageView* found = findBackground(*subview, screen, time)) return found;
    return nullptr;
}

// Fills `bar` (pixels) in strips across the edge's length: along y for a side bar, along x
// for a bar above or below the screen. `along` is the screen's extent on that axis, so the
// shades line up with the picture's edge.
void fillBar(Canvas& canvas, const Rect& bar, const LetterboxBars::EdgeShades& shades,
             bool vertical, float alongStart, float alongLength) {
    if (bar.size.width <= 0 || bar.size.height <= 0) return;
    const float total = vertical ? bar.size.height : bar.size.width;
    for (int strip = 0; strip < kStrips; ++strip) {
        float from = std::floor(total * static_cast<float>(strip) / kStrips);
        float to = std::floor(total * static_cast<float>(strip + 1) / kStrips);
        if (to <= from) continue;
        float middle = ((from + to) / 2 - alongStart) / alongLength;
        Color colour = shadeAt(shades, middle);
        Rect piece = vertical ? Rect(bar.minX(), bar.minY() + from, bar.size.width, to - from)
                              : Rect(bar.minX() + from, bar.minY(), to - from, bar.size.height);
        canvas.fillRect(piece.size, AffineTransform::makeTranslation(piece.minX(), piece.minY()),
                        colour);
    }
}

}  // namespace

std::optional<LetterboxBars::PictureShades> LetterboxBars::shadesOf(const Image& picture) {
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    const int bandX = std::max(1, static_cast<int>(std::lround(w * kBandShare)));
    const int bandY = std::max(1, static_cast<int>(std::lround(h * kBandShare)));
    auto left = shadesAlong(picture, 0, 0, bandX, h);
    auto top = shadesAlong(picture, 0, 0, w, bandY);
    auto right = shadesAlong(picture, w - bandX, 0, w, h);
    auto bottom = shadesAlong(picture, 0, h - bandY, w, h);
    if (!left || !top || !right || !bottom) return std::nullopt;
    return PictureShades{*left, *top, *right, *bottom};
}

ImagePtr LetterboxBars::backgroundPictureOf(const View& root, Size screenPoints, double time) {
    const ImageView* found = findBackground(root, Rect({0, 0}, screenPoints), time);
    return found ? found->image() : nullptr;
}

void LetterboxBars::draw(Canvas& canvas, const View& root, Size screenPoints, const Letterbox& fit,
                         double time) {
    ImagePtr picture = backgroundPictureOf(root, screenPoints, time);
    const uint64_t id = picture ? picture->id() : 0;
    if (id != pictureId_) {
        pictureId_ = id;
        shades_ = picture ? shadesOf(*picture) : std::nullopt;
    }
    const Rect screen = fit.screenArea();
    const float width = static_cast<float>(canvas.pixelWidth());
    const float height = static_cast<float>(canvas.pixelHeight());
    if (!shades_) {
        canvas.clear(kPlainColour);
        return;
    }
    const PictureShades& shades = *shades_;
    // Bars stand either beside the screen or above and below it.
    if (screen.size.width < width) {
        canvas.clear(shades[Left][0]);
        fillBar(canvas, Rect(0, 0, screen.minX(), height), shades[Left], true, screen.minY(),
                screen.size.height);
        fillBar(canvas, Rect(screen.maxX(), 0, width - screen.maxX(), height), shades[Right], true,
                screen.minY(), screen.size.height);
    } else {
        canvas.clear(shades[Top][0]);
        fillBar(canvas, Rect(0, 0, width, screen.minY()), shades[Top], false, screen.minX(),
                screen.size.width);
        fillBar(canvas, Rect(0, screen.maxY(), width, height - screen.maxY()), shades[Bottom],
                false, screen.minX(), screen.size.width);
    }
}

}  // namespace platform
