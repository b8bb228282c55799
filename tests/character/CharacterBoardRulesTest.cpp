/*
 * Pins the volumes that the board rules return for a sound's file name, when a piece is placed and
 * on success.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterBoardRules.h"

namespace {

using jigsy::character::CharacterBoardRules;

TEST(CharacterBoardRulesTest, PlacingAndSuccessVolumesByName) {
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("correctpiece1.mp3"), 0.53f);
    // The car's finale plays this same file at 1, so 0.6 holds for placing only.
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("carwash_dring.mp3"), 0.6f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("dring2.mp3"), 0.7f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::placingVolume("ItemSuccess.wav"), 1.0f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::successVolume("music_success_tradala.mp3"), 0.68f);
    EXPECT_FLOAT_EQ(CharacterBoardRules::successVolume("success_applauds.mp3"), 1.0f);
}

}  // namespace
