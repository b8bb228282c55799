/*
 * Checks the distance field, the silhouette styles and the border on small pictures whose right
 * answers can be worked out separately. The picture tests share one disc of radius 40 in the
 * middle of 100 by 100 pixels, so its edge crosses the centre lines at 10 and 90 and a probe's
 * depth follows from its coordinates. The distance test compares with a plain search over a random
 * grid.
 */
#include "artkit/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "artkit/Svg.h"

namespace {

using artkit::Colour;
using artkit::Raster;

Raster disc() {
    return artkit::renderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
        "<circle cx='50' cy='50' r='40' fill='#c33'/></svg>",
        100, 100);
}

TEST(Shapes, DistanceTransformMatchesBruteForce) {
    constexpr int w = 23, h = 17;
    // The fixed seed gives the same grid on every run; about one cell in eleven is a feature.
    std::mt19937 random(5);
    std::vector<bool> feature(w * h);
    for (std::size_t i = 0; i < feature.size(); ++i)
        feature[i] = random() % 11 == 0;
    const std::vector<float> distance = artkit::distanceTo(feature, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double best = 1e9;
            for (int fy = 0; fy < h; ++fy) {
                for (int fx = 0; fx < w; ++fx) {
                    if (feature[fy * w + fx]) best = std::min(best, std::hypot(fx - x, fy - y));
                }
            }
            ASSERT_NEAR(distance[y * w + x], best, 1e-4) << x << "," << y;
        }
    }
}

TEST(Shapes, SilhouetteKeepsTheShapeWithFillInsideAndOutlineAlongTheEdge) {
    const Raster picture = disc();
    const Colour pale = Colour::fromHex("#eeeeff"), ink = Colour::fromHex("#223344");
    const Raster shape = artkit::shapeOf(picture, {pale, ink, 4});
    ASSERT_EQ(shape.width(), 100);
    ASSERT_EQ(shape.height(), 100);
    for (int y = 0; y < 100; ++y) {
        // Exact equality covers the half-transparent edge pixels too.
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(shape.alpha(x, y), picture.alpha(x, y));
    }
    EXPECT_EQ(artkit::straight(shape.pixel(50, 50)), pale);
    EXPECT_EQ(artkit::straight(shape.pixel(50, 12)), ink);   // 2 px inside the top edge
    EXPECT_EQ(artkit::straight(shape.pixel(50, 17)), pale);  // 7 px inside
    EXPECT_EQ(shape.pixel(5, 5), 0u);
}

TEST(Shapes, HoleShadowFallsOnlyAlongTheTopLeftEdge) {
    const Colour dark = Colour::fromHex("#404040"), black = Colour::fromHex("#000000");
    // The outline has width 0, so only fill and shadow can show; rows 13 and 87 are both about 3
    // pixels deep, well within the shadow's 6.
    const Raster hole = artkit::shapeOf(disc(), {dark, {0, 0, 0, 0}, 0, black, 6});
    EXPECT_EQ(artkit::straight(hole.pixel(50, 13)), black);  // just inside the top
    EXPECT_EQ(artkit::straight(hole.pixel(50, 87)), dark);   // just inside the bottom
    EXPECT_EQ(artkit::straight(hole.pixel(50, 50)), dark);
}

TEST(Shapes, BorderGrowsThePictureAndSurroundsIt) {
    const Raster picture = disc();
    const artkit::PlacedRaster bordered =
        artkit::withBorder(picture, Colour::fromHex("#ffffff"), 5);
    // The margin is one pixel more than the border of 5, hence 100 + 2 * 6 = 112 below.
    EXPECT_EQ(bordered.x, -6);
    EXPECT_EQ(bordered.image.width(), 112);
    // Adding this turns a coordinate of the disc's picture into one of the bordered picture.
    const int offset = -bordered.x;
    // Three pixels outside the disc's top edge is border; the disc itself is unchanged.
    EXPECT_EQ(artkit::straight(bordered.image.pixel(50 + offset, 7 + offset)),
              Colour::fromHex("#ffffff"));
    EXPECT_EQ(bordered.image.pixel(50 + offset, 50 + offset), picture.pixel(50, 50));
    // This is the disc picture's own corner, some 30 pixels from the disc and so beyond the
    // border.
    EXPECT_EQ(bordered.image.pixel(offset, offset), 0u);
}

}  // namespace
