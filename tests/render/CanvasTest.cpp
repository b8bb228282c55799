#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/render/Letterbox.h"
#include "platform/render/OffscreenCanvas.h"

namespace {

using namespace platform;

using Pixel = std::array<int, 4>;

class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        surface_ = OffscreenCanvas::create(100, 80);
        ASSERT_TRUE(surface_);
        canvas().clear(Color::black());
    }
    Canvas& canvas() { return surface_->canvas(); }
    Pixel at(int x, int y) {
        auto pixels = surface_->readPixels();
        size_t i = (static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static constexpr Pixel kBlack{0, 0, 0, 255};
    static constexpr Pixel kRed{255, 0, 0, 255};

    std::unique_ptr<OffscreenCanvas> surface_;
};

TEST_F(CanvasTest, FillsAnAxisAlignedRectangleExactly) {
    canvas().fillRect({20, 10}, AffineTransform::makeTranslation(10, 30), {1, 0, 0, 1});
    EXPECT_EQ(at(10, 30), kRed);
    EXPECT_EQ(at(29, 39), kRed);
    EXPECT_EQ(at(30, 30), kBlack);
    EXPECT_EQ(at(10, 40), kBlack);
    EXPECT_EQ(at(9, 30), kBlack);
}

TEST_F(CanvasTest, FillsARotatedRectangle) {
    // A 40x10 bar turned a quarter about its origin and moved to (50, 10): it now runs
    // downwards from (50, 10) to (40, 50).
    AffineTransform placement = AffineTransform::makeRotation(static_cast<float>(M_PI / 2))
                                    .concat(AffineTransform::makeTranslation(50, 10));
    canvas().fillRect({40, 10}, placement, {1, 0, 0, 1});
    EXPECT_EQ(at(45, 30), kRed);
    EXPECT_EQ(at(45, 45), kRed);
    EXPECT_EQ(at(60, 15), kBlack);  // where the unturned bar would be
    EXPECT_EQ(at(55, 30), kBlack);
}

TEST_F(CanvasTest, StretchesImagesAndFadesThemByOpacity) {
    auto image = Image::fromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    canvas().drawImage(image, {60, 20}, AffineTransform::makeTranslation(20, 20), {1, 1, 1, 1});
    EXPECT_EQ(at(25, 30), kRed);
    EXPECT_EQ(at(75, 30), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(85, 30), kBlack);

    auto white = Image::fromPixels(1, 1, {255, 255, 255, 255});
    canvas().drawImage(white, {10, 10}, AffineTransform::makeTranslation(0, 60), {1, 1, 1, 0.5f});
    Pixel half = at(5, 65);
    EXPECT_NEAR(half[0], 128, 2);
    EXPECT_EQ(half[0], half[2]);
}

// A mostly transparent picture whose hidden pixels carry a colour of their own: only the
// red patch, its half-transparent corner and nothing of the green may reach the canvas, at
// the patch's own place, whether the picture is drawn as it is or mirrored.
TEST_F(CanvasTest, MostlyTransparentPicturesShowOnlyTheirVisiblePixelsInPlace) {
    constexpr int kWidth = 40, kHeight = 30;
    std::vector<uint8_t> rgba(kWidth * kHeight * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i + 1] = 255;  // green, alpha 0
    auto set = [&](int x, int y, uint8_t alpha) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = alpha;
    };
    for (int y = 20; y < 23; ++y)
        for (int x = 30; x < 34; ++x)
            set(x, y, 255);
    set(33, 22, 128);
    auto picture = Image::fromPixels(kWidth, kHeight, rgba);
    canvas().drawImage(picture, {kWidth, kHeight}, AffineTransform::makeTranslation(10, 10),
                       {1, 1, 1, 1});
    // Mirrored about its own vertical axis, 50 pixels further down.
    canvas().drawImage(
        picture, {kWidth, kHeight},
        AffineTransform::makeScale(-1, 1).concat(AffineTransform::makeTranslation(10 + kWidth, 45)),
        {1, 1, 1, 1});
    auto pixels = surface_->readPixels();
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool plain = x >= 40 && x < 44 && y >= 30 && y < 33;
            const bool mirrored = x >= 16 && x < 20 && y >= 65 && y < 68;
            const bool halfPlain = x == 43 && y == 32, halfMirrored = x == 16 && y == 67;
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * 100 + x) * 4];
            const Pixel seen{p[0], p[1], p[2], p[3]};
            if (halfPlain || halfMirrored) {
                EXPECT_NEAR(seen[0], 128, 2) << x << "," << y;
                EXPECT_EQ(seen[1], 0) << x << "," << y;
            } else {
                EXPECT_EQ(seen, plain || mirrored ? kRed : kBlack) << x << "," << y;
            }
        }
    }

    auto invisible = Image::fromPixels(2, 2, std::vector<uint8_t>(16, 0));
    canvas().drawImage(invisible, {100, 80}, {}, {1, 1, 1, 1});
    EXPECT_EQ(surface_->readPixels(), pixels);
}

