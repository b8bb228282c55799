/*
 * Plays a sound once on a new player for each call, so sounds can overlap.
 */
#include "game/board/OneShotPlayer.h"

#include "game/shell/Utils.h"
#include "platform/media/AudioPlayer.h"
#include "platform/store/Folders.h"

namespace jigsy::board {

void OneShotPlayer::play(const std::string& name, float volume) {
    if (name.empty()) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
    if (!player) return;
    // The local handle ends with this function, so Utils keeps the player until the sound is over.
    Utils::sharedInstance()->holdUntilFinished(player);
    player->setNumberOfLoops(0);
    player->setVolume(volume);
    player->play();
}

}  // namespace jigsy::board
