/*
 * Draws small view trees through ViewRenderer onto an offscreen canvas and checks single pixels of
 * the result. A test builds its tree under root_, calls render, which draws and copies the canvas
 * into pixels_, and then samples that copy with at. Changes to the tree therefore show only after
 * another render. Animations are drawn for the time passed to render, while the clock itself is
 * virtual.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace {

using namespace platform;

using Pixel = std::array<int, 3>;
constexpr Pixel kBlack{0, 0, 0};
constexpr Pixel kRed{255, 0, 0};
constexpr Pixel kBlue{0, 0, 255};

// One opaque pixel is enough because the tests rely on the image view stretching it over its
// frame, which gives a flat colour to sample.
ImagePtr solid(uint8_t r, uint8_t g, uint8_t b) {
    return Image::fromPixels(1, 1, {r, g, b, 255});
}

std::shared_ptr<View> coloured(Rect frame, Color color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

class ViewRendererTest : public testing::Test {
protected:
    void SetUp() override {
        // The animation tests count on the clock standing at 0 when an animation begins, so that
        // render(0.5) means half a second into it.
        Clock::useVirtualTime();
        root_ = std::make_shared<View>(Rect(0, 0, 200, 100));
        surface_ = OffscreenCanvas::create(200, 100);
        ASSERT_TRUE(surface_);
    }
    // Renders the tree at `time`, `scale` pixels per point (on a matching canvas).
    void render(double time = 0, float scale = 1) {
        // The canvas from SetUp serves scale 1. One made for another scale stays in surface_, so a
        // later render at scale 1 would draw on that canvas.
        if (scale != 1)
            surface_ = OffscreenCanvas::create(static_cast<int>(200 * scale),
                                               static_cast<int>(100 * scale));
        // The canvas is reused between renders; without clearing, a moved block would still be
        // visible at its earlier place.
        surface_->canvas().clear(Color::black());
        ViewRenderer::render(*root_, surface_->canvas(), AffineTransform::makeScale(scale, scale),
                             time);
        pixels_ = surface_->readPixels();
    }
    Pixel at(int x, int y) const {
        // Four bytes per pixel, row after row: on the 200-pixel-wide canvas, at(25, 25) starts at
        // byte (25 * 200 + 25) * 4 = 20100. Alpha is left out of the result, and x and y must lie
        // on the canvas, as nothing checks them.
        size_t i = (static_cast<size_t>(y) * surface_->pixelWidth() + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    std::shared_ptr<View> root_;
    std::unique_ptr<OffscreenCanvas> surface_;
    std::vector<uint8_t> pixels_;
};

TEST_F(ViewRendererTest, DrawsBackgroundsAndImagesInTreeOrder) {
    auto panel = coloured({20, 20, 100, 50}, {1, 0, 0, 1});
    auto picture = std::make_shared<ImageView>(solid(0, 0, 255));
    picture->setFrame({10, 10, 20, 20});  // in the panel's coordinates
    panel->addSubview(picture);
    root_->addSubview(panel);
    render();
    // The picture starts at 20 + 10 = 30 on the canvas and is 20 wide, so it covers pixels 30 to
    // 49; pixel 50 is panel again.
    EXPECT_EQ(at(25, 25), kRed);
    EXPECT_EQ(at(35, 35), kBlue);
    EXPECT_EQ(at(49, 49), kBlue);
    EXPECT_EQ(at(50, 50), kRed);
    EXPECT_EQ(at(150, 50), kBlack);
}

TEST_F(ViewRendererTest, AlphaMultipliesDownTheTree) {
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    parent->setAlpha(0.5f);
    auto child = coloured({0, 0, 50, 50}, {1, 1, 1, 1});
    child->setAlpha(0.5f);
    parent->addSubview(child);
    root_->addSubview(parent);
    render();
    // White through two halves over black: 255 * 0.5 * 0.5 = 63.75, with a tolerance of 2 for
    // rounding.
    EXPECT_NEAR(at(10, 10)[0], 64, 2);
}

TEST_F(ViewRendererTest, HiddenAndTransparentViewsHideTheirSubviews) {
    auto hidden = std::make_shared<View>(Rect(0, 0, 100, 100));
    hidden->setHidden(true);
    hidden->addSubview(coloured({0, 0, 50, 50}, {1, 0, 0, 1}));
    auto faded = std::make_shared<View>(Rect(100, 0, 100, 100));
    faded->setAlpha(0);
    faded->addSubview(coloured({0, 0, 50, 50}, {1, 0, 0, 1}));
    root_->addSubview(hidden);
    root_->addSubview(faded);
    render();
    // Both red children are visible and opaque in themselves, so only their parents' state can
    // keep these pixels black.
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_EQ(at(110, 10), kBlack);
}

TEST_F(ViewRendererTest, ClipsToBoundsCutsSubviewsAndHonoursTheScrollOffset) {
    auto window = std::make_shared<View>(Rect(10, 10, 50, 50));
    window->setClipsToBounds(true);
    window->addSubview(coloured({0, 0, 100, 100}, {1, 0, 0, 1}));
    auto open = std::make_shared<View>(Rect(100, 10, 50, 50));
    open->addSubview(coloured({0, 0, 80, 80}, {0, 0, 1, 1}));
    root_->addSubview(window);
    root_->addSubview(open);
    render();
    // The window covers pixels 10 to 59 while its child would reach 109, so 60 is the first pixel
    // that clipping leaves black.
    EXPECT_EQ(at(59, 59), kRed);
    EXPECT_EQ(at(60, 60), kBlack);
    EXPECT_EQ(at(170, 80), kBlue);  // no clipping: the subview reaches past its parent

    // Scrolled by 40 points: the content's left part leaves the clipped area.
    window->setBounds({40, 0, 50, 50});
    // The window's left edge, at x 10, now shows content x 40. Content ending at x 60 therefore
    // stops at canvas x 30, well inside the window, which reaches to 60.
    window->subviews()[0]->setFrame({0, 0, 60, 100});
    render();
    EXPECT_EQ(at(15, 15), kRed);    // content x 45
    EXPECT_EQ(at(35, 15), kBlack);  // content x 65, past its right edge
}

TEST_F(ViewRendererTest, TransformsTurnAboutTheCentre) {
    auto bar = coloured({60, 40, 80, 20}, {1, 0, 0, 1});  // centre (100, 50)
    bar->setTransform(AffineTransform::makeRotation(static_cast<float>(M_PI / 2)));
    root_->addSubview(bar);
    render();
    // Turned, the bar spans y 10 to 90, so these two points lie outside its old range of 40 to 60.
    EXPECT_EQ(at(100, 15), kRed);  // now 20 wide and 80 tall about (100, 50)
    EXPECT_EQ(at(100, 85), kRed);
    EXPECT_EQ(at(70, 50), kBlack);  // inside the unturned bar
}

TEST_F(ViewRendererTest, DrawsAnimationsWhereTheyAreAtTheGivenTime) {
    auto block = coloured({0, 40, 20, 20}, {1, 0, 0, 1});  // centre x 10
    root_->addSubview(block);
    ViewAnimation::begin();
    ViewAnimation::setDuration(1);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    // The change must come between begin and commit to be animated with the duration and curve set
    // above.
    block->setCenter({110, 50});
    ViewAnimation::commit();

    render(0.5);  // halfway: centre x 60
    EXPECT_EQ(at(60, 50), kRed);
    // Neither the start nor the end position may show the block: halfway it covers only x 50 to
    // 69.
    EXPECT_EQ(at(15, 50), kBlack);
    EXPECT_EQ(at(105, 50), kBlack);
    render(1.0);
    EXPECT_EQ(at(110, 50), kRed);
    EXPECT_EQ(at(60, 50), kBlack);
}

TEST_F(ViewRendererTest, DrawsTheCurrentFrameOfAFrameAnimation) {
    auto sprite = std::make_shared<ImageView>(Rect(0, 0, 50, 50));
    sprite->setAnimationImages({solid(255, 0, 0), solid(0, 0, 255)});
    sprite->setAnimationDuration(1);
    sprite->startAnimating();
    root_->addSubview(sprite);
    // Two pictures share one second, so each lasts 0.5 s; 0.25 and 0.75 fall in the middle of
    // each, away from the switch.
    render(0.25);
    EXPECT_EQ(at(25, 25), kRed);
    render(0.75);
    EXPECT_EQ(at(25, 25), kBlue);
}

TEST_F(ViewRendererTest, ImageBrightnessDarkensThePicture) {
    auto picture = std::make_shared<ImageView>(solid(200, 200, 200));
    picture->setFrame({0, 0, 50, 50});
    picture->setBrightness(0.5f);
    root_->addSubview(picture);
    render();
    EXPECT_NEAR(at(25, 25)[0], 100, 2);
}

TEST_F(ViewRendererTest, DrawsTextFieldTextInItsColour) {
    auto field = std::make_shared<TextField>(Rect(20, 20, 120, 60));
    field->setText("42");
    field->setFontSize(40);
    field->setTextColor({0, 1, 0, 1});
    root_->addSubview(field);
    render();
    // Counts lit pixels inside and outside the field, each true `lit` adding 1. The limit of 100
    // is loose enough not to depend on exact glyph shapes, whereas a single lit pixel outside the
    // field fails the test.
    int green = 0, elsewhere = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            bool lit = at(x, y)[1] > 128;
            bool inField = x >= 20 && x < 140 && y >= 20 && y < 80;
            (inField ? green : elsewhere) += lit;
        }
    EXPECT_GT(green, 100);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ViewRendererTest, ScalesPointsToPixels) {
    root_->addSubview(coloured({10, 10, 10, 10}, {1, 0, 0, 1}));
    render(0, 2);
    // At two pixels per point, points 10 to 20 become pixels 20 to 39, so both edges are checked
    // on either side.
    EXPECT_EQ(at(20, 20), kRed);
    EXPECT_EQ(at(39, 39), kRed);
    EXPECT_EQ(at(40, 40), kBlack);
    EXPECT_EQ(at(19, 19), kBlack);
}

}  // namespace
