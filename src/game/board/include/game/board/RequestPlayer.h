#pragma once

#include <memory>
#include <string>

#include "platform/media/AudioPlayer.h"

namespace jigsy::board {

// A board's current sound ("theAudioPlayer"): each request makes a new player the
// current one, which ends the sound before it.
class RequestPlayer {
public:
    struct Request {
        float volume = 1.0f;
        // Stop the current sound even when the new one cannot be played (the scene board's
        // rule); otherwise a missing file leaves the current sound playing.
        bool cutOffFirst = false;
        // Told when the new sound has played to its end; may be null.
        std::shared_ptr<platform::AudioPlayerDelegate> delegate;
    };

    // A silent click that wakes the audio output, so the first real sound starts at once.
    void warmUp();
    // Nothing is played for an empty name or a file missing from the resource folder.
    void play(const std::string& name, const Request& request);
    // Stops the current sound if it is playing.
    void stop();

    const std::shared_ptr<platform::AudioPlayer>& player() const { return player_; }

private:
    std::shared_ptr<platform::AudioPlayer> player_;
};

}  // namespace jigsy::board
