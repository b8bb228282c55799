#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Geometry.h"

namespace jigsy::character {

// The rules of the character board that need no screen: hit test, snap window, which piece
// a touch picks up, when the puzzle is complete and how loud a placing sound is.
class CharacterBoardRules {
public:
    CharacterBoardRules() = delete;

    // `point` lies in `rect` grown by `margin` on every side, by the platform's containment
    // rule (left and top edges inside, right and bottom edges outside).
    static bool isPointInsideRectWithMargin(const platform::Rect& rect, platform::Point point,
                                            int margin);
    static platform::Point calculateCenter(const platform::Rect& rect);
    // The piece's centre lies in the square window of +-`placeMargin` points (both bounds
    // inclusive) around the centre of its place.
    static bool isInSnapWindow(platform::Point pieceCenter, const platform::Rect& correctPosition,
                               int placeMargin);

    // The piece a touch at `location` picks up: the first, in piece-number order, whose frame
    // grown by `pickupMargin` contains the location and that is not placed yet. Drawing
    // order does not matter, so of two overlapping loose pieces the lower-numbered one wins.
    struct PieceState {
        platform::Rect frame;
        bool placed = false;
    };
    static std::optional<std::size_t> pieceToPickUp(const std::vector<PieceState>& pieces,
                                                    platform::Point location, int pickupMargin);

    static bool isComplete(std::size_t pieceCount, std::size_t placedCount) {
        return pieceCount == placedCount;
    }

    // Volume of a piece's placing sound, by its file name.
    static float placingVolume(std::string_view sound);
    // Volume of the success sound after the first finale.
    static float successVolume(std::string_view sound);
};

}  // namespace jigsy::character
