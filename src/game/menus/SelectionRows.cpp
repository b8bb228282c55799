/*
 * Holds the order, picture names and layout numbers of the puzzle rows, as pure functions of
 * puzzle type, device and position. The selection screen asks for the row, then places each puzzle
 * by its position in it. Puzzle number and position are separate things: the number names the
 * picture, the position sets the place.
 */
#include "game/menus/SelectionRows.h"

namespace jigsy {

namespace {

// The order on screen from left to right. A number may appear only once in a row, since the
// selection screen maps each number back to one position.
const std::vector<int> kCharacterRow{2, 7, 11, 9, 10, 6, 8, 4, 5, 14, 13, 12, 1, 3, 15};
const std::vector<int> kPhoneSceneRow{11, 10, 12, 6,  19, 8,  5, 7, 9, 18,
                                      3,  17, 1,  14, 15, 16, 2, 4, 13};
// The same 19 scenes as on the phone in another order: scene 2 is at position 3 here and at
// position 16 there.
const std::vector<int> kIpadSceneRow{11, 10, 12, 2,  19, 8,  6, 5, 7, 9,
                                     18, 3,  17, 14, 15, 16, 1, 4, 13};

constexpr float kPhoneFirstX = 85, kPhoneStep = 340;
constexpr float kIpadFirstX = 125, kIpadCharacterStep = 667, kIpadSceneStep = 657;
constexpr float kPhoneIconRaise = 100;
constexpr float kPhoneRowHeight = 320;

}  // namespace

const std::vector<int>& SelectionRows::puzzleNumbers(int puzzleType, bool isIpad) {
    if (puzzleType == kCharacterPuzzleType) return kCharacterRow;
    return isIpad ? kIpadSceneRow : kPhoneSceneRow;
}

std::string SelectionRows::iconImage(int puzzleType, int puzzleNumber) {
    // Character puzzle 7 gives "2_menuicon_puzzle7.png"; a scene with that number starts with "1".
    const char* prefix = puzzleType == kCharacterPuzzleType ? "2" : "1";
    return std::string(prefix) + "_menuicon_puzzle" + std::to_string(puzzleNumber) + ".png";
}

// Left edge of the icon, counted from position 0. Position 2 is at 85 + 2 * 340 = 765 on the
// phone, and at 125 + 2 * 667 = 1459 for iPad characters.
float SelectionRows::iconX(int puzzleType, bool isIpad, int position) {
    if (!isIpad) return kPhoneFirstX + kPhoneStep * static_cast<float>(position);
    const float step = puzzleType == kCharacterPuzzleType ? kIpadCharacterStep : kIpadSceneStep;
    return kIpadFirstX + step * static_cast<float>(position);
}

float SelectionRows::iconY(bool isIpad, float centerY, float iconHeight) {
    // The result is the top edge. The iPad centres the icon, so a centre of 384 and a height of
    // 400 give 184; the phone ignores the height, so a centre of 160 gives 60.
    return isIpad ? centerY - iconHeight / 2 : centerY - kPhoneIconRaise;
}

// These widths are fixed and fit the present row lengths: the last phone character starts at 85 +
// 14 * 340 = 4845 of 5195. A longer row needs a larger width here, or its end cannot be scrolled
// into view.
platform::Size SelectionRows::contentSize(int puzzleType, bool isIpad) {
    const bool characters = puzzleType == kCharacterPuzzleType;
    if (isIpad) return characters ? platform::Size{10240, 768} : platform::Size{12673, 768};
    return characters ? platform::Size{5195, 320} : platform::Size{6570, 320};
}

platform::Rect SelectionRows::scrollFrame(bool isIpad, int screenWidth) {
    if (isIpad) return {0, 0, 1024, 768};
    return {0, 0, static_cast<float>(screenWidth), kPhoneRowHeight};
}

}  // namespace jigsy
