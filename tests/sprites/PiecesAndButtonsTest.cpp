/*
 * Builds puzzle pieces, buttons and a scroll view from generated pictures, then checks their
 * layout, their lifetime and what a touch makes them do. Layout is read back from the view tree,
 * where a later subview lies above an earlier one. Lifetime is followed through weak pointers and
 * the log lines that pieces and holes write as they are destroyed. Touches enter through a visible
 * window as a Began and Ended pair, so the window decides which view they hit. Where a LogCapture
 * is used it is declared before the sprites, so it is destroyed after them and still stands when
 * they log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SpriteTestSupport.h"
#include "game/sprites/CustomScrollView.h"
#include "game/sprites/PuzzleHole.h"
#include "game/sprites/PuzzlePiece.h"
#include "game/sprites/UIAnimatedButton.h"
#include "game/sprites/UIBackButton.h"
#include "platform/core/Clock.h"
#include "platform/ui/Window.h"

using namespace jigsy;
using jigsy::test::LogCapture;
using jigsy::test::picture;
using jigsy::test::pictures;
using platform::Point;
using platform::Rect;
using platform::TouchPhase;

namespace {

// Keeps the tag of each reported touch, so a test can check both how many came and which sprite
// sent them. The delegate's other callbacks keep their inherited behaviour.
class TouchRecorder : public SpriteImageViewDelegate {
public:
    void getImageTag(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

std::shared_ptr<platform::Window> visibleWindow() {
    // The window is large enough that the release at (400, 400) is still inside it and misses the
    // button only because of the button's own bounds.
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 1024, 768});
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

TEST(PuzzlePiece, TakesItsImageSizeAndDumpsItsPlace) {
    LogCapture quiet;
    auto piece = PuzzlePiece::initWithImage(picture("2_puzzle1_deer3.png", 120, 90));
    EXPECT_EQ(piece->frame(), (Rect{0, 0, 120, 90}));
    // Differs from the frame in all four numbers, so a dump that wrote the frame by mistake would
    // not match.
    piece->setCorrectPosition({10, 20, 60, 45});
    platform::PropertyList fields;
    piece->describe(fields);
    // Stops the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(fields.empty());
    // The piece adds its own field after those already in the dump, so it is the last one.
    EXPECT_EQ(fields.back().first, "correctPosition");
    EXPECT_EQ(std::get<std::vector<double>>(fields.back().second),
              (std::vector<double>{10, 20, 60, 45}));
    EXPECT_EQ(piece->className(), "PuzzlePiece");
}

TEST(PuzzlePiece, LogsWhenItGoesAndThenReleasesItsHole) {
    struct Case {
        const char* name;
        bool holeAlsoOnScreen;
        // The order counts: the piece logs in its destructor before its members are released, so
        // its line comes ahead of the hole's.
        std::vector<std::string> linesWhenPieceGoes;
    };
    const Case cases[] = {
        {"hole held only by the piece",
         false,
         {"DEALLOC in Puzzle Piece!", "DEALLOC IN PUZZLE HOLE"}},
        {"hole still on screen", true, {"DEALLOC in Puzzle Piece!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto screen = std::make_shared<platform::View>();
        std::weak_ptr<PuzzleHole> hole;
        // The inner block drops the local owners. After it the screen alone holds the piece, and
        // the hole is held by the piece and, in the second case, by the screen too.
        std::weak_ptr<PuzzlePiece> piece;
        {
            auto newHole = PuzzleHole::initWithImage(picture("hole"));
            auto newPiece = PuzzlePiece::initWithImage(picture("piece"));
            newPiece->setPuzzleHole(newHole);
            if (c.holeAlsoOnScreen) screen->addSubview(newHole);
            screen->addSubview(newPiece);
            hole = newHole;
            piece = newPiece;
        }
        // Leaving the block must destroy nothing; a line here would mean that the screen or the
        // piece failed to keep its share.
        ASSERT_TRUE(log.lines.empty());
        // The temporary from lock() keeps the piece alive until the end of this statement, so the
        // destructor has run by the next line.
        piece.lock()->removeFromSuperview();
        EXPECT_TRUE(piece.expired());
        EXPECT_EQ(log.lines, c.linesWhenPieceGoes);
        EXPECT_EQ(hole.expired(), !c.holeAlsoOnScreen);
        if (!hole.expired()) {
            hole.lock()->removeFromSuperview();
            EXPECT_TRUE(hole.expired());
            EXPECT_EQ(log.lines.back(), "DEALLOC IN PUZZLE HOLE");
            // One line from the piece and one from the hole: neither logs twice.
            EXPECT_EQ(log.lines.size(), 2u);
        }
    }
}

TEST(PuzzlePiece, ForgetsATouchThatHasGone) {
    LogCapture quiet;
    auto piece = PuzzlePiece::initWithImage(picture("piece"));
    auto touch = std::make_shared<platform::Touch>(1, Point{5, 5}, 0.0, 1);
    piece->setAssociatedTouch(touch);
    EXPECT_EQ(piece->associatedTouch(), touch.get());
    // This was the last owner, so the piece must hold the touch weakly: it answers null afterwards
    // instead of a dangling pointer.
    touch.reset();
    EXPECT_EQ(piece->associatedTouch(), nullptr);
}

TEST(UIBackButton, PlatePicturesSitInsideTheFrameWithTheButtonCentredOnIt) {
    // The plate is 80% of the frame in each direction, its left edge is at 2 and its top is at a
    // fifth of the height less 2. For a height of 50 that gives 10 - 2 = 8. The button's centre is
    // the plate's centre, 2 + 80 / 2 = 42 and 8 + 40 / 2 = 28, and its size is the picture's
    // divided by the divisor, 40 x 30 by 2 giving 20 x 15.
    struct Case {
        Rect frame;
        int imageWidth;
        int imageHeight;
        float divisor;
        Rect plate;
        Point buttonCenter;
        platform::Size buttonSize;
    };
    // The second case has a frame away from the origin, which must not shift the plate, and a
    // button of 50 x 50 on a plate only 32 high, which must not be shrunk to fit. The third
    // reduces a picture by 4.
    const Case cases[] = {
        {{0, 0, 100, 50}, 40, 30, 2, {2, 8, 80, 40}, {42, 28}, {20, 15}},
        {{509, 10, 60, 40}, 50, 50, 1, {2, 6, 48, 32}, {26, 22}, {50, 50}},
        {{12, 700, 200, 100}, 300, 120, 4, {2, 18, 160, 80}, {82, 58}, {75, 30}},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame width " + std::to_string(c.frame.size.width));
        const auto plateImage = picture("plate.png", 64, 64);
        const auto face = picture("face.png", c.imageWidth, c.imageHeight);
        auto backButton = UIBackButton::initWithBackground(plateImage, face, c.frame, c.divisor);
        ASSERT_NE(backButton, nullptr);
        EXPECT_EQ(backButton->frame(), c.frame);
        EXPECT_TRUE(backButton->isUserInteractionEnabled());
        ASSERT_EQ(backButton->subviews().size(), 2u);

        auto plate = std::dynamic_pointer_cast<platform::ImageView>(backButton->subviews()[0]);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->image(), plateImage);
        EXPECT_EQ(plate->frame(), c.plate);
        EXPECT_EQ(plate->alpha(), 1.0f);
        EXPECT_TRUE(plate->isUserInteractionEnabled());

        auto button = backButton->button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(backButton->subviews()[1], button);  // above the plate
        EXPECT_EQ(button->image(platform::ControlState::Normal), face);
        EXPECT_EQ(button->center(), c.buttonCenter);
        EXPECT_EQ(button->bounds().size, c.buttonSize);
        EXPECT_EQ(button->alpha(), 1.0f);
    }
}

TEST(UIBackButton, RefusesADivisorThatIsNotPositive) {
    // NaN needs its own case because it compares false with everything: a test for divisor <= 0
    // would let it through.
    for (float divisor : {0.0f, -2.0f, std::nanf("")}) {
        EXPECT_EQ(
            UIBackButton::initWithBackground(picture("a"), picture("b"), {0, 0, 100, 50}, divisor),
            nullptr);
    }
}

TEST(UIBackButton, FiresOnReleaseOverTheButtonAndOnTouchDownElsewhere) {
    // Frame (0, 0, 100, 50): plate (2, 8, 80, 40), button 20 x 15 centred at (42, 28).
    struct Case {
        const char* name;
        Point down;
        Point up;
        // Both counts are totals since the start, so 1 and 1 means that the release added nothing
        // to the touch down.
        int firesAfterDown;
        int firesAfterUp;
        // Calls to the sprite delegate. A touch taken by the inner button never reaches it.
        int spriteTouches;
    };
    // The button covers x 32 to 52 and y 20.5 to 35.5, so (10, 20) is on the plate only. (95, 3)
    // is inside the frame but right of the plate's edge at 82 and above its top at 8, and (110,
    // 20) is past the frame's width of 100.
    const Case cases[] = {
        {"tap on the button", {42, 28}, {42, 28}, 0, 1, 0},
        {"button pressed, released far away", {42, 28}, {400, 400}, 0, 0, 0},
        {"on the plate beside the button", {10, 20}, {10, 20}, 1, 1, 1},
        {"on the back button outside the plate", {95, 3}, {95, 3}, 1, 1, 1},
        {"next to the back button", {110, 20}, {110, 20}, 0, 0, 0},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = visibleWindow();
        auto backButton = UIBackButton::initWithBackground(
            picture("plate"), picture("face", 40, 30), {0, 0, 100, 50}, 2);
        ASSERT_NE(backButton, nullptr);
        backButton->setImageTag(21);
        auto recorder = std::make_shared<TouchRecorder>();
        backButton->setDelegate(recorder);
        // The target serves only as a lifetime token: the action runs while it exists, so it has
        // to outlive the touches below.
        auto target = std::make_shared<int>(0);
        int fired = 0;
        backButton->addTarget(target, [&fired] { ++fired; });
        window->addSubview(backButton);

        window->sendTouch(1, TouchPhase::Began, c.down);
        EXPECT_EQ(fired, c.firesAfterDown);
        window->sendTouch(1, TouchPhase::Ended, c.up);
        EXPECT_EQ(fired, c.firesAfterUp);
        EXPECT_EQ(recorder->tags.size(), static_cast<size_t>(c.spriteTouches));
        for (int tag : recorder->tags)
            EXPECT_EQ(tag, 21);
    }
}

TEST(UIBackButton, ActionOfATargetThatHasGoneNeverRuns) {
    LogCapture quiet;
    auto window = visibleWindow();
    auto backButton = UIBackButton::initWithBackground(picture("plate"), picture("face", 40, 30),
                                                       {0, 0, 100, 50}, 2);
    int fired = 0;
    {
        auto target = std::make_shared<int>(0);
        backButton->addTarget(target, [&fired] { ++fired; });
    }
    window->addSubview(backButton);
    // One point per route: (42, 28) would fire through the button on release, (10, 20) through the
    // plate on touch down.
    for (Point p : {Point{42, 28}, Point{10, 20}}) {
        window->sendTouch(1, TouchPhase::Began, p);
        window->sendTouch(1, TouchPhase::Ended, p);
    }
    EXPECT_EQ(fired, 0);
}

TEST(UIAnimatedButton, HiddenBackgroundShiftedAnimationAndANearlyClearButtonOnTop) {
    LogCapture quiet;
    // Switched before the button is built, because the button starts its animation while it is
    // being created.
    platform::Clock::useVirtualTime();
    const auto list = pictures("playicon_", 2);
    const auto background = picture("playicon_0_256x256.png");
    auto button = UIAnimatedButton::initWithAnimationImages(list, background, {300, 200, 100, 50});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame(), (Rect{300, 200, 100, 50}));
    EXPECT_TRUE(button->isUserInteractionEnabled());
    ASSERT_EQ(button->subviews().size(), 2u);

    auto backgroundView = std::dynamic_pointer_cast<platform::ImageView>(button->subviews()[0]);
    ASSERT_NE(backgroundView, nullptr);
    EXPECT_EQ(backgroundView->image(), background);
    EXPECT_EQ(backgroundView->alpha(), 0.0f);
    EXPECT_EQ(backgroundView->frame(), (Rect{0, 0, 100, 50}));

    auto animation = std::dynamic_pointer_cast<platform::ImageView>(button->subviews()[1]);
    ASSERT_NE(animation, nullptr);
    // Shifted 8 to the right at full width, so it reaches 8 beyond the button's own right edge.
    EXPECT_EQ(animation->frame(), (Rect{8, 0, 100, 50}));
    EXPECT_EQ(animation->image(), list[0]);
    EXPECT_TRUE(animation->isUserInteractionEnabled());
    EXPECT_EQ(animation->animationImages(), list);
    EXPECT_EQ(animation->animationDuration(), 1.0);
    // Zero repeats means that the animation runs without end.
    EXPECT_EQ(animation->animationRepeatCount(), 0);
    EXPECT_TRUE(animation->isAnimating());

    auto inner = button->button();
    ASSERT_NE(inner, nullptr);
    // The inner button is a child of the animation view, not of the outer button, so its frame at
    // the origin is moved by the same 8.
    ASSERT_EQ(animation->subviews().size(), 1u);
    EXPECT_EQ(animation->subviews().back(), inner);
    EXPECT_EQ(inner->frame(), (Rect{0, 0, 100, 50}));
    EXPECT_FLOAT_EQ(inner->alpha(), 0.05f);
    EXPECT_EQ(inner->image(platform::ControlState::Normal), list[0]);
}

TEST(UIAnimatedButton, CyclesThroughItsPicturesOnceASecond) {
    struct Case {
        int pictureCount;
        // Each of n pictures is shown for 1/n second. With 3 pictures, 0.9 s gives 0.9 x 3 = 2.7,
        // picture 2; with 2 pictures, 10.4 s is 0.4 s into a round, 0.8, picture 0.
        std::vector<std::pair<double, int>> shownAt;  // (seconds after start, picture)
    };
    const Case cases[] = {
        {2, {{0.1, 0}, {0.6, 1}, {1.1, 0}, {1.6, 1}, {10.4, 0}}},
        {3, {{0.2, 0}, {0.5, 1}, {0.9, 2}, {1.1, 0}}},
        {1, {{0.0, 0}, {0.7, 0}, {5.5, 0}}},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureCount) + " pictures");
        // The times are handed to displayedImage as they stand, so each case starts again on
        // virtual time before its button begins to animate.
        platform::Clock::useVirtualTime();
        const auto list = pictures("frame", c.pictureCount);
        auto button =
            UIAnimatedButton::initWithAnimationImages(list, picture("bg"), {0, 0, 80, 80});
        ASSERT_NE(button, nullptr);
        auto animation = std::dynamic_pointer_cast<platform::ImageView>(button->subviews()[1]);
        for (const auto& [time, index] : c.shownAt) {
            EXPECT_EQ(animation->displayedImage(time), list[static_cast<size_t>(index)])
                << "at " << time;
        }
        EXPECT_TRUE(animation->isAnimating());
    }
}

TEST(UIAnimatedButton, FiresWhenATapEndsOnItAndNeedsAPicture) {
    LogCapture quiet;
    platform::Clock::useVirtualTime();
    auto window = visibleWindow();
    auto button =
        UIAnimatedButton::initWithAnimationImages(pictures("p", 2), picture("bg"), {0, 0, 100, 50});
    int fired = 0;
    button->addTarget([&fired] { ++fired; });
    window->addSubview(button);
    // x = 60 lies on the inner button, which covers 8 to 108 after the shift. Unlike the back
    // button's plate, nothing here fires on touch down.
    window->sendTouch(1, TouchPhase::Began, {60, 25});
    EXPECT_EQ(fired, 0);
    window->sendTouch(1, TouchPhase::Ended, {60, 25});
    EXPECT_EQ(fired, 1);

    // The inner button takes the first picture as its face, so an empty list yields no button at
    // all.
    EXPECT_EQ(UIAnimatedButton::initWithAnimationImages({}, picture("bg"), {0, 0, 100, 50}),
              nullptr);
}

TEST(CustomScrollView, DeceleratesALittleFasterThanNormal) {
    auto scrollView = CustomScrollView::initWithFrame({0, 0, 480, 320});
    EXPECT_EQ(scrollView->frame(), (Rect{0, 0, 480, 320}));
    // 0.99 + (0.998 - 0.99) x 0.76
    EXPECT_FLOAT_EQ(scrollView->decelerationFactor().width, 0.99608f);
    EXPECT_FLOAT_EQ(scrollView->decelerationFactor().height, 0.99608f);
    EXPECT_EQ(scrollView->className(), "CustomScrollView");
}
