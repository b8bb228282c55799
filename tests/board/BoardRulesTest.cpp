/*
 * Pins the edge cases of the board's touch and placement rules: which bounds are inclusive, where
 * the pickup margin changes, how many moving fingers count as a drop, and what a missing image
 * measures. Each test calls the rules directly with literal values, without a board or a window.
 */
#include <gtest/gtest.h>

#include "game/board/BoardGeometry.h"
#include "game/board/FourFingerDrop.h"
#include "game/board/PickUpRule.h"
#include "game/board/SnapRule.h"

namespace {

using namespace jigsy::board;
using platform::Point;
using platform::Rect;

TEST(BoardRulesTest, MarginGrowsTheRectangleWithTheContainmentRule) {
    // Grown by 20, the piece spans x 80 to 160 and y 30 to 100.
    const Rect piece{100, 50, 40, 30};
    struct Case {
        Point point;
        bool inside;
    } cases[] = {
        {{80, 60}, true},                           // left edge of the grown rectangle is inside
        {{79.9f, 60}, false}, {{120, 30}, true},    // top edge inside
        {{160, 60}, false},                         // right edge outside
        {{159.9f, 60}, true}, {{120, 100}, false},  // bottom edge outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPointInsideRectWithMargin(piece, c.point, 20), c.inside)
            << c.point.x << ", " << c.point.y;
}

TEST(BoardRulesTest, SnapSquareIncludesBothBoundsOnBothAxes) {
    // With a reach of 30 the square spans x 170 to 230 and y 70 to 130, corners included.
    const Point place{200, 100};
    struct Case {
        Point piece;
        bool snaps;
    } cases[] = {
        {{230, 130}, true}, {{170, 70}, true},   {{230, 70}, true},   {{231, 100}, false},
        {{200, 69}, false}, {{169, 100}, false}, {{200, 131}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isInSnapSquare(c.piece, place, 30), c.snaps) << c.piece.x << ", " << c.piece.y;
}

TEST(BoardRulesTest, SmallPuzzlesGetTheWiderPickupMargin) {
    // The third value is the last piece count that still gets the wider margin.
    const PickupMargin margin{18, 20, 6};
    EXPECT_EQ(margin.forPieces(4), 20);
    EXPECT_EQ(margin.forPieces(6), 20);
    EXPECT_EQ(margin.forPieces(7), 18);
}

TEST(BoardRulesTest, OnlyFourOrFiveMovingFingersDrop) {
    platform::TouchSet moved;
    // The set is kept between passes, so each pass adds one finger to those already moving.
    for (int fingers = 1; fingers <= 6; ++fingers) {
        moved.add(std::make_shared<platform::Touch>(fingers, Point{0, 0}, 0.0, 1));
        EXPECT_EQ(isFourOrFiveFingerMove(moved), fingers == 4 || fingers == 5) << fingers;
    }
}

TEST(BoardRulesTest, ImageSizeOfNoImageIsZero) {
    EXPECT_EQ(imageSize(nullptr, 2.0f), (platform::Size{0, 0}));
    EXPECT_EQ(centerOf({10, 20, 30, 41}), (Point{25, 40.5f}));
}

}  // namespace
