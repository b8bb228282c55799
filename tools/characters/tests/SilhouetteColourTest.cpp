// The silhouette's fill stands out from its character's pieces and from the scene behind it.
#include <gtest/gtest.h>

#include <string>

#include "SilhouetteColour.h"

namespace {

using artkit::Colour;
using artkit::Raster;

Raster filled(const std::string& hex, int width = 8, int height = 8) {
    Raster picture(width, height);
    const uint32_t pixel = artkit::premultiplied(Colour::fromHex(hex));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, pixel);
    return picture;
}

TEST(SilhouetteColour, DifferenceIsZeroForOneColourAndLargeFromBlackToWhite) {
    EXPECT_NEAR(
        characters::colourDifference(Colour::fromHex("#9d8fb8"), Colour::fromHex("#9d8fb8")), 0,
        1e-9);
    EXPECT_NEAR(
        characters::colourDifference(Colour::fromHex("#000000"), Colour::fromHex("#ffffff")), 100,
        0.5);
}

// Characters of one colour in their scenes: a white hen on the farm, the blue-grey elephant
// on the savanna, the purple monster at night, a blue car in the street, a green crocodile
// by the river.
TEST(SilhouetteColour, FillStandsOutFromEveryPieceAndTheScene) {
    const struct {
        const char* pieces;
        const char* lighter;
        const char* scene;
    } cases[] = {{"#ffffff", "#f4efe4", "#e8c87a"},
                 {"#9aa8d6", "#b3bfe6", "#f4d9a0"},
                 {"#a96be6", "#d8b8f8", "#2e2a66"},
                 {"#3d8fe0", "#bfe8ff", "#a8d8f0"},
                 {"#5fb043", "#d7ee9a", "#62c8f5"}};
    for (const auto& c : cases) {
        const Colour fill =
            characters::silhouetteFill({filled(c.pieces), filled(c.lighter)}, filled(c.scene));
        EXPECT_EQ(fill.a, 255) << c.pieces;
        for (const char* other : {c.pieces, c.lighter, c.scene})
            EXPECT_GT(characters::colourDifference(fill, Colour::fromHex(other)), 20)
                << c.pieces << " against " << other;
    }
}

}  // namespace
