/*
 * Builds outlined, shadowed silhouettes and outer borders from a picture's alpha. Alpha is
 * thresholded into a yes/no mask, an exact Euclidean distance transform runs over its rows and
 * then its columns, and each distance becomes a soft coverage value. The silhouette measures
 * inwards from the outside, while the border measures outwards from the shape.
 */
#include "artkit/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace artkit {

namespace {

constexpr double kFar = 1e12;

// One pass of the squared distance transform of Felzenszwalb and Huttenlocher: the lower
// envelope of the parabolas rooted at each sample. Doubles keep the far value from
// swallowing the small squared offsets.
void squaredDistance1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                       std::vector<double>& z) {
    const int n = static_cast<int>(f.size());
    // The position where the parabolas rooted at q and p cross; to the right of it the later root
    // q is lower. Roots 0 and 4, both with value 0, cross at 16 / 8 = 2.
    const auto intersection = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    int k = 0;
    // v lists the roots on the envelope from left to right, and v[k] is the lowest from z[k] to
    // z[k + 1]. That is why z needs one entry more than v.
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = intersection(q, v[k]);
        // A parabola whose range would begin at or after the new crossing is hidden, so it is
        // dropped. The loop stops at k = 0 at the latest, since z[0] is minus infinity.
        while (s <= z[k]) {
            --k;
            s = intersection(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const double offset = q - v[k];
        d[q] = offset * offset + f[v[k]];
    }
}

bool inside(const Raster& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() &&
           picture.alpha(x, y) >= 128;
}

// Straight colour `top` over straight colour `bottom`, both opaque-weighted by coverage.
Colour mix(Colour bottom, Colour top, double coverage) {
    // The top's own alpha and the coverage multiply into one weight. Opaque black over opaque
    // white at coverage 0.25 gives 255 - 63.75, rounded to 191.
    const double t = std::clamp(coverage, 0.0, 1.0) * top.a / 255.0;
    const auto channel = [&](uint8_t b, uint8_t c) {
        return static_cast<uint8_t>(std::lround(b + (c - b) * t));
    };
    const double alpha = bottom.a / 255.0 + t * (1.0 - bottom.a / 255.0);
    return {channel(bottom.r, top.r), channel(bottom.g, top.g), channel(bottom.b, top.b),
            static_cast<uint8_t>(std::lround(alpha * 255.0))};
}

}  // namespace

// Distance in pixels from each pixel centre to the nearest feature's centre; `feature` must hold
// width * height entries. For one feature 3 across and 4 down, the row pass leaves 9 in its row,
// the column pass makes it 9 + 16 = 25, and the root is 5.
std::vector<float> distanceTo(const std::vector<bool>& feature, int width, int height) {
    const int longest = std::max(width, height);
    std::vector<double> squared(feature.size());
    for (std::size_t i = 0; i < feature.size(); ++i)
        squared[i] = feature[i] ? 0.0 : kFar;
    // The scratch buffers fit the longer side and serve both passes. f is resized for each pass
    // because its size tells the transform how many samples to use.
    std::vector<double> f, d(longest), z(longest + 1);
    std::vector<int> v(longest);
    const auto at = [&](int x, int y) -> double& {
        return squared[static_cast<std::size_t>(y) * width + x];
    };
    f.resize(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            f[x] = at(x, y);
        squaredDistance1d(f, d, v, z);
        for (int x = 0; x < width; ++x)
            at(x, y) = d[x];
    }
    f.resize(height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            f[y] = at(x, y);
        squaredDistance1d(f, d, v, z);
        for (int y = 0; y < height; ++y)
            at(x, y) = d[y];
    }
    std::vector<float> distance(squared.size());
    for (std::size_t i = 0; i < squared.size(); ++i) {
        distance[i] = static_cast<float>(std::sqrt(squared[i]));
    }
    return distance;
}

Raster shapeOf(const Raster& picture, const ShapeStyle& style) {
    const int w = picture.width(), h = picture.height();
    // Distances are measured to the outside, with a one-pixel frame of outside around the
    // picture so shapes touching the border still get their outline there.
    const int fw = w + 2, fh = h + 2;
    std::vector<bool> outside(static_cast<std::size_t>(fw) * fh, true);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            outside[static_cast<std::size_t>(y + 1) * fw + x + 1] = !inside(picture, x, y);
        }
    }
    const std::vector<float> toOutside = distanceTo(outside, fw, fh);
    const int shift = static_cast<int>(std::lround(style.shadowWidth));
    Raster result(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t alpha = picture.alpha(x, y);
            // Pixels with alpha 1 to 127 count as outside in the mask but are still painted; their
            // distance is 0, so any outline covers them fully.
            if (alpha == 0) continue;
            Colour colour = style.fill;
            if (shift > 0 && style.shadow.a > 0) {
                // Looks `shift` pixels up and to the left, plus 1 for the frame. If that spot is
                // outside the shape, this pixel takes the shadow, which therefore runs inside the
                // upper and left edges.
                const int sx = x - shift + 1, sy = y - shift + 1;
                const bool covered = sx >= 0 && sy >= 0 && sx < fw && sy < fh &&
                                     !outside[static_cast<std::size_t>(sy) * fw + sx];
                if (!covered) colour = mix(colour, style.shadow, 1.0);
            }
            if (style.outlineWidth > 0) {
                const float d = toOutside[static_cast<std::size_t>(y + 1) * fw + x + 1];
                // The outermost shape pixels have distance 1. With width 2 the outline is full up
                // to distance 2, half at 2.5 and gone at 3. It is mixed after the shadow and so
                // lies on top.
                colour = mix(colour, style.outline, style.outlineWidth + 1.0 - d);
            }
            result.setPixel(x, y, premultiplied(colour, alpha / 255.0));
        }
    }
    return result;
}

PlacedRaster withBorder(const Raster& picture, Colour colour, double width) {
    // Coverage falls to zero at width + 1, so the extra pixel keeps the soft edge from being cut
    // off. Width 2.5 gives margin 4: coverage is 0.5 at distance 3 and below zero at 4.
    const int margin = static_cast<int>(std::ceil(width)) + 1;
    const int w = picture.width() + 2 * margin, h = picture.height() + 2 * margin;
    std::vector<bool> shape(static_cast<std::size_t>(w) * h, false);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            shape[static_cast<std::size_t>(y + margin) * w + x + margin] = inside(picture, x, y);
        }
    }
    const std::vector<float> toShape = distanceTo(shape, w, h);
    // The negative offset places the enlarged image so that the picture inside it stays at its
    // original position.
    PlacedRaster placed{Raster(w, h), -margin, -margin};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Shape pixels have distance 0 and get full border colour too, so the picture's
            // translucent edges blend into the border once it is drawn on top.
            const double coverage = width + 1.0 - toShape[static_cast<std::size_t>(y) * w + x];
            if (coverage > 0) placed.image.setPixel(x, y, premultiplied(colour, coverage));
        }
    }
    drawOver(placed.image, picture, margin, margin);
    return placed;
}

}  // namespace artkit
