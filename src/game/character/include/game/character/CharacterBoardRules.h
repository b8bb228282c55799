#pragma once

#include <cstddef>
#include <string_view>

namespace jigsy::character {

// The rules of the character board that need no screen, beyond what both boards share
// (game/board): when the puzzle is complete and how loud its sounds are.
class CharacterBoardRules {
public:
    CharacterBoardRules() = delete;

    static bool isComplete(std::size_t pieceCount, std::size_t placedCount) {
        return pieceCount == placedCount;
    }

    // Volume of a piece's placing sound, by its file name.
    static float placingVolume(std::string_view sound);
    // Volume of the success sound after the first finale.
    static float successVolume(std::string_view sound);
};

}  // namespace jigsy::character
