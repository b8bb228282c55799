// The stars that greet a placed piece, on the real board: built once, launched from the
// piece's centre, ticked by the board's timer, cut off by the next snap.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "BoardTestSupport.h"

namespace {

using jigsy::GamePlayViewController_IP;
using jigsy::SpriteImageView;
using jigsy::SpriteImageViewPtr;
using jigsy::test::BoardHarness;
using jigsy::test::centerOf;
using platform::DeviceClass;
using platform::Point;

// Drags piece `number` (from 1) of the board to its place; it snaps on the way.
void place(BoardHarness& harness, GamePlayViewController_IP& board, int number) {
    const auto& piece = board.imagesArray()[static_cast<std::size_t>(number - 1)];
    harness.drag(centerOf(piece->frame()), centerOf(piece->correctPosition()));
}

const std::vector<SpriteImageViewPtr>& starsOfType(const GamePlayViewController_IP& board,
                                                   int type) {
    return board.starBurst()->allCorrectPieceAnimations().at(type);
}

bool isAtRest(const SpriteImageView& star) {
    return !star.shouldAnimate() && star.alpha() == 0 && star.transform().isIdentity() &&
           star.frame() == star.startingRect();
}

std::size_t indexInView(GamePlayViewController_IP& board, const platform::View* view) {
    const auto& subviews = board.view()->subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (subviews[i].get() == view) return i;
    return subviews.size();
}

struct FirstSnapCase {
    DeviceClass device;
    float speed;
    float scale;
};

class FirstSnapTest : public testing::TestWithParam<FirstSnapCase> {};

// The deer's first piece asks for burst type 0: ten stars of the deer's type-0 colour,
// launched from the piece's centre above it, the other shapes still hidden.
TEST_P(FirstSnapTest, LaunchesFreshStarsOfThePiecesTypeFromItsCentre) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(1);
    ASSERT_TRUE(board.starBurst());
    EXPECT_TRUE(board.starBurst()->correcPieceStars().empty());
    EXPECT_EQ(starsOfType(board, 0).size(), 10u);
    EXPECT_EQ(starsOfType(board, 1).size(), 14u);
    EXPECT_EQ(starsOfType(board, 2).size(), 11u);
    for (int type = 0; type < 3; ++type)
        for (const auto& star : starsOfType(board, type)) {
            EXPECT_TRUE(isAtRest(*star));
            EXPECT_EQ(star->superview(), board.view().get());
        }

    const auto& piece = *board.imagesArray()[0];
    ASSERT_EQ(piece.animation(), 0);
    const Point center = centerOf(piece.correctPosition());
    // Snap with the finger still down, so the burst is looked at before its first tick.
    harness.down(1, centerOf(piece.frame()));
    harness.move(1, center);
    ASSERT_TRUE(board.inCorrectPieceAnimation());
    const auto& stars = board.starBurst()->correcPieceStars();
    ASSERT_EQ(&stars, &starsOfType(board, 0));
    const float divisor = 1.7f * GetParam().scale;
    for (const auto& star : stars) {
        EXPECT_TRUE(star->shouldAnimate());
        EXPECT_EQ(star->alpha(), 1.0f);
        const Point offset = star->startPositionCenter();
        EXPECT_FLOAT_EQ(star->center().x, center.x + offset.x);
        EXPECT_FLOAT_EQ(star->center().y, center.y + offset.y);
        EXPECT_FLOAT_EQ(star->frame().size.width, star->image()->width() / divisor);
        EXPECT_EQ(star->image()->name(), "star7.png");
        EXPECT_GT(indexInView(board, star.get()), indexInView(board, &piece));
        EXPECT_EQ(star->speed(), GetParam().speed);
    }
    for (int type : {1, 2})
        for (const auto& star : starsOfType(board, type))
            EXPECT_TRUE(isAtRest(*star));
    EXPECT_EQ(starsOfType(board, 1)[0]->image()->name(), "star5.png");
    EXPECT_EQ(starsOfType(board, 2)[0]->image()->name(), "star8.png");

    // One tick: star 2 (40 degrees) flies up and to the right at the device's speed.
    const auto& second = *stars[1];
    const Point before = second.center();
    while (second.rotation() == 0)
        harness.step();
    const double radians = 40.0 / 180.0 * std::numbers::pi;
    EXPECT_NEAR(second.center().x, before.x + GetParam().speed * std::cos(radians), 1e-3);
    EXPECT_NEAR(second.center().y, before.y - GetParam().speed * std::sin(radians), 1e-3);
    EXPECT_FLOAT_EQ(second.rotation(), -8.0f);
    EXPECT_FLOAT_EQ(second.alpha(), 0.97f);
    EXPECT_FLOAT_EQ(second.scaleX(), 0.94f);
    harness.up(1, center);
}

INSTANTIATE_TEST_SUITE_P(Devices, FirstSnapTest,
                         testing::Values(FirstSnapCase{DeviceClass::iPhone, 2, 2},
                                         FirstSnapCase{DeviceClass::iPad, 4, 1}));

