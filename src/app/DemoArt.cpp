/*
 * Draws the demo screen's pictures in code, so that they need no image files. Each picture
 * function makes a Sketch of a fixed pixel size, lays shapes on it from back to front and calls
 * image() to turn the result into 8-bit pixels. Circles, polygons and the like supply a bounding
 * box and an inside test; fill() measures how much of each pixel is covered and blend() mixes the
 * colour in. Coordinates are pixels with y growing downwards, and an outline is a larger shape
 * drawn first in a dark colour.
 */
#include "app/DemoArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace app::demo_art {

namespace {

struct Paint {
    float r, g, b, a = 1;
};

constexpr float kPi = 3.14159265358979f;

// A small rasteriser: shapes are filled with 4x4 supersampling for smooth edges and
// composited "over" in premultiplied colour.
class Sketch {
public:
    Sketch(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 4, 0) {}

    void verticalGradient(Paint top, Paint bottom) {
        for (int y = 0; y < height_; ++y) {
            // Runs from 0 on the first row to 1 on the last; a picture one row high stays at the
            // top colour instead of dividing by zero.
            float t = height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0;
            Paint p{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                    top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
            for (int x = 0; x < width_; ++x)
                blend(x, y, p, 1);
        }
    }

    void circle(float cx, float cy, float radius, Paint paint) {
        fill(cx - radius, cy - radius, cx + radius, cy + radius, paint, [=](float x, float y) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        });
    }