TEST_F(CanvasTest, ImageModulationDarkensColours) {
    auto white = Image::fromPixels(1, 1, {255, 255, 255, 255});
    canvas().drawImage(white, {10, 10}, {}, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_NEAR(at(5, 5)[0], 128, 2);
}

TEST_F(CanvasTest, DrawsTurnedImages) {
    // A 20x20 red square turned 45 degrees about its centre at (50, 40).
    auto red = Image::fromPixels(1, 1, {255, 0, 0, 255});
    AffineTransform placement =
        AffineTransform::makeTranslation(-10, -10)
            .concat(AffineTransform::makeRotation(static_cast<float>(M_PI / 4)))
            .concat(AffineTransform::makeTranslation(50, 40));
    canvas().drawImage(red, {20, 20}, placement, {1, 1, 1, 1});
    EXPECT_EQ(at(50, 40), kRed);
    EXPECT_EQ(at(50, 27), kRed);    // the top tip reaches 14 points above the centre
    EXPECT_EQ(at(41, 31), kBlack);  // the unturned square's corner is cut off
}

TEST_F(CanvasTest, ClipLimitsDrawingAndCanBeLifted) {
    canvas().setClip(Rect(10, 10, 10, 10));
    canvas().fillRect({100, 80}, {}, {1, 0, 0, 1});
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(19, 19), kRed);
    EXPECT_EQ(at(20, 20), kBlack);
    EXPECT_EQ(at(5, 5), kBlack);

    canvas().setClip(Rect(30, 30, 0, 0));  // empty: nothing at all
    canvas().fillRect({100, 80}, {}, {0, 1, 0, 1});
    EXPECT_EQ(at(50, 50), kBlack);

    canvas().setClip(std::nullopt);
    canvas().fillRect({100, 80}, {}, {0, 0, 1, 1});
    EXPECT_EQ(at(50, 50), (Pixel{0, 0, 255, 255}));
}

TEST_F(CanvasTest, TextIsDrawnInItsColourInsideItsBox) {
    TextStyle style{40, true, {1, 1, 1, 1}, TextAlignment::Center};
    // The box is narrower than the text: the text is cut at the box's edges.
    canvas().drawText("8888", style, {40, 50}, AffineTransform::makeTranslation(30, 10), 1);
    auto pixels = surface_->readPixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool lit = pixels[(static_cast<size_t>(y) * 100 + x) * 4] > 0;
            bool inBox = x >= 30 && x < 70 && y >= 10 && y < 60;
            (inBox ? inside : outside) += lit;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(OffscreenCanvasTest, RefusesEmptySizes) {
    EXPECT_FALSE(OffscreenCanvas::create(0, 10));
    EXPECT_FALSE(OffscreenCanvas::create(10, -1));
}

TEST(LetterboxTest, FitsTheScreenAndCentresIt) {
    Letterbox wide({480, 320}, {1920, 1080});  // limited by height: 3.375 px per point
    EXPECT_FLOAT_EQ(wide.scale(), 3.375f);
    EXPECT_FLOAT_EQ(wide.screenArea().size.width, 1620);
    EXPECT_FLOAT_EQ(wide.screenArea().minX(), 150);
    EXPECT_FLOAT_EQ(wide.screenArea().minY(), 0);

    Letterbox tall({1024, 768}, {800, 800});  // limited by width
    EXPECT_FLOAT_EQ(tall.scale(), 800.0f / 1024);
    EXPECT_FLOAT_EQ(tall.screenArea().minY(), 100);
}

TEST(LetterboxTest, PixelsAndPointsMapBothWays) {
    Letterbox box({568, 320}, {1000, 1000});
    Point corner = box.pointsToPixels().apply({568, 320});
    EXPECT_NEAR(corner.x, box.screenArea().maxX(), 1e-3);
    EXPECT_NEAR(corner.y, box.screenArea().maxY(), 1e-3);
    Point back = box.pointAtPixel(box.pointsToPixels().apply({100, 50}));
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
    // Over the bar above the screen the point lies above the screen's top.
    EXPECT_LT(box.pointAtPixel({500, 10}).y, 0);
}

}  // namespace