// A type-0 burst fades for 34 ticks and ends on the end test of the 35th, all its stars at
// once.
TEST(StarBurstTest, AFadingBurstEndsOnItsThirtyFifthTick) {
    BoardHarness harness(DeviceClass::iPhone5);
    GamePlayViewController_IP& board = harness.open(1);
    place(harness, board, 1);
    const auto& stars = starsOfType(board, 0);
    const SpriteImageView& first = *stars[0];
    // Each tick turns a star 8 degrees, the ending one included.
    float seen = first.rotation();
    int ticks = static_cast<int>(std::lround(-seen / 8));
    while (board.inCorrectPieceAnimation()) {
        harness.step();
        if (first.rotation() == seen) continue;
        seen = first.rotation();
        ++ticks;
        if (ticks < 35) {
            EXPECT_TRUE(board.inCorrectPieceAnimation()) << ticks;
        }
        ASSERT_LE(ticks, 35);
    }
    EXPECT_EQ(ticks, 35);
    // The first star's end test ends the burst: the others miss the 35th tick.
    EXPECT_FLOAT_EQ(first.rotation(), -280.0f);
    for (const auto& star : stars) {
        EXPECT_FALSE(star->shouldAnimate());
        EXPECT_EQ(star->alpha(), 0.0f);
        if (star.get() != &first) {
            EXPECT_FLOAT_EQ(star->rotation(), -272.0f);
        }
    }
}

// Types 1 and 2 spin and shrink until a star is a point wide.
TEST(StarBurstTest, AShrinkingBurstEndsWhenItsStarsAreAPointWide) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(1);
    place(harness, board, 2);
    ASSERT_EQ(board.imagesArray()[1]->animation(), 1);
    const SpriteImageView& first = *starsOfType(board, 1)[0];
    // The on-screen width after each tick, told apart by the 15-degree turn of each tick.
    std::vector<float> widths{first.frame().size.width};
    float seen = first.rotation();
    for (int i = 0; i < 240 && board.inCorrectPieceAnimation(); ++i) {
        harness.step();
        if (first.rotation() == seen) continue;
        seen = first.rotation();
        widths.push_back(first.frame().size.width);
    }
    ASSERT_FALSE(board.inCorrectPieceAnimation());
    // The tick that finds the star a point wide ends the burst, not one tick later.
    ASSERT_GE(widths.size(), 3u);
    EXPECT_LE(widths[widths.size() - 2], 1.0f);
    EXPECT_GT(widths[widths.size() - 3], 1.0f);
    EXPECT_NEAR(static_cast<double>(widths.size()), 36, 4);  // a little over a second
    for (const auto& star : starsOfType(board, 1)) {
        EXPECT_FALSE(star->shouldAnimate());
        EXPECT_EQ(star->alpha(), 0.0f);
    }
}

// Two snaps close together: the first burst vanishes at once, the second starts from the
// rest state at the second piece, even when both pieces ask for the same shape.
TEST(StarBurstTest, ANewSnapCutsTheRunningBurstOffAndStartsFromRest) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    place(harness, board, 1);  // type 0
    const auto& fading = starsOfType(board, 0);
    ASSERT_LT(fading[0]->rotation(), 0.0f);

    // Piece 5 asks for type 0 too: the same stars start again from rest at piece 5.
    const auto& fifth = *board.imagesArray()[4];
    ASSERT_EQ(fifth.animation(), 0);
    harness.down(1, centerOf(fifth.frame()));
    harness.move(1, centerOf(fifth.correctPosition()));
    const Point fifthCenter = centerOf(fifth.correctPosition());
    for (const auto& star : fading) {
        EXPECT_TRUE(star->shouldAnimate());
        EXPECT_EQ(star->alpha(), 1.0f);
        EXPECT_EQ(star->rotation(), 0.0f);
        EXPECT_EQ(star->scaleX(), 1.0f);
        EXPECT_TRUE(star->transform().isIdentity());
        EXPECT_EQ(star->frame().size, star->startingRect().size);
        EXPECT_FLOAT_EQ(star->center().x, fifthCenter.x + star->startPositionCenter().x);
        EXPECT_FLOAT_EQ(star->center().y, fifthCenter.y + star->startPositionCenter().y);
    }
    harness.up(1, fifthCenter);
    harness.step();
    harness.step();

    // Piece 3 asks for type 2: the type-0 stars are put away at once.
    const auto& third = *board.imagesArray()[2];
    ASSERT_EQ(third.animation(), 2);
    harness.down(1, centerOf(third.frame()));
    harness.move(1, centerOf(third.correctPosition()));
    for (const auto& star : fading)
        EXPECT_TRUE(isAtRest(*star));
    EXPECT_EQ(&board.starBurst()->correcPieceStars(), &starsOfType(board, 2));
    for (const auto& star : starsOfType(board, 2))
        EXPECT_TRUE(star->shouldAnimate());
    EXPECT_TRUE(board.inCorrectPieceAnimation());
    harness.up(1, centerOf(third.correctPosition()));
}

// The car wash uses one colour for all three shapes.
TEST(StarBurstTest, TheCarWashHasOneStarColour) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(6);
    for (int type = 0; type < 3; ++type)
        for (const auto& star : starsOfType(board, type)) {
            ASSERT_TRUE(star->image());
            EXPECT_EQ(star->image()->name(), "star4.png");
        }
}

// An old phone (no retina screen) gets no stars at all, just the plain placing sound.
TEST(StarBurstTest, AnOldPhoneHasNoStarViewsAndPlaysThePlainSound) {
    BoardHarness harness(DeviceClass::iPhone, 1);
    GamePlayViewController_IP& board = harness.open(1);
    EXPECT_EQ(board.starBurst(), nullptr);
    const std::size_t views = board.view()->subviews().size();
    place(harness, board, 1);
    EXPECT_FALSE(board.inCorrectPieceAnimation());
    EXPECT_EQ(board.view()->subviews().size(), views);
    for (const auto& view : board.view()->subviews())
        if (auto* image = dynamic_cast<platform::ImageView*>(view.get()); image && image->image()) {
            EXPECT_NE(image->image()->name().rfind("star", 0), 0u) << image->image()->name();
        }
    EXPECT_EQ(harness.soundsNamed("ItemSuccess.wav"), 1);
    EXPECT_EQ(harness.soundsNamed("correctpiece1.mp3"), 0);
}

}  // namespace