    void ellipse(float cx, float cy, float rx, float ry, Paint paint) {
        fill(cx - rx, cy - ry, cx + rx, cy + ry, paint, [=](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    }

    void roundedRect(float left, float top, float right, float bottom, float radius, Paint paint) {
        // A sample counts when it lies within radius of the nearest point of the rectangle shrunk
        // by radius on each side. For a tile from 2 to 126 with radius 24 that inner part is 26 to
        // 102: (4, 64) is 22 from it and inside, while (4, 4) near the corner is about 31 away and
        // outside.
        fill(left, top, right, bottom, paint, [=](float x, float y) {
            float nx = std::clamp(x, left + radius, right - radius);
            float ny = std::clamp(y, top + radius, bottom - radius);
            return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
        });
    }

    void polygon(const std::vector<std::pair<float, float>>& points, Paint paint) {
        float left = width_, top = height_, right = 0, bottom = 0;
        for (auto [x, y] : points) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        fill(left, top, right, bottom, paint, [&points](float x, float y) {
            bool inside = false;  // even-odd rule
            // j trails i and starts at the last point, which closes the outline.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                auto [xi, yi] = points[i];
                auto [xj, yj] = points[j];
                // Counts the edges crossed by a ray going right from the sample. The first test
                // also drops horizontal edges, so yj - yi is never zero in the division.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            return inside;
        });
    }

    platform::ImagePtr image(std::string name) const {
        std::vector<uint8_t> rgba(pixels_.size());
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            // The colour is stored multiplied by its alpha, so it is divided out here.
            // Half-covered white is held as 0.5 in all four channels and comes out as 255 with
            // alpha 128; an untouched pixel stays 0.
            float a = pixels_[i + 3];
            for (int c = 0; c < 3; ++c) {
                float straight = a > 0 ? pixels_[i + c] / a : 0;
                rgba[i + c] =
                    static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            }
            rgba[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
        return platform::Image::fromPixels(width_, height_, std::move(rgba), std::move(name));
    }

private:
    template <class Inside>
    void fill(float left, float top, float right, float bottom, Paint paint, const Inside& inside) {
        constexpr int kSamples = 4;
        // The box is clipped to the picture, so shapes may hang over the edges, as the hill's
        // ellipses do, and blend() needs no bounds check of its own.
        int x0 = std::max(0, static_cast<int>(std::floor(left)));
        int y0 = std::max(0, static_cast<int>(std::floor(top)));
        int x1 = std::min(width_, static_cast<int>(std::ceil(right)) + 1);
        int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
                // Of 16 samples a pixel, 4 hits give a coverage of 0.25; pixels without a hit are
                // left alone.
                if (hits) blend(x, y, paint, static_cast<float>(hits) / (kSamples * kSamples));
            }
        }
    }

    void blend(int x, int y, Paint paint, float coverage) {
        float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
        float a = paint.a * coverage;
        p[0] = paint.r * a + p[0] * (1 - a);
        p[1] = paint.g * a + p[1] * (1 - a);
        p[2] = paint.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }

    int width_;
    int height_;
    std::vector<float> pixels_;
};

// Outer and inner corners alternate, so five tips give ten points 36 degrees apart. With turn 0
// the first tip points straight up.
std::vector<std::pair<float, float>> starPoints(float cx, float cy, float outer, float inner,
                                                int tips, float turn = 0) {
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < tips * 2; ++i) {
        float radius = i % 2 ? inner : outer;
        float angle = turn - kPi / 2 + i * kPi / tips;
        points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return points;
}

const Paint kOutline{0.25f, 0.16f, 0.10f};
const Paint kWhite{1, 1, 1};

}  // namespace

platform::ImagePtr sky() {
    Sketch s(64, 256);
    s.verticalGradient({0.36f, 0.68f, 0.95f}, {0.80f, 0.93f, 1.0f});
    return s.image("demo_sky.png");
}

platform::ImagePtr hill() {
    Sketch s(512, 128);
    s.ellipse(256, 150, 300, 140, kOutline);
    s.ellipse(256, 150, 294, 134, {0.42f, 0.78f, 0.33f});
    s.ellipse(180, 110, 90, 30, {0.55f, 0.86f, 0.45f});
    return s.image("demo_hill.png");
}

platform::ImagePtr sun() {
    Sketch s(256, 256);
    // The rays come first: their bases at radius 78 disappear under the outline of radius 84, and
    // their tips at 124 just fit the half-width of 128.
    for (int i = 0; i < 12; ++i) {
        float angle = i * 2 * kPi / 12;
        auto at = [&](float radius, float offset) {
            return std::make_pair(128 + radius * std::cos(angle + offset),
                                  128 + radius * std::sin(angle + offset));
        };
        s.polygon({at(78, -0.16f), at(124, 0), at(78, 0.16f)}, {1.0f, 0.62f, 0.12f});
    }
    s.circle(128, 128, 84, kOutline);
    s.circle(128, 128, 78, {1.0f, 0.84f, 0.18f});
    s.circle(108, 104, 26, {1.0f, 0.93f, 0.55f});
    return s.image("demo_sun.png");
}

platform::ImagePtr flower() {
    Sketch s(256, 256);
    for (int i = 0; i < 6; ++i) {
        float angle = i * 2 * kPi / 6;
        float cx = 128 + 64 * std::cos(angle), cy = 128 + 64 * std::sin(angle);
        s.circle(cx, cy, 50, kOutline);
        s.circle(cx, cy, 45, {0.96f, 0.45f, 0.68f});
    }
    s.circle(128, 128, 44, kOutline);
    s.circle(128, 128, 39, {1.0f, 0.82f, 0.20f});
    return s.image("demo_flower.png");
}

platform::ImagePtr button() {
    Sketch s(256, 128);
    // Inset and radius both change by 6 between outline and face, which keeps the border equally
    // wide around the corners.
    s.roundedRect(2, 2, 254, 126, 40, kOutline);
    s.roundedRect(8, 8, 248, 120, 34, {0.30f, 0.75f, 0.30f});
    s.roundedRect(20, 14, 236, 56, 22, {0.50f, 0.87f, 0.48f});
    s.polygon({{106, 34}, {106, 94}, {158, 64}}, kWhite);
    return s.image("demo_button.png");
}

platform::ImagePtr star(int frame) {
    Sketch s(128, 128);
    bool twinkle = frame % 2 == 0;
    s.polygon(starPoints(64, 66, 60, 26, 5), kOutline);
    s.polygon(starPoints(64, 66, 52, 21, 5),
              twinkle ? Paint{1.0f, 0.97f, 0.70f} : Paint{1.0f, 0.80f, 0.15f});
    return s.image("demo_star_" + std::to_string(frame) + ".png");
}

platform::ImagePtr tile(int number) {
    static const Paint colours[kTileCount] = {{0.93f, 0.33f, 0.31f}, {0.98f, 0.62f, 0.18f},
                                              {0.99f, 0.83f, 0.22f}, {0.36f, 0.76f, 0.38f},
                                              {0.25f, 0.58f, 0.91f}, {0.62f, 0.42f, 0.85f}};
    // Numbers outside 1 to kTileCount take the nearest tile's look. index % 3 picks the shape, so
    // tiles 1 and 4 have a circle, 2 and 5 a triangle, 3 and 6 a star.
    int index = std::clamp(number, 1, kTileCount) - 1;
    Sketch s(128, 128);
    s.roundedRect(2, 2, 126, 126, 24, kOutline);
    s.roundedRect(7, 7, 121, 121, 19, colours[index]);
    switch (index % 3) {
        case 0:
            s.circle(64, 64, 30, kWhite);
            break;
        case 1:
            s.polygon({{64, 30}, {98, 94}, {30, 94}}, kWhite);
            break;
        default:
            s.polygon(starPoints(64, 66, 36, 15, 5), kWhite);
            break;
    }
    return s.image("demo_tile_" + std::to_string(number) + ".png");
}

}  // namespace app::demo_art
