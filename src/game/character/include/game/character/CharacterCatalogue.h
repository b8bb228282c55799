#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/board/Screen.h"

namespace jigsy::character {

using board::kScreenCount;
using board::PerScreen;
using board::Screen;

inline constexpr int kPuzzleCount = 15;
inline constexpr int kMaxPieces = 9;

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

// What only a few puzzles do.
struct PuzzleExtras {
    // The character is drawn over the small back button's corner, so the button is brought
    // in front of it again.
    bool bringsBackButtonForward = false;
};

// Everything that tells one character puzzle from another, apart from the piece coordinates
// (which come from the artwork, see CharacterPieceTable.h). Pure data, so that the art
// generator lays out the pieces from the very numbers the board uses.
struct CharacterPuzzle {
    int number;
    std::string_view namePattern;
    int nrOfPieces;
    int spriteInterval;
    std::string_view successSound;  // empty: none (the golf ball has its own sounds)
    std::string_view backButtonColour;
    PerScreen<ScreenPoint> silhouetteCentre;
    PerScreen<ScreenPoint> bigBackButtonCentre;
    // Where the character rests after the finale; none means "where the silhouette sits".
    PerScreen<std::optional<double>> restingX;
    bool slidesAfterFinale;
    std::array<int, kMaxPieces> burstTypes;
    std::string_view placingSound;
    PerScreen<double> shrink;
    PerScreen<double> holeScale;
    PuzzleExtras extras = {};
};

// Loose pieces 3 and 4 of the elephant lie larger than the rest.
inline constexpr int kElephantPuzzle = 5;
inline constexpr PerScreen<double> kElephantLargePieceShrink{1.16, 1.13, 1.15};
inline constexpr int kGolfballPuzzle = 12;
inline constexpr PerScreen<ScreenPoint> kGolfballGrassCentre{
    {146, 302.5}, {180.5, 302.5}, {306, 670.5}};
inline constexpr int kDeerPuzzle = 1;
// The alien has one silhouette for every screen.
inline constexpr int kSingleSilhouettePuzzle = 13;

inline constexpr std::optional<double> kAtSilhouette = std::nullopt;
inline constexpr PerScreen<double> kNoShrink{1.0, 1.0, 1.0};

// clang-format off
inline constexpr std::array<CharacterPuzzle, kPuzzleCount> kCharacterPuzzles{{
    {1, "deer", 7, 16, "music_success_tradala.mp3", "lightblue",
     {{346.5, 165.5}, {391.5, 155}, {760, 384}}, {{96, 160}, {115, 160}, {200, 384}},
     {350.0, 389.5, 700.0}, true, {0, 1, 2, 1, 0, 2, 0}, "correctpiece1.mp3",
     {1.02, 1.02, 1.05}, kNoShrink},
    {2, "crocodile", 4, 12, "success_applauds.mp3", "brown",
     {{294, 153.5}, {339.5, 154.5}, {614, 376}}, {{95, 160}, {115, 160}, {200, 384}},
     {294.0, 330.5, kAtSilhouette}, true, {0, 1, 2, 1}, "correctpiece1.mp3",
     {1.08, 1.04, 1.1}, kNoShrink},
    {3, "house", 9, 13, "success_applauds.mp3", "turqouise",
     {{245.5, 154.5}, {289.5, 154}, {526, 372}}, {{83, 160}, {103, 160}, {180, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, true, {0, 1, 1, 0, 2, 1, 0, 1, 2},
     "ItemSuccess.wav", {1.0, 1.0, 1.02}, kNoShrink},
    {4, "hen", 8, 12, "success_heavy_short.mp3", "orange",
     {{401.5, 165}, {479.5, 164.5}, {838, 392}}, {{95, 160}, {115, 160}, {200, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, false, {1, 2, 0, 1, 2, 1, 0, 2},
     "ItemSuccess.wav", {1.02, 1.02, 1.02}, kNoShrink},
    {5, "elephant", 7, 13, "success_applauds.mp3", "lightblue",
     {{321, 181.5}, {402, 177}, {677, 465}}, {{80, 160}, {108, 160}, {174, 384}},
     {314.0, 370.0, 643.0}, true, {1, 2, 0, 1, 2, 0, 1}, "correctpiece1.mp3",
     {1.26, 1.2, 1.26}, {1.12, 1.07, 1.06}},
    {6, "car", 6, 14, "success_applauds.mp3", "turqouise",
     {{241, 160}, {328.5, 160}, {540, 397}}, {{83, 160}, {100, 160}, {180, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, true, {0, 1, 2, 0, 1, 2}, "dring2.mp3",
     {1.14, 1.12, 1.1}, kNoShrink, {.bringsBackButtonForward = true}},
    {7, "monster", 5, 10, "success_heavy_short.mp3", "turqouise",
     {{302, 119}, {377, 119}, {654, 275}}, {{91, 160}, {115, 160}, {194, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, false, {2, 0, 2, 1, 0}, "ItemSuccess.wav",
     {1.16, 1.1, 1.16}, kNoShrink},
    {8, "car", 6, 7, "music_success_tradala.mp3", "pink",
     {{328, 171.5}, {405.5, 173}, {711, 430}}, {{95, 160}, {115, 160}, {200, 384}},
     {328.0, 370.0, 690.0}, true, {0, 2, 1, 1, 0, 2}, "carwash_dring.mp3",
     {1.18, 1.1, 1.23}, kNoShrink},
    {9, "dog", 5, 12, "success_applauds.mp3", "lightred",
     {{296.5, 154}, {366.5, 153}, {619, 367}}, {{95, 160}, {115, 160}, {200, 384}},
     {307.5, 366.5, 630.0}, true, {2, 1, 2, 0, 1}, "carwash_dring.mp3",
     {1.22, 1.15, 1.2}, kNoShrink},
    {10, "cavemonster", 6, 13, "success_heavy_short.mp3", "lightblue",
     {{338.5, 172}, {405.5, 173}, {757, 437}}, {{95, 160}, {115, 160}, {200, 384}},
     {338.5, 360.5, 715.0}, true, {1, 2, 0, 1, 2, 0}, "ItemSuccess.wav",
     {1.07, 1.05, 1.07}, kNoShrink},
    {11, "knockmonster", 4, 15, "music_success_tradala.mp3", "red",
     {{327, 161}, {399, 157}, {671, 437}}, {{95, 160}, {115, 160}, {200, 384}},
     {327.0, 353.0, kAtSilhouette}, true, {1, 2, 0, 1}, "dring2.mp3",
     {1.09, 1.07, 1.09}, kNoShrink},
    {12, "golfball", 4, 13, "", "green",
     {{352, 199.5}, {446.5, 208}, {750, 500.5}}, {{150, 150}, {185, 145}, {290, 344}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, false, {1, 0, 1, 2}, "correctpiece1.mp3",
     {1.02, 1.02, 1.02}, kNoShrink},
    {13, "zorbi", 6, 15, "success_heavy_short.mp3", "turqouise",
     {{259, 165}, {327, 156.5}, {555, 393}}, {{91, 150}, {115, 150}, {185, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, false, {0, 1, 2, 0, 1, 1},
     "ItemSuccess.wav", {1.26, 1.2, 1.26}, {1.07, 1.0, 1.0}},
    {14, "icecream", 5, 15, "music_success_tradala.mp3", "lightblue",
     {{338, 160.5}, {386.5, 160.5}, {692.5, 382}}, {{95, 160}, {115, 160}, {200, 384}},
     {kAtSilhouette, kAtSilhouette, kAtSilhouette}, true, {1, 0, 2, 1, 2}, "ItemSuccess.wav",
     {1.1, 1.05, 1.06}, kNoShrink},
    {15, "cake", 8, 15, "success_applauds.mp3", "turqouise",
     {{348.5, 169.5}, {418.5, 159.5}, {730.5, 428}}, {{95, 160}, {115, 160}, {200, 384}},
     {330.5, 380.5, 718.5}, true, {0, 1, 2, 0, 1, 2, 0, 1}, "ItemSuccess.wav",
     {1.32, 1.25, 1.32}, {1.06, 1.0, 1.0}},
}};
// clang-format on

// The puzzle of that number (1 to 15); throws std::out_of_range for any other.
const CharacterPuzzle& characterPuzzle(int number);

// Start-size divisor of one loose piece (piece numbers from 1).
double pieceShrink(const CharacterPuzzle& puzzle, int piece, Screen screen);

// File names, all starting with the puzzle number.
std::string fullColourImage(const CharacterPuzzle& puzzle);             // "2_puzzle%d_%@_1.png"
std::string silhouetteImage(const CharacterPuzzle& puzzle, bool thin);  // "_0" / "_0_3"
std::string pieceImage(const CharacterPuzzle& puzzle, int piece);       // "2_puzzle%d_%@%d.png"
std::string backgroundImage(const CharacterPuzzle& puzzle);  // "2_puzzle%d_background.png"
std::string menuIconImage(int number);                       // "2_menuicon_puzzle%d.png"

}  // namespace jigsy::character
