#pragma once

#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace jigsy {

inline constexpr int kCharacterPuzzleType = 1;
inline constexpr int kScenePuzzleType = 2;

// The icon row of the selection screen: which puzzle sits at each position and where its
// icon goes, per puzzle type and device class.
class SelectionRows {
public:
    SelectionRows() = delete;

    // Puzzle numbers from position 0 at the left.
    static const std::vector<int>& puzzleNumbers(int puzzleType, bool isIpad);
    // "2_menuicon_puzzle7.png" (character) or "1_menuicon_puzzle19.png" (scene).
    static std::string iconImage(int puzzleType, int puzzleNumber);
    // Left edge of the icon at `position`.
    static float iconX(int puzzleType, bool isIpad, int position);
    // Top edge of an icon of `iconHeight` on a screen view whose centre has `centerY`.
    static float iconY(bool isIpad, float centerY, float iconHeight);
    // The icon picture's pixels to points.
    static float iconScale(bool isIpad) { return isIpad ? 1.0f : 0.5f; }
    static platform::Size contentSize(int puzzleType, bool isIpad);
    static platform::Rect scrollFrame(bool isIpad, int screenWidth);
};

}  // namespace jigsy
