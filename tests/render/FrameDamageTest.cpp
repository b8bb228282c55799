/*
 * Tests damage tracking in two layers: PixelArea's bookkeeping of marked tiles on its own, then
 * FrameDamage on whole frames of a small view tree. The fixture records the tree as a DrawList
 * before and after a change, has the differences marked in a PixelArea, and replays the second
 * list only there, over the first frame's pixels. The result must equal the changed tree drawn
 * from scratch. Order matters: the first recording comes before the change, and the area is
 * widened by keepWhole between finding the damage and replaying.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/PixelArea.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace {

using namespace platform;

constexpr int kTile = PixelArea::kTileSize;

// Which tiles of `area` are marked, row by row ('#' marked), read off its rectangles.
std::string tilesOf(const PixelArea& area, int columns, int rows) {
    std::string grid(static_cast<size_t>(columns * rows), '.');
    for (const PixelRect& rect : area.rects()) {
        // Stepping by whole tiles from the rectangle's corner relies on rectangles starting on
        // tile boundaries. A last tile cut short by the canvas still gets its one step, since its
        // left edge lies before right().
        for (int y = rect.y; y < rect.bottom(); y += kTile)
            for (int x = rect.x; x < rect.right(); x += kTile) {
                char& tile = grid[static_cast<size_t>((y / kTile) * columns + x / kTile)];
                // The finished string would hide an overlap, because writing '#' twice looks the
                // same as writing it once, so it is caught here.
                EXPECT_EQ(tile, '.')
                    << "rectangles overlap at tile " << x / kTile << "," << y / kTile;
                tile = '#';
            }
    }
    return grid;
}

TEST(PixelAreaTest, HandsOutRectanglesThatHoldExactlyTheMarkedTiles) {
    struct Case {
        const char* name;
        std::vector<PixelRect> added;
        std::string tiles;  // 4 x 3 tiles
        // Checks merging as well as marking: the L marks five tiles but must come out as two
        // rectangles.
        size_t rects;
    };
    const int t = kTile;
    // The cut rectangles show the clipping at both ends: -50 plus 60 ends at pixel 10, still in
    // the first tile, and the one starting at 4t - 1, 3t - 1 keeps a single pixel, in the last
    // tile.
    const std::vector<Case> cases{
        {"nothing", {}, "............", 0},
        {"one pixel marks its tile", {{t + 3, 5, 1, 1}}, ".#..........", 1},
        {"a block", {{t, t, 2 * t, 2 * t}}, ".....##..##.", 1},
        {"two apart", {{0, 0, 1, 1}, {3 * t, 2 * t, 5, 5}}, "#..........#", 2},
        {"an L", {{0, 0, t, 3 * t}, {0, 2 * t, 3 * t, t}}, "#...#...###.", 2},
        {"cut to the canvas",
         {{-50, -50, 60, 60}, {4 * t - 1, 3 * t - 1, 99, 99}},
         "#..........#",
         2},
        {"wholly outside", {{-90, 0, 10, 10}, {0, 5 * t, 10, 10}}, "............", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelArea area(4 * t, 3 * t);
        for (const PixelRect& rect : c.added)
            area.add(rect);
        EXPECT_EQ(tilesOf(area, 4, 3), c.tiles);
        EXPECT_EQ(area.rects().size(), c.rects);
        EXPECT_EQ(area.isEmpty(), c.rects == 0);
    }
}

TEST(PixelAreaTest, TheLastTilesAreCutToTheCanvas) {
    // Two by two tiles, of which the right column is 5 pixels wide and the bottom row 7 high.
    PixelArea area(kTile + 5, kTile + 7);
    area.add({kTile + 1, kTile + 1, 1, 1});
    ASSERT_EQ(area.rects().size(), 1u);
    EXPECT_EQ(area.rects()[0], (PixelRect{kTile, kTile, 5, 7}));
    EXPECT_FALSE(area.coversAll());
    // This square straddles all four tiles and only one is marked, so touching a marked tile is
    // not enough to be covered.
    EXPECT_FALSE(area.covers({kTile - 4, kTile - 4, 8, 8}));
    EXPECT_TRUE(area.covers({kTile + 1, kTile + 1, 30, 30})) << "cut to the canvas";
    EXPECT_FALSE(area.covers({0, 0, 3, 3}));
    area.addAll();
    EXPECT_TRUE(area.coversAll());
    ASSERT_EQ(area.rects().size(), 1u);
    EXPECT_EQ(area.rects()[0], (PixelRect{0, 0, kTile + 5, kTile + 7}));
}

// A picture in one colour with a transparent border of `margin` pixels, striped and
// checkered, so that a copy sampled half a pixel off shows.
ImagePtr picture(int width, int height, uint8_t r, uint8_t g, uint8_t b, int margin = 0) {
    // Zero-filled, so the pixels the loops skip stay fully transparent and form the margin.
    std::vector<uint8_t> rgba(static_cast<size_t>(width * height) * 4, 0);
    for (int y = margin; y < height - margin; ++y)
        for (int x = margin; x < width - margin; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>(y * width + x) * 4];
            const bool dark = (x + y) % 2 == 0;
            p[0] = dark ? r / 2 : r;
            p[1] = static_cast<uint8_t>(g ^ (x * 7));
            p[2] = static_cast<uint8_t>(b ^ (y * 5));
            // Alpha stays between 150 and 249, so every painted pixel blends with what lies under
            // it. Drawing one again without first redrawing what is beneath would change its
            // colour. At x 6, y 6 it is 150 + 96 = 246.
            p[3] = static_cast<uint8_t>(150 + (x * 13 + y * 3) % 100);
        }
    return Image::fromPixels(width, height, std::move(rgba));
}

// The same picture with one square of other pixels.
ImagePtr withPatch(const Image& image, int x, int y, int size) {
    // Works on a copy, so the first image keeps its pixels for comparison. The square must lie
    // inside the image, as nothing here clips it.
    std::vector<uint8_t> rgba(image.pixels().begin(), image.pixels().end());
    for (int row = y; row < y + size; ++row)
        for (int column = x; column < x + size; ++column) {
            uint8_t* p = &rgba[static_cast<size_t>(row * image.width() + column) * 4];
            // A byte never equals 255 minus itself, since 255 is odd, so each pixel of the square
            // really changes. Full alpha makes it show even in a transparent margin.
            p[0] = 255 - p[0];
            p[3] = 255;
        }
    return Image::fromPixels(image.width(), image.height(), std::move(rgba));
}

// A small screen of pictures at whole and fractional places, scaled, rotated and faded, with
// a text field and a clipping box.
class FrameDamageTest : public testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    // Also called by tests that loop over cases, to get an untouched tree each time. It replaces
    // the root and every view, but damage_ stays the same object from case to case.
    void SetUp() override {
        Clock::useVirtualTime();
        root_ = std::make_shared<View>(Rect(0, 0, kWidth, kHeight));
        root_->setBackgroundColor({0.2f, 0.4f, 0.3f, 1});
        background_ = add(picture(kWidth, kHeight, 90, 160, 220), {0, 0, kWidth, kHeight});
        plain_ = add(picture(64, 48, 250, 120, 0, 6), {20, 30, 64, 48});
        fractional_ = add(picture(40, 40, 0, 90, 250, 3), {140.4f, 20.6f, 40, 40});
        halved_ = add(picture(80, 80, 200, 30, 120, 4), {200, 120, 40, 40});
        doubled_ = add(picture(20, 20, 30, 200, 60), {40, 150, 40, 40});
        turned_ = add(picture(50, 30, 240, 240, 20, 2), {120, 120, 50, 30});
        turned_->setTransform(AffineTransform::makeRotation(0.4f));
        box_ = std::make_shared<View>(Rect(230, 10, 70, 60));
        box_->setClipsToBounds(true);
        root_->addSubview(box_);
        inBox_ = std::make_shared<ImageView>(picture(50, 50, 120, 60, 30, 1));
        // Reaches from 30 to 80 across and 25 to 75 down in a box of 70 x 60, so 10 columns and 15
        // rows are cut off by the clipping.
        inBox_->setFrame({30, 25, 50, 50});
        box_->addSubview(inBox_);
        label_ = std::make_shared<TextField>(Rect(10, 200, 150, 30));
        label_->setText("12");
        root_->addSubview(label_);
    }

    std::shared_ptr<ImageView> add(ImagePtr image, Rect frame) {
        auto view = std::make_shared<ImageView>(std::move(image));
        view->setFrame(frame);
        root_->addSubview(view);
        return view;
    }

    // Both the partial and the whole drawing are recorded through here, so a difference in their
    // pixels comes from the replay and not from the recording.
    void record(DrawList& list) {
        list.restart(kWidth, kHeight);
        list.clear(Color::black());
        ViewRenderer::render(*root_, list, {}, 0);
    }

    // The pixels of the tree drawn whole.
    std::vector<uint8_t> wholeFrame() {
        DrawList list(kWidth, kHeight);
        record(list);
        auto surface = OffscreenCanvas::create(kWidth, kHeight);
        list.replay(surface->canvas());
        return surface->readPixels();
    }

    // Draws the tree, changes it, and draws only what the damage says over the first frame.
    struct Outcome {
        std::vector<uint8_t> pixels;
        PixelArea area;
    };
    // As a window that draws in place does it.
    Outcome redrawnAfter(const std::function<void()>& change) {
        DrawList before(kWidth, kHeight), after(kWidth, kHeight);
        record(before);
        auto surface = OffscreenCanvas::create(kWidth, kHeight);
        before.replay(surface->canvas());
        // Must run between the two recordings: the first list has to describe the frame already on
        // the surface.
        change();
        record(after);
        Outcome outcome;
        outcome.area.reset(kWidth, kHeight);
        damage_.find(before, after, outcome.area);
        // May enlarge the area, so it has to come before the replay that uses it.
        FrameDamage::keepWhole(after, outcome.area);
        // The surface still holds the first frame, so anything the damage missed keeps its old
        // pixels and shows up in the comparison.
        after.replay(surface->canvas(), outcome.area);
        outcome.pixels = surface->readPixels();
        return outcome;
    }

    // Compares colour only and leaves out alpha. Buffers of unequal length add one to the count,
    // so they can't pass as equal.
    static size_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return count + (a.size() != b.size());
    }

    // Adding up the rectangles gives the true area only because they don't overlap.
    static long areaOf(const PixelArea& area) {
        long pixels = 0;
        for (const PixelRect& rect : area.rects())
            pixels += static_cast<long>(rect.width) * rect.height;
        return pixels;
    }

    FrameDamage damage_;
    std::shared_ptr<View> root_, box_;
    std::shared_ptr<ImageView> background_, plain_, fractional_, halved_, doubled_, turned_, inBox_;
    std::shared_ptr<TextField> label_;
};

TEST_F(FrameDamageTest, AnUnchangedFrameHasNoDamage) {
    Outcome outcome = redrawnAfter([] {});
    EXPECT_TRUE(outcome.area.isEmpty());
}

// Whatever changes, drawing the damage over the previous frame gives the new frame's pixels
// exactly, on the software renderer that windows and screenshots use.
TEST_F(FrameDamageTest, DrawingTheDamageOverThePreviousFrameGivesTheWholeNewFrame) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"a picture moves",
         [&] {
             // The old and new places overlap, x 20 to 84 with 38 to 102 and y 30 to 78 with 66 to
             // 114, so the shared part must lose the old picture and gain the new one.
             plain_->setCenter({70, 90});
         }},
        {"a picture moves by a fraction",
         [&] {
             fractional_->setCenter({150.3f, 60.1f});
         }},
        {"a halved picture moves",
         [&] {
             halved_->setCenter({150, 100});
         }},
        {"a doubled picture fades", [&] { doubled_->setAlpha(0.5f); }},
        {"a turned picture turns",
         [&] { turned_->setTransform(AffineTransform::makeRotation(1)); }},
        {"a picture goes", [&] { plain_->removeFromSuperview(); }},
        {"a picture comes on top",
         [&] {
             add(picture(30, 30, 10, 10, 10), {60, 40, 30, 30});
         }},
        {"pictures swap places in the order",
         [&] { root_->insertSubviewAbove(plain_, doubled_.get()); }},
        {"a picture in a clipping box moves",
         [&] {
             inBox_->setCenter({20, 20});
         }},
        {"the clipping box moves",
         [&] {
             // The picture inside moves on the screen although its own frame stays the same.
             box_->setCenter({200, 60});
         }},
        {"a picture changes in part",
         [&] { plain_->setImage(withPatch(*plain_->image(), 8, 8, 5)); }},
        {"a halved picture changes in part",
         [&] { halved_->setImage(withPatch(*halved_->image(), 30, 30, 9)); }},
        {"a turned picture changes in part",
         [&] { turned_->setImage(withPatch(*turned_->image(), 20, 10, 6)); }},
        {"the background changes in part",
         [&] { background_->setImage(withPatch(*background_->image(), 100, 100, 20)); }},
        {"the text changes", [&] { label_->setText("7"); }},
        {"the background colour changes", [&] { root_->setBackgroundColor(Color::white()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        SetUp();
        Outcome outcome = redrawnAfter(change);
        EXPECT_FALSE(outcome.area.isEmpty());
        // wholeFrame() draws the tree as the change left it, so it has to be called after
        // redrawnAfter().
        EXPECT_EQ(differingPixels(outcome.pixels, wholeFrame()), 0u);
    }
}

// SDL's software renderer gives a scaled copy cut by a clip other pixels than it has when
// drawn whole (its source is rounded anew), so the damage never cuts one: it grows to hold
// the copy, which is then drawn uncut. (Cut, most of these cases differ.)
TEST_F(FrameDamageTest, ScaledPicturesAreDrawnWholeOrNotAtAll) {
    for (float scale : {0.5f, 0.73f, 1.37f, 2.0f})
        for (float offset : {0.0f, 0.3f, 0.77f}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", offset " << offset);
            SetUp();
            // The picture is 80 pixels square, so the frame's size gives exactly the scale under
            // test.
            halved_->setFrame({100 + offset, 80 + offset, 80 * scale, 80 * scale});
            // The small picture spans 130 to 134 and 110 to 114, inside the scaled one even at
            // scale 0.5, where that ends near 140 and 120. The change itself thus touches only a
            // small part of the scaled copy.
            Outcome whole = redrawnAfter([&] { add(picture(4, 4, 0, 0, 0), {130, 110, 4, 4}); });
            EXPECT_TRUE(whole.area.covers(PixelRect::enclosing(halved_->frame(), {}, 1)));
            EXPECT_EQ(differingPixels(whole.pixels, wholeFrame()), 0u);
        }
}

TEST_F(FrameDamageTest, APartlyChangedPictureDamagesOnlyAroundItsChangedPixels) {
    // The background is drawn at its own size and the patch lies clear of the scaled and turned
    // pictures, so nothing here calls for a larger area.
    Outcome outcome =
        redrawnAfter([&] { background_->setImage(withPatch(*background_->image(), 100, 100, 3)); });
    EXPECT_TRUE(outcome.area.intersects({100, 100, 3, 3}));
    // The tile around the patch and its neighbours, not the picture's 300 tiles.
    EXPECT_LE(areaOf(outcome.area), 9L * kTile * kTile);
}

TEST_F(FrameDamageTest, AMovedPictureDamagesWhereItWasAndWhereItIsOnly) {
    // The picture goes from x 20 to 84, y 30 to 78 to x 238 to 302, y 176 to 224.
    Outcome outcome = redrawnAfter([&] { plain_->setCenter({270, 200}); });
    EXPECT_TRUE(outcome.area.intersects({30, 40, 40, 30}));
    EXPECT_TRUE(outcome.area.intersects({250, 190, 40, 20}));
    // One rectangle around both places would hold this square, so the check fails if the two are
    // joined into a single box.
    EXPECT_FALSE(outcome.area.intersects({140, 100, 20, 20})) << "between the two places";
}

}  // namespace
