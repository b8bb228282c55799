/*
 * Holds the finales of the character puzzles as data and hands them out by puzzle number. Each row
 * gives the frames to show, the glide before them, the delays, the sounds and other script steps,
 * and what happens at the end; CharacterFinalePlayer carries them out. Script steps refer to
 * positions in the row's frame list, so inserting or removing a frame shifts the steps after it.
 * The small helpers below only shorten the rows.
 */
#include "game/character/CharacterFinaleTable.h"

#include <array>
#include <stdexcept>

namespace jigsy::character {

namespace {

using From = GlideTarget::From;
using enum FinaleProp;
// The player brings the big back button to the front as it begins to fade in. InFrontWhenReady,
// used by puzzle 3, waits until the end animation is over.
constexpr BigBackButtonOrder kInFront = BigBackButtonOrder::InFrontWhenShown;
using enum FinaleStep;

constexpr SoundPlayer kCurrent = SoundPlayer::Current;
// The player sends these sounds to playSoundUsingNewAudioPlayer and the kCurrent ones to
// playSound. With a new player for each, puzzle 6 can start two sounds together at position 1.
constexpr SoundPlayer kNew = SoundPlayer::New;
// In seconds from the start of the glide. It is longer than the player's 0.53 s glide, so the
// character has arrived before its frames start.
constexpr double kDefaultStartDelay = 0.6;

// A script step that plays a sound when the frame list reaches `position`, counted from 0. The
// delay is in seconds from that moment: in puzzle 3 the splash at position 5 is heard 0.1 s after
// its frame comes up. The step's own value stays 0, since playing a sound does not read it.
FinaleScriptStep sound(int position, std::string_view file, float volume, SoundPlayer player,
                       double delay = 0) {
    return {position, PlaySound, 0, {file, volume, player, delay}};
}

// A script step other than a sound. What `value` means depends on the step: the new interval for
// SetInterval, the amount taken off for ShortenInterval, seconds for FadeInWashedCar and the
// distance for MoveUp. The remaining steps ignore it.
FinaleScriptStep step(int position, FinaleStep what, double value = 0) {
    return {position, what, value};
}

// Offsets from the screen's middle: the same on both phones, another on the tablet.
FinaleGlide glide(ScreenPoint phone, double phoneGrowth, ScreenPoint tablet, double tabletGrowth) {
    // Puzzle 1 moves to 4 left of and 4 above the middle on both phones, but only 4 above it on
    // the tablet. Puzzles 4 and 5 treat the two phones differently and puzzle 7 starts from the
    // current centre, so they spell out their FinaleGlide.
    const GlideTarget onPhone{From::ScreenMiddle, phone};
    return {{onPhone, onPhone, {From::ScreenMiddle, tablet}},
            {phoneGrowth, phoneGrowth, tabletGrowth}};
}

// A row lists its values in this order: number, frames, glide, start delay, start sound, script,
// end delay, order of the big back button, replay, props and golfball flight. Values left off the
// end keep the defaults of CharacterFinale, so a late one can be set only by writing out those
// before it. The rows must stand in puzzle order, because characterFinale picks them by place and
// does not look at the number.
std::array<CharacterFinale, kPuzzleCount> makeTable() {
    // Repeating a frame holds the picture longer. Puzzle 1 shows frame 7 at positions 5, 6 and 7,
    // and its sound at position 7 therefore comes with the third of them. Intervals can change
    // along the way too: puzzle 9 saves its interval at position 4, runs at 23, 8, 15 and then 10,
    // and gets the saved one back at position 10.
    return {{
        {1,
         {1, 2, 3, 4, 5, 7, 7, 7, 8, 9, 8, 9, 8},
         glide({-4, -4}, 1.1, {0, -4}, 1.1),
         kDefaultStartDelay,
         FinaleSound{"gum_blow_rip.mp3", 1.0f, kCurrent, 0.2},
         {sound(4, "gum_bubble_pop.mp3", 1.0f, kNew), sound(7, "oh-no-rip2.mp3", 0.5f, kNew),
          sound(9, "deer_blink.mp3", 0.5f, kCurrent), sound(11, "deer_blink.mp3", 0.5f, kCurrent)},
         0,
         kInFront,
         FinaleReplay::FadeAndGlide},
        {2,
         {2, 3, 4, 3, 4, 1, 5, 1},
         glide({-14, -7}, 1.02, {-14, -15}, 1.07),
         kDefaultStartDelay,
         std::nullopt,
         {sound(0, "crocodile_hoho_real.mp3", 0.72f, kCurrent, 0.2),
          sound(2, "handsflap.mp3", 0.8f, kNew), sound(4, "handsflap.mp3", 0.8f, kNew),
          sound(6, "monster_blink.mp3", 1.0f, kCurrent)}},
        {3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12},
         std::nullopt,
         0,
         std::nullopt,
         {sound(1, "treeman_out.mp3", 1.0f, kCurrent),
          sound(4, "treeman_bounce.mp3", 1.0f, kCurrent),
          sound(5, "gum_bubble_splash.mp3", 1.0f, kCurrent, 0.1),
          sound(6, "treeman_happy.mp3", 1.0f, kNew, 0.3), sound(8, "handsflap.mp3", 0.4f, kCurrent),
          step(8, SaveInterval), step(8, ShortenInterval, 3),
          sound(10, "handsflap.mp3", 0.4f, kCurrent), sound(12, "handsflap.mp3", 0.4f, kCurrent),
          step(12, RestoreInterval)},
         0,
         BigBackButtonOrder::InFrontWhenReady},
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 11, 12, 11},
         FinaleGlide{{{From::Point, {247.5, 157}},
                      {From::Point, {336.5, 157}},
                      {From::ScreenMiddle, {40, 12}}},
                     {1.0, 1.0, 1.0}},
         kDefaultStartDelay,
         std::nullopt,
         {sound(1, "deer_blink.mp3", 1.0f, kCurrent), sound(3, "rooster_bounce.mp3", 0.8f, kNew),
          sound(5, "rooster_swoosh.mp3", 1.0f, kNew), sound(10, "rooster_hello.mp3", 1.0f, kNew),
          sound(12, "handsflap.mp3", 0.4f, kCurrent), sound(14, "handsflap.mp3", 0.4f, kCurrent)},
         0,
         kInFront,
         FinaleReplay::FadeInPlace,
         {CutOutScene}},
        {5,
         {2, 1, 2, 1},
         FinaleGlide{{{From::ScreenMiddle, {0, -6}},
                      {From::ScreenMiddle, {0, -6}},
                      {From::ScreenMiddle, {0, 0}}},
                     {1.11, 1.17, 1.08}},
         kDefaultStartDelay,
         std::nullopt,
         {sound(0, "handsflap.mp3", 1.0f, kCurrent), sound(2, "handsflap.mp3", 1.0f, kCurrent),
          sound(3, "elephant.mp3", 1.0f, kNew)}},
        {6,
         {1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 11, 12},
         std::nullopt,
         0,
         std::nullopt,
         {sound(1, "carwash_start.mp3", 0.8f, kNew), sound(1, "carwash_water.mp3", 0.7f, kNew),
          sound(2, "carwash_backsound_short.mp3", 0.8f, kNew),
          sound(3, "carwash_bubbles.mp3", 1.0f, kNew),
          sound(5, "carwash_bubbles_small1.mp3", 1.0f, kNew),
          sound(11, "treeman_happy.mp3", 1.0f, kNew), sound(12, "carwash_dring.mp3", 1.0f, kNew),
          step(12, ShowCarShine), step(13, FadeInWashedCar, 0.03)},
         0,
         kInFront,
         FinaleReplay::InPlace,
         {WashedCar, CarShine}},
        {7,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         FinaleGlide{{{From::CurrentCentre, {-10, -10}},
                      {From::CurrentCentre, {-10, -10}},
                      {From::CurrentCentre, {-10, -10}}},
                     {1.05, 1.05, 1.05}},
         kDefaultStartDelay,
         std::nullopt,
         {sound(1, "eat_big1.mp3", 1.0f, kCurrent), sound(4, "eat1.mp3", 1.0f, kNew),
          sound(7, "eat2.mp3", 1.0f, kNew), sound(9, "eat3.mp3", 1.0f, kNew),
          sound(14, "monster_happy.mp3", 1.0f, kNew)}},
        {8,
         {2, 1, 1, 2, 2, 2, 1, 3, 1, 3, 1, 3},
         glide({0, 0}, 1.0, {0, 0}, 1.0),
         kDefaultStartDelay,
         std::nullopt,
         {sound(0, "bus.mp3", 1.0f, kCurrent)}},
        {9,
         {2, 2, 3, 4, 5, 6, 7, 8, 7, 9, 10},
         glide({0, -14}, 1.13, {0, -22}, 1.13),
         kDefaultStartDelay,
         std::nullopt,
         {sound(0, "dog_higher.mp3", 1.0f, kCurrent), step(4, SaveInterval),
          step(4, SetInterval, 23), sound(4, "dog_jump.mp3", 1.0f, kCurrent),
          step(5, SetInterval, 8), step(6, SetInterval, 15),
          sound(6, "dog_walk.mp3", 1.0f, kCurrent), step(9, SetInterval, 10),
          sound(10, "puzzle3_ooo.mp3", 1.0f, kNew), step(10, RestoreInterval)},
         0.6},
        {10,
         {2, 3, 4, 1, 5, 1, 7, 8, 9, 8, 7, 8, 9, 8, 8, 1, 5, 1},
         glide({6, -5}, 1.11, {20, 10}, 1.13),
         kDefaultStartDelay,
         std::nullopt,
         {step(0, SaveInterval), step(0, ShortenInterval, 1),
          sound(0, "monster_blink.mp3", 1.0f, kCurrent),
          sound(1, "monster_blink.mp3", 1.0f, kCurrent),
          sound(2, "monster_blink.mp3", 1.0f, kCurrent),
          sound(4, "monster_blink1.mp3", 1.0f, kCurrent), step(5, RestoreInterval),
          sound(6, "monster_laughter2.mp3", 1.0f, kCurrent),
          sound(16, "monster_blink.mp3", 1.0f, kCurrent)}},
        {11,
         {2, 3, 4, 5, 4, 5, 4, 3, 1, 6, 1},
         glide({0, -4}, 1.02, {0, -4}, 1.02),
         0.8,
         std::nullopt,
         {sound(0, "knockmonster_oh2.mp3", 0.9f, kCurrent), step(2, SetInterval, 7),
          sound(2, "knock_glas_h2_highest.mp3", 1.0f, kCurrent), step(6, ShowWindowCrack),
          sound(6, "windowcrack.mp3", 1.0f, kCurrent), step(6, SetInterval, 13),
          sound(9, "monster_blink1.mp3", 0.6f, kCurrent)},
         0.3,
         BigBackButtonOrder::BelowCharacter,
         FinaleReplay::FadeAndGlide,
         {WindowCrack}},
        {12,
         {1, 2, 1, 1},
         std::nullopt,
         0,
         std::nullopt,
         {{1, PlaySound, 0, {"monster_blink.mp3", 1.0f, kCurrent}, 10}},
         0,
         BigBackButtonOrder::BelowCharacter,
         FinaleReplay::None,
         {GolfballGrass, CutOutScene},
         true},
        {13,
         {1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 13, 14, 16},
         glide({0, -12}, 1.08, {0, -12}, 1.08),
         0.35,
         std::nullopt,
         {step(1, MoveUp, 1), sound(2, "zorbi_pickup3.mp3", 1.0f, kNew), step(3, SaveInterval),
          step(3, SetInterval, 8), sound(3, "zorbi_shake2.mp3", 1.0f, kNew),
          step(8, RestoreInterval), sound(9, "zorbi_explosion1.mp3", 1.0f, kNew),
          sound(9, "zorbi_magic.mp3", 0.8f, kNew, 0.3), step(11, DarkenScene),
          step(12, SaveInterval), step(12, SetInterval, 20), step(13, RestoreInterval),
          sound(15, "zorbi_oops2.mp3", 1.0f, kNew), sound(19, "puzzle13_jihaa.mp3", 1.0f, kNew)},
         0,
         kInFront},
        {14,
         {2, 3, 4, 5, 5, 6, 5, 6, 5, 6, 5, 6, 5, 1},
         glide({5, 0}, 1.06, {5, 0}, 1.06),
         1.0,
         std::nullopt,
         {sound(0, "eat_big.mp3", 1.0f, kNew), sound(0, "eat1.mp3", 1.0f, kCurrent, 0.5),
          step(5, SetInterval, 11), sound(5, "icecream_laughter.mp3", 1.0f, kNew),
          step(12, SetInterval, 15)}},
        {15,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 4, 3},
         glide({7, -4}, 1.07, {24, -7}, 1.08),
         kDefaultStartDelay,
         std::nullopt,
         {sound(0, "happy_birtday_theme_real.mp3", 0.5f, kNew),
          sound(1, "cartoon_singer4_real.mp3", 1.0f, kCurrent)}},
    }};
}

}  // namespace

const CharacterFinale& characterFinale(int puzzle) {
    // Built once, on the first call, and kept until the program ends, so a caller may hold on to
    // the returned reference.
    static const std::array<CharacterFinale, kPuzzleCount> table = makeTable();
    // Checked before the subtraction below, because a puzzle number of 0 would otherwise turn into
    // a huge unsigned index.
    if (puzzle < 1 || puzzle > kPuzzleCount)
        throw std::out_of_range("no character finale " + std::to_string(puzzle));
    return table[static_cast<std::size_t>(puzzle - 1)];
}

}  // namespace jigsy::character
