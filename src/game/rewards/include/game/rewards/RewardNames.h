#pragma once

#include <string>
#include <vector>

// File names of every picture and sound the rewards ask the resource folder for. The
// reward code and the resource manifest both take their names from here.
namespace jigsy::rewards {

// --- Balloons and bubbles ---
// A balloon with a figure: picture set 1 to 6, picture 0 to 6 ("reward_balloon%d_0%d.png").
std::string figureBalloonPicture(int set, int picture);
// The plain balloons' seven colour words, in the order of their kinds.
const std::vector<std::string>& balloonColours();
// A plain balloon: 00 and 01 sway, 02 is the still one ("balloon_%@_0%d.png").
std::string plainBalloonPicture(const std::string& colour, int picture);
inline constexpr const char* kPlainBubble = "bubble3.png";
// The twelve bubbles with a figure inside, n = 0 to 11: whole ("reward_bubbles1_0%d.png")
// and popped ("reward_bubbles1_%d.png").
inline constexpr int kFigureBubbles = 12;
std::string figureBubblePicture(int n);
std::string figureBubblePoppedPicture(int n);
// Burst pictures: burst type 0 to 2 uses the set 2, 1 or 4 ("bubble_burst_%d_%d.png").
inline constexpr int kBurstTypes = 3;
inline constexpr int kBurstPictures = 3;
std::string burstPicture(int burstType, int picture);

// --- Fireworks: colour 0 to 3, picture 0 to 11 ("reward_fireworks%d_%d.png", colour + 1) ---
inline constexpr int kFireworkColours = 4;
inline constexpr int kFireworkPictures = 12;
std::string fireworkPicture(int colour, int picture);

// --- Monsters and stars ---
// The jumping monster, 0 to 6 ("reward_monster1_0%d.png").
inline constexpr int kJumpingMonsterPictures = 7;
std::string jumpingMonsterPicture(int picture);
// The clapping monster, 1 to 9 ("reward_monster3_%d.png").
inline constexpr int kClappingMonsterPictures = 9;
std::string clappingMonsterPicture(int picture);
// The blinking stars, 0 to 7 ("stars_blink_large%d.png").
inline constexpr int kLargeBlinkPictures = 8;
std::string largeBlinkPicture(int picture);
inline constexpr const char* kStarCircle = "star_circle_background.png";

// --- Sounds ---
inline constexpr const char* kJippie = "reward_jippie.mp3";
inline constexpr const char* kBubblePop = "bubble_pop_3.mp3";
inline constexpr const char* kBubbleSpin1 = "bubble_spin_1.mp3";
inline constexpr const char* kBubbleSpin2 = "bubble_spin_2.mp3";
// Voices of the figures that fall from popped balloons.
inline constexpr const char* kChipmunkLaughing = "rewardfall_chipmunk_laughing_at_2.mp3";
inline constexpr const char* kSuccessLaughter = "rewardfall_success_laughter.mp3";
inline constexpr const char* kHappyHero = "rewardfall_happy_hero_0.mp3";
inline constexpr const char* kHappyHero3 = "rewardfall_happy_hero_3_real.mp3";
inline constexpr const char* kFallingFearMoan = "rewardfall_falling_fear_moan_real.mp3";
inline constexpr const char* kFearMaleVoices = "rewardfall_fear_male_voices_1.mp3";
inline constexpr const char* kJokeFunnyLaughter = "rewardfall_joke_funny_laughter_real.mp3";

// Everything above, for the resource manifest.
std::vector<std::string> rewardPictures();
std::vector<std::string> rewardSounds();

}  // namespace jigsy::rewards
