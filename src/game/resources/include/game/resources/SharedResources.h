#pragma once

#include <string>
#include <vector>

namespace jigsy {

// File names of the pictures and sounds that several screens share. Screens take their
// names from here and the resource manifest lists them from here, so a name is written once.
namespace res {

// Device backgrounds come in three files: "<prefix>_<name>".
inline const std::vector<std::string>& devicePrefixes() {
    static const std::vector<std::string> prefixes{"iphone", "iphone5", "ipad"};
    return prefixes;
}

// Splash screen.
inline constexpr const char* kStartBackground = "start_background.png";  // per device prefix
inline constexpr int kStartAnimationFrames = 10;  // "start_animation_%d.png", 0 to 9
std::string startAnimationFrame(int index);
inline constexpr const char* kStartText = "start_text.png";
inline constexpr const char* kPlayIconWood1 = "playicon_1_398x398_wood.png";
inline constexpr const char* kPlayIconWood2 = "playicon_2_398x398_wood.png";
inline constexpr const char* kPlayIconBackground = "playicon_0_256x256.png";

// Category screen.
inline constexpr const char* kIpadStartBackground = "ipad_start_background.png";
inline constexpr const char* kPlaceButton = "menubutton_1_lightblue.png";
inline constexpr const char* kPiecesButton = "menubutton_2_lightblue.png";

// Selection screen backgrounds, per device prefix: "menu_background_1.png" (scenes),
// "menu_background_2.png" (characters).
std::string menuBackground(int puzzleType);

// Back buttons of the puzzle screens: the plate and one small and one big face per colour.
inline constexpr const char* kBackButtonBackground = "back_button_background.png";
struct BackButtonFace {
    const char* colour;
    const char* smallFace;
    const char* bigFace;
};
const std::vector<BackButtonFace>& backButtonFaces();
const BackButtonFace* backButtonFace(const std::string& colour);

// Stars of the correct-piece burst: "star%d.png", 1 to 12.
inline constexpr int kStarColours = 12;
std::string starImage(int number);

inline constexpr const char* kRewardShade = "reward_background_black.png";

// Parental gate.
std::string kidlockNumber(int value);  // "kidlock_white_%d.png", 1 to 12
inline constexpr int kKidlockLargestFactor = 12;
inline constexpr const char* kKidlockWrong = "kidlock_X.png";

// Cross-promotion.
inline constexpr const char* kPopupBackground = "popup_new_background_897x577.png";
inline constexpr const char* kIpadPopupBackground = "ipad_popup_new_background_972x716.png";
inline constexpr const char* kIphoneMoreAppsBackground =
    "iphone_popup_moreapps_background_960x640.png";
inline constexpr const char* kIphoneMoreAppsClose = "iphone_popup_moreapps_button_close_60x60.png";
std::string popupListTitle(const std::string& languageCode);          // "popupListTitle_%@.png"
std::string rateUsImage(const std::string& languageCode, int state);  // "rate_us_%@_%d.png"
std::string appIcon(int appId);                                       // "appIconId%d.png"
std::string appIconInPopup(int appId,
                           const std::string& languageCode);  // "appIconInPopupId%d_%@.png"
// The promoted apps whose icons ship with the game.
const std::vector<int>& shippedPromotedApps();

// The three-letter language codes that name localised pictures and catalogue archives.
const std::vector<std::string>& languageCodes();

// Interface sounds.
inline constexpr const char* kButtonClick = "buttonclick.wav";
inline constexpr const char* kBounceCharacter = "bounce4.mp3";
inline constexpr const char* kBounceScene = "bounce1.mp3";
inline constexpr const char* kItemSuccess = "ItemSuccess.wav";
inline constexpr const char* kCorrectPiece = "correctpiece1.mp3";
inline constexpr const char* kDring = "dring2.mp3";
inline constexpr const char* kCarwashDring = "carwash_dring.mp3";

// Music and jingles.
inline constexpr const char* kIntroMusic = "startSong.mp3";
inline constexpr const char* kMenuMusic = "BrightmeadsBackgroundMusic1.mp3";
inline constexpr const char* kSplashJingle1 = "puzzle5_success.mp3";
inline constexpr const char* kSplashJingle2 = "puzzle11_yoho.mp3";
const std::vector<std::string>& rewardMusic();

// A name that no file carries: loading it yields no picture on purpose.
inline constexpr const char* kNoImage = "noimage";

}  // namespace res
}  // namespace jigsy
