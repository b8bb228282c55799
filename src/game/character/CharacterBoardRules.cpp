/*
 * Gives the volume at which a character board plays a sound, chosen by exact file name; a name not
 * listed plays at 1.
 */
#include "game/character/CharacterBoardRules.h"

namespace jigsy::character {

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
