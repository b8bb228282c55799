// Loose-piece layout: pieces keep off the background's landmarks where there is room, and
// would rather lie on a landmark than on each other.
#include <gtest/gtest.h>

#include "CharacterBackgrounds.h"
#include "PieceLayout.h"

namespace {

using characters::Box;

double overlap(const Box& a, const Box& b) {
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

TEST(PieceLayout, PiecesKeepOffLandmarksWhereThereIsRoomAndOffEachOtherFirst) {
    const Box screen{0, 0, 200, 100};
    // A sun right where the piece would go, by the character at the middle.
    const Box sun{80, 30, 40, 40};
    const auto one =
        characters::layOutLoosePieces({{30, 30}}, {}, {sun}, screen, screen, {100, 50}, 1);
    EXPECT_EQ(overlap({one[0][0], one[0][1], 30, 30}, sun), 0);

    // Two pieces that fill the screen's width: one of them must lie on the landmark, and
    // neither on the other.
    const Box narrow{0, 0, 60, 30};
    const Box landmark{0, 0, 30, 30};
    const auto two = characters::layOutLoosePieces({{30, 30}, {30, 30}}, {}, {landmark}, narrow,
                                                   narrow, {30, 15}, 1);
    const Box a{two[0][0], two[0][1], 30, 30}, b{two[1][0], two[1][1], 30, 30};
    EXPECT_EQ(overlap(a, b), 0);
}

TEST(PieceLayout, LandmarksLieWhereTheBackgroundDrawsThem) {
    // The golf flag's cup lies 201 pixels above the tablet's bottom edge, at 42 % of its width.
    const auto golf = characters::backgroundLandmarks("golf", 1024, 768);
    bool cup = false;
    for (const auto& [x, y, w, h] : golf)
        cup = cup || (x < 0.42 * 1024 && x + w > 0.42 * 1024 && y < 567 && y + h > 567);
    EXPECT_TRUE(cup);
    // A night sky has a moon and no sun; a day sky its sun in the top right.
    const auto night = characters::backgroundLandmarks("night", 960, 640);
    ASSERT_EQ(night.size(), 1u);
    EXPECT_LT(night[0][0], 480);
    const auto day = characters::backgroundLandmarks("garden", 960, 640);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_GT(day[0][0], 480);
    EXPECT_THROW(characters::backgroundLandmarks("moonbase", 960, 640), std::runtime_error);
}

}  // namespace
