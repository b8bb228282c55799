/*
 * Plays a board's sounds through one remembered player, which is the only one stop can reach.
 */
#include "game/board/RequestPlayer.h"

#include "game/resources/SharedResources.h"
#include "platform/store/Folders.h"

namespace jigsy::board {

void RequestPlayer::warmUp() {
    player_ = platform::AudioPlayer::create(platform::Folders::pathForResource(res::kButtonClick));
    if (!player_) return;
    // The click runs silently; play makes a new player with its own volume, so the zero does not
    // carry over.
    player_->setVolume(0);
    player_->play();
}

void RequestPlayer::play(const std::string& name, const Request& request) {
    // Comes before the name check, so an empty name with cutOffFirst just silences the current
    // sound.
    if (request.cutOffFirst) stop();
    if (name.empty()) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
    if (!player) return;
    player_ = std::move(player);
    player_->setNumberOfLoops(0);
    player_->setVolume(request.volume);
    if (request.delegate) player_->setDelegate(request.delegate);
    player_->play();
}

void RequestPlayer::stop() {
    if (player_ && player_->isPlaying()) player_->stop();
}

}  // namespace jigsy::board
