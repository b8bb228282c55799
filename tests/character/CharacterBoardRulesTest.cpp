#include <gtest/gtest.h>

#include "game/character/CharacterBoardRules.h"

namespace {

using jigsy::character::CharacterBoardRules;
using platform::Point;
using platform::Rect;

TEST(CharacterBoardRulesTest, MarginGrowsTheRectangleWithTheContainmentRule) {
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
        EXPECT_EQ(CharacterBoardRules::isPointInsideRectWithMargin(piece, c.point, 20), c.inside)
            << c.point.x << ", " << c.point.y;
}

TEST(CharacterBoardRulesTest, PickUpTakesTheLowestLoosePieceNumber) {
    const std::vector<CharacterBoardRules::PieceState> pieces{
        {{0, 0, 50, 50}, true},  // placed: skipped
        {{10, 10, 50, 50}, false},
        {{20, 20, 50, 50}, false},
    };
    EXPECT_EQ(CharacterBoardRules::pieceToPickUp(pieces, {30, 30}, 0), 1u);
    EXPECT_EQ(CharacterBoardRules::pieceToPickUp(pieces, {5, 5}, 0), std::nullopt);
    EXPECT_EQ(CharacterBoardRules::pieceToPickUp(pieces, {65, 65}, 0), 2u);
}

TEST(CharacterBoardRulesTest, PlacingAndSuccessVolumesByName) {
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("correctpiece1.mp3"), 0.53f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("carwash_dring.mp3"), 0.6f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("dring2.mp3"), 0.7f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("ItemSuccess.wav"), 1.0f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::successVolume("music_success_tradala.mp3"), 0.68f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::successVolume("success_applauds.mp3"), 1.0f);
}

}  // namespace
