#include "artkit/Cutter.h"

#include <gtest/gtest.h>

#include "artkit/Svg.h"

namespace {

using artkit::Raster;

// A picture with soft edges, gradients and transparency, like a character drawing.
Raster samplePicture() {
    return artkit::renderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200' viewBox='0 0 300 200'>"
        "<defs><linearGradient id='g'><stop offset='0' stop-color='#f40'/>"
        "<stop offset='1' stop-color='#08f' stop-opacity='0.6'/></linearGradient></defs>"
        "<ellipse cx='150' cy='100' rx='140' ry='90' fill='url(#g)' stroke='#321' "
        "stroke-width='7'/><circle cx='40' cy='40' r='30' fill='#ff0' fill-opacity='0.5'/>"
        "</svg>",
        300, 200);
}

Raster rebuild(const std::vector<artkit::Piece>& pieces, int width, int height) {
    Raster result(width, height);
    for (const artkit::Piece& piece : pieces)
        artkit::drawOver(result, piece.image, piece.x, piece.y);
    return result;
}

long visiblePixels(const Raster& picture) {
    long count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.alpha(x, y) != 0;
    }
    return count;
}

TEST(Cutter, JigsawGridPiecesLaidAtTheirOriginsRebuildThePictureExactly) {
    const Raster picture = samplePicture();
    const auto paths = artkit::jigsawGrid(300, 200, 3, 2, 7);
    ASSERT_EQ(paths.size(), 6u);
    const auto pieces = artkit::cutPicture(picture, paths);
    ASSERT_EQ(pieces.size(), 6u);

    long total = 0;
    for (const auto& piece : pieces) {
        // Each piece is cropped to its own pixels: its box is smaller than the picture, and
        // its edge rows and columns are not empty.
        EXPECT_LT(piece.image.width(), 300);
        EXPECT_EQ(artkit::opaqueBounds(piece.image),
                  (artkit::PixelRect{0, 0, piece.image.width(), piece.image.height()}));
        total += visiblePixels(piece.image);
    }
    // No pixel is in two pieces.
    EXPECT_EQ(total, visiblePixels(picture));
    EXPECT_TRUE(rebuild(pieces, 300, 200) == picture);
}

TEST(Cutter, TabsInterlockAndTheSameSeedGivesTheSameCut) {
    EXPECT_EQ(artkit::jigsawGrid(300, 200, 3, 2, 7), artkit::jigsawGrid(300, 200, 3, 2, 7));
    EXPECT_NE(artkit::jigsawGrid(300, 200, 3, 2, 7), artkit::jigsawGrid(300, 200, 3, 2, 8));
    // The left piece's knob reaches past the straight cut line at x = 100 into its
    // neighbour, or the neighbour's into it.
    const auto pieces = artkit::cutPicture(samplePicture(), artkit::jigsawGrid(300, 200, 3, 1, 7));
    const bool leftReachesRight = pieces[0].x + pieces[0].image.width() > 101;
    const bool rightReachesLeft = pieces[1].x < 99;
    EXPECT_TRUE(leftReachesRight != rightReachesLeft);
}

TEST(Cutter, GapsAndOverlapsBetweenPathsStillGiveEveryPixelToOnePiece) {
    const Raster picture = samplePicture();
    // Scaled by 2 from a 150 x 100 drawing: the left path overlaps the right one, and both
    // leave the top and bottom rows uncovered.
    const std::vector<std::string> paths = {"M 0 5 L 90 5 L 90 90 L 0 90 Z",
                                            "M 60 5 L 150 5 L 150 90 L 60 90 Z"};
    const auto pieces = artkit::cutPicture(picture, paths, "scale(2)");
    ASSERT_EQ(pieces.size(), 2u);
    // The overlap belongs to the first path.
    EXPECT_EQ(pieces[0].x + pieces[0].image.width(), 180);
    EXPECT_EQ(pieces[1].x, 180);
    EXPECT_TRUE(rebuild(pieces, 300, 200) == picture);
}

// A rounded card, opaque inside its outline: pieces reach only under fully opaque pixels.
Raster opaqueCard() {
    return artkit::renderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200' viewBox='0 0 300 200'>"
        "<rect x='20' y='20' width='260' height='160' rx='30' fill='#4a8' stroke='#321' "
        "stroke-width='7'/></svg>",
        300, 200);
}

