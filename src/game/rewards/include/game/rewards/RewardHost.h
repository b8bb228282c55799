#pragma once

#include <string>

#include "game/sprites/SoundInfo.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"

namespace jigsy {

// What the scene board lends the reward that follows it: its view to show the reward in,
// its players and audio thread, and the two hand-backs at the end.
class RewardHost {
public:
    virtual ~RewardHost() = default;

    // The board's view; reward views go on top of the scene and its pieces.
    virtual platform::View& rewardView() = 0;
    // The target of the reward's delayed calls and timer: they end with the board, and
    // leaving the board cancels them with its own.
    virtual platform::RunLoop::Target rewardTarget() const = 0;

    // The request player: a new request cuts off whatever it was playing.
    virtual void playRequestedSound(const std::string& name, float volume) = 0;
    // A one-shot player on the calling (main) thread.
    virtual void playOneShotSound(const std::string& name, float volume) = 0;
    // A one-shot player started on the board's audio thread.
    virtual void playSoundOnThread(const std::string& name) = 0;
    virtual void playSoundOnThread(const SoundInfo& info) = 0;

    // The reward is over: the board fades it out and shows its big back button.
    virtual void removeCompletedAnimation() = 0;
    // Taps on placed pieces may play their sounds again.
    virtual void enablePiecesSounds() = 0;
};

}  // namespace jigsy
