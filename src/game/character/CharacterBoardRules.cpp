#include "game/character/CharacterBoardRules.h"

namespace jigsy::character {

bool CharacterBoardRules::isPointInsideRectWithMargin(const platform::Rect& rect,
                                                      platform::Point point, int margin) {
    const float m = static_cast<float>(margin);
    return platform::Rect(rect.minX() - m, rect.minY() - m, rect.size.width + 2 * m,
                          rect.size.height + 2 * m)
        .contains(point);
}

platform::Point CharacterBoardRules::calculateCenter(const platform::Rect& rect) {
    return {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f};
}

bool CharacterBoardRules::isInSnapWindow(platform::Point pieceCenter,
                                         const platform::Rect& correctPosition, int placeMargin) {
    const platform::Point target = calculateCenter(correctPosition);
    const float m = static_cast<float>(placeMargin);
    return target.x - m <= pieceCenter.x && pieceCenter.x <= target.x + m &&
           target.y - m <= pieceCenter.y && pieceCenter.y <= target.y + m;
}

std::optional<std::size_t> CharacterBoardRules::pieceToPickUp(const std::vector<PieceState>& pieces,
                                                              platform::Point location,
                                                              int pickupMargin) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].placed) continue;
        if (isPointInsideRectWithMargin(pieces[i].frame, location, pickupMargin)) return i;
    }
    return std::nullopt;
}

float CharacterBoardRules::placingVolume(std::string_view sound) {
    if (sound == "correctpiece1.mp3") return 0.53f;
    if (sound == "carwash_dring.mp3") return 0.6f;
    if (sound == "dring2.mp3") return 0.7f;
    return 1.0f;
}

float CharacterBoardRules::successVolume(std::string_view sound) {
    return sound == "music_success_tradala.mp3" ? 0.68f : 1.0f;
}

}  // namespace jigsy::character