// Parts of the piece's visible pixels that touch each other (8-connected).
int shapesOf(const Raster& image) {
    std::vector<bool> seen(static_cast<std::size_t>(image.width()) * image.height());
    int shapes = 0;
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (image.alpha(x0, y0) == 0 || seen[static_cast<std::size_t>(y0) * image.width() + x0])
                continue;
            ++shapes;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[static_cast<std::size_t>(y0) * image.width() + x0] = true;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height() ||
                            image.alpha(nx, ny) == 0)
                            continue;
                        const std::size_t n = static_cast<std::size_t>(ny) * image.width() + nx;
                        if (seen[n]) continue;
                        seen[n] = true;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return shapes;
}

TEST(Cutter, APartCutOffFromItsPieceJoinsTheNeighbourItTouches) {
    const Raster picture = samplePicture();
    // The first path also takes a speck of the outline at the far right, away from the rest
    // of its piece.
    const std::vector<std::string> paths = {
        "M 0 0 L 150 0 L 150 200 L 0 200 Z M 287 90 L 300 90 L 300 110 L 287 110 Z",
        "M 150 0 L 300 0 L 300 200 L 150 200 Z"};
    const auto pieces = artkit::cutPicture(picture, paths);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(shapesOf(pieces[0].image), 1);
    EXPECT_EQ(shapesOf(pieces[1].image), 1);
    EXPECT_LE(pieces[0].x + pieces[0].image.width(), 151);
    EXPECT_TRUE(rebuild(pieces, 300, 200) == picture);
}

TEST(Cutter, OverlappingPiecesReachUnderTheirNeighboursAndStillRebuildThePicture) {
    const Raster picture = opaqueCard();
    // The right piece is the larger.
    const std::vector<std::string> paths = {"M 0 0 L 120 0 L 120 200 L 0 200 Z",
                                            "M 120 0 L 300 0 L 300 200 L 120 200 Z"};
    const auto plain = artkit::cutPicture(picture, paths);
    const auto grown = artkit::cutPicture(picture, paths, "", 3);
    ASSERT_EQ(grown.size(), 2u);
    // It reaches three pixels across the cut at x = 120, through opaque pixels only; the
    // smaller one keeps its shape.
    EXPECT_EQ(grown[1].x, plain[1].x - 3);
    EXPECT_EQ(grown[1].image.alpha(117 - grown[1].x, 100 - grown[1].y), 255);
    EXPECT_EQ(grown[1].image.alpha(117 - grown[1].x, 16 - grown[1].y),
              0);  // the outline's soft edge
    EXPECT_TRUE(grown[0].image == plain[0].image);
    EXPECT_TRUE(rebuild(grown, 300, 200) == picture);
}

TEST(Cutter, PiecesWithFixedCornersReachUnderEachOtherButNotPastTheirCorners) {
    const Raster picture = opaqueCard();
    // The larger right piece starts at the cut, so it cannot reach left: the smaller left
    // piece covers the cut instead, reaching right as far as it likes.
    const std::vector<std::string> paths = {"M 0 0 L 120 0 L 120 200 L 0 200 Z",
                                            "M 120 0 L 300 0 L 300 200 L 120 200 Z"};
    const auto plain = artkit::cutPicture(picture, paths);
    const auto grown = artkit::cutPicture(picture, paths, "", 3, {{0, 0}, {120, 0}});
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(grown[1].x, 120);
    EXPECT_EQ(grown[0].x, plain[0].x);
    EXPECT_EQ(grown[0].image.width(), plain[0].image.width() + 3);
    EXPECT_EQ(grown[0].image.alpha(122 - grown[0].x, 100 - grown[0].y), 255);
    EXPECT_TRUE(rebuild(grown, 300, 200) == picture);
    EXPECT_THROW(artkit::cutPicture(picture, paths, "", 3, {{0, 0}}), std::invalid_argument);
}

TEST(Cutter, APathOverNothingVisibleIsAnError) {
    const Raster picture = samplePicture();
    // The corner at the bottom right is transparent in the sample picture.
    EXPECT_THROW(artkit::cutPicture(picture, {"M 0 0 L 300 0 L 300 170 L 0 170 Z",
                                              "M 290 190 L 300 190 L 300 200 L 290 200 Z"}),
                 std::runtime_error);
}

}  // namespace
