/*
 * Builds the names of shared picture and sound files, and keeps the fixed tables of those that
 * follow no numbering. The name builders only join text: they neither check a number's range nor
 * look for the file, so callers must pass values that exist. Each table is a function-local
 * static, built on the first call and handed out by const reference, so references and pointers
 * into it stay valid while the program runs.
 */
#include "game/resources/SharedResources.h"

#include <string>

namespace jigsy::res {

// Frames count from 0, so 9 gives "start_animation_9.png", the last one; 10 would still yield a
// name, but one past the frames.
std::string startAnimationFrame(int index) {
    return "start_animation_" + std::to_string(index) + ".png";
}

// Type 1 selects picture 2 and every other value falls back to picture 1, so 0 and 7 both give
// "menu_background_1.png". The device prefix is left for the caller to add.
std::string menuBackground(int puzzleType) {
    return "menu_background_" + std::to_string(puzzleType == 1 ? 2 : 1) + ".png";
}

const std::vector<BackButtonFace>& backButtonFaces() {
    // File names are spelt out because they cannot be derived from the colour: every big face ends
    // in "_2", but only some small ones do. The key "turqouise" is spelt as in its files, and
    // lookups must use that spelling.
    static const std::vector<BackButtonFace> faces{
        {"brown", "back_button_small_brown.png", "back_button_big_brown_2.png"},
        {"darkblue", "back_button_small_darkblue.png", "back_button_big_darkblue_2.png"},
        {"darkgrey", "back_button_small_darkgrey.png", "back_button_big_darkgrey_2.png"},
        {"green", "back_button_small_green.png", "back_button_big_green_2.png"},
        {"grey", "back_button_small_grey_2.png", "back_button_big_grey_2.png"},
        {"lightblue", "back_button_small_lightblue_2.png", "back_button_big_lightblue_2.png"},
        {"lightpink", "back_button_small_lightpink_2.png", "back_button_big_lightpink_2.png"},
        {"lightred", "back_button_small_lightred_2.png", "back_button_big_lightred_2.png"},
        {"orange", "back_button_small_orange.png", "back_button_big_orange_2.png"},
        {"pink", "back_button_small_pink_2.png", "back_button_big_pink_2.png"},
        {"purple", "back_button_small_purple.png", "back_button_big_purple_2.png"},
        {"red", "back_button_small_red.png", "back_button_big_red_2.png"},
        {"turqouise", "back_button_small_turqouise_2.png", "back_button_big_turqouise_2.png"},
    };
    return faces;
}

// Exact, case-sensitive search; an unknown colour gives null, so check before dereferencing.
const BackButtonFace* backButtonFace(const std::string& colour) {
    // The loop must bind by reference, since the address returned has to point into the table and
    // not at a copy that dies with the loop.
    for (auto& face : backButtonFaces())
        if (colour == face.colour) return &face;
    return nullptr;
}

std::string starImage(int number) {
    return "star" + std::to_string(number) + ".png";
}

std::string kidlockNumber(int value) {
    return "kidlock_white_" + std::to_string(value) + ".png";
}

std::string popupListTitle(const std::string& languageCode) {
    return "popupListTitle_" + languageCode + ".png";
}

std::string rateUsImage(const std::string& languageCode, int state) {
    return "rate_us_" + languageCode + "_" + std::to_string(state) + ".png";
}

std::string appIcon(int appId) {
    return "appIconId" + std::to_string(appId) + ".png";
}

// The app id comes before the language: 5 and "eng" give "appIconInPopupId5_eng.png".
std::string appIconInPopup(int appId, const std::string& languageCode) {
    return "appIconInPopupId" + std::to_string(appId) + "_" + languageCode + ".png";
}

const std::vector<int>& shippedPromotedApps() {
    // Every app of the default rotation and popup lists.
    static const std::vector<int> apps{5, 6, 9, 12, 13};
    return apps;
}

const std::vector<std::string>& languageCodes() {
    static const std::vector<std::string> codes{"dan", "nor", "fin", "sve", "ita", "tys", "fra",
                                                "hol", "rys", "jap", "por", "tur", "eng", "spa"};
    return codes;
}

const std::vector<std::string>& rewardMusic() {
    static const std::vector<std::string> music{
        "music_success_tradala.mp3", "success_applauds.mp3",
        "success_heavy_short.mp3",   "success_heavy_long.mp3",
        "music_success_newsong.mp3", "lyllaby.mp3",
        "startSong_short.mp3",       "startSong_shorter.mp3",
        "startSong_ultrashort.mp3",  "success_fanfar_fireworks_real1.mp3",
        "reward_jippie.mp3"};
    return music;
}

}  // namespace jigsy::res
