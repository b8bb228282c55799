#include <gtest/gtest.h>

#include <array>

#include "platform/render/LetterboxBars.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/ui/ImageView.h"

namespace {

using namespace platform;

using Pixel = std::array<int, 3>;

// A 100x50 picture: sky in the top half, grass in the bottom half, a yellow stripe down its
// right edge.
ImagePtr landscape(uint8_t alpha = 255) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            std::array<uint8_t, 3> colour =
                y < 25 ? std::array<uint8_t, 3>{60, 150, 240} : std::array<uint8_t, 3>{40, 190, 40};
            if (x >= 85) colour = {250, 220, 30};
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], alpha});
        }
    }
    return Image::fromPixels(100, 50, std::move(rgba));
}

class LetterboxBarsTest : public testing::Test {
protected:
    static constexpr Size kScreen{100, 50};

    void show(ImagePtr picture, Rect frame = Rect(0, 0, 100, 50)) {
        auto view = std::make_shared<ImageView>(frame);
        view->setImage(std::move(picture));
        root_->addSubview(view);
    }
    // Draws the bars of the screen on a canvas of that many pixels.
    void drawOn(int width, int height) {
        surface_ = OffscreenCanvas::create(width, height);
        ASSERT_TRUE(surface_);
        bars_.draw(surface_->canvas(), *root_, kScreen,
                   Letterbox(kScreen, {float(width), float(height)}));
    }
    Pixel at(int x, int y) const {
        auto pixels = surface_->readPixels();
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(surface_->pixelWidth()) +
                    static_cast<size_t>(x)) *
                   4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static Pixel plain() {
        auto c = LetterboxBars::kPlainColour;
        return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    }
    static bool isSky(Pixel p) { return p[2] > 150 && p[2] > p[1] && p[1] > p[0]; }
    static bool isGrass(Pixel p) { return p[1] > 120 && p[1] > p[0] + 60 && p[1] > p[2] + 60; }
    static bool isYellow(Pixel p) { return p[0] > 180 && p[1] > 160 && p[2] < 90; }

    std::shared_ptr<View> root_ = std::make_shared<View>(Rect(0, 0, 100, 50));
    LetterboxBars bars_;
    std::unique_ptr<OffscreenCanvas> surface_;
};

// A 16:9-like output beside a 2:1 screen: bars left and right, each continuing the edge
// of the picture beside it, sky at the top and grass at the bottom.
TEST_F(LetterboxBarsTest, SideBarsContinueThePictureEdgeBesideThem) {
    show(landscape());
    drawOn(300, 100);  // the screen at (50, 0, 200, 100)
    EXPECT_TRUE(isSky(at(10, 5))) << at(10, 5)[0] << "," << at(10, 5)[1] << "," << at(10, 5)[2];
    EXPECT_TRUE(isGrass(at(10, 95)));
    EXPECT_TRUE(isYellow(at(290, 5)));
    EXPECT_TRUE(isYellow(at(290, 95)));
    // Softened: calmer than the picture itself, never black.
    EXPECT_LT(at(10, 5)[2], 240);
    EXPECT_GT(at(10, 5)[2], 150);
}

TEST_F(LetterboxBarsTest, BarsAboveAndBelowTakeTheTopAndBottomEdges) {
    show(landscape());
    drawOn(100, 150);  // the screen at (0, 50, 100, 50)
    EXPECT_TRUE(isSky(at(50, 10)));
    EXPECT_TRUE(isGrass(at(50, 140)));
    // The top edge turns yellow where the picture's stripe meets it.
    EXPECT_TRUE(isYellow(at(99, 10)));
}

TEST_F(LetterboxBarsTest, WithoutABackgroundPictureTheBarsArePlain) {
    show(landscape(), Rect(10, 10, 50, 25));  // a picture, but not the background
    drawOn(300, 100);
    EXPECT_EQ(at(10, 50), plain());
    EXPECT_EQ(at(290, 50), plain());
}

TEST_F(LetterboxBarsTest, ATransparentPictureEdgeGivesPlainBars) {
    show(landscape(0));
    drawOn(300, 100);
    EXPECT_EQ(at(10, 50), plain());
}

TEST_F(LetterboxBarsTest, TheBackgroundIsTheFirstVisiblePictureCoveringTheScreen) {
    auto hidden = landscape(), first = landscape(), above = landscape();
    show(hidden);
    root_->subviews().back()->setHidden(true);
    show(first);
    show(above);
    EXPECT_EQ(LetterboxBars::backgroundPictureOf(*root_, kScreen), first);
    // A screen whose picture moved partly off has none.
    root_->subviews()[1]->setFrame(Rect(20, 0, 100, 50));
    root_->subviews()[2]->setFrame(Rect(0, 10, 100, 50));
    EXPECT_EQ(LetterboxBars::backgroundPictureOf(*root_, kScreen), nullptr);
}

// The colours follow the screen: a new background picture gives new bars.
TEST_F(LetterboxBarsTest, ANewBackgroundPictureChangesTheBars) {
    show(landscape());
    drawOn(300, 100);
    ASSERT_TRUE(isSky(at(10, 5)));
    root_->subviews().front()->removeFromSuperview();
    std::vector<uint8_t> red(100 * 50 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    show(Image::fromPixels(100, 50, std::move(red)));
    bars_.draw(surface_->canvas(), *root_, kScreen, Letterbox(kScreen, {300, 100}));
    EXPECT_GT(at(10, 5)[0], 150);
    EXPECT_LT(at(10, 5)[2], 60);
}

}  // namespace
