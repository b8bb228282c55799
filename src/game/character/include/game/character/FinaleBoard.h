#pragma once

#include <memory>
#include <string>

#include "game/sprites/SpriteImageView.h"
#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace jigsy::character {

// The views of the board a finale plays on.
struct FinaleStage {
    std::shared_ptr<platform::View> view;
    std::shared_ptr<SpriteImageView> sprite;  // the character
    std::shared_ptr<platform::ImageView> background;
    std::shared_ptr<platform::View> smallBackButton;
    std::shared_ptr<platform::Button> bigBackButton;
    // Where the character rests beside the big back button; only x is used.
    platform::Point restingPoint;
};

// What a finale needs of its board: the views, the board's two ways of playing a sound,
// and the lifetime its delayed steps are tied to (the board cancels them when it is left).
class FinaleBoard {
public:
    virtual ~FinaleBoard() = default;
    virtual FinaleStage finaleStage() = 0;
    // On the board's current player, ending the sound playing there.
    virtual void playSound(const std::string& name, float volume) = 0;
    // On a player of its own that overlaps every other sound and plays to its end.
    virtual void playSoundUsingNewAudioPlayer(const std::string& name, float volume) = 0;
    virtual void stopCurrentSound() = 0;
    virtual void fadeOutBigBackButton() = 0;
    // Told of taps, frames and ends by the character (and the clean car).
    virtual std::weak_ptr<SpriteImageViewDelegate> finaleSpriteDelegate() = 0;
    virtual platform::RunLoop::Target finaleTarget() const = 0;
};

// Delayed finale steps, tied to the board's lifetime. Once frozen (the board is being left)
// no step runs any more.
class FinaleClock {
public:
    explicit FinaleClock(platform::RunLoop::Target target) : target_(std::move(target)) {}

    void after(double seconds, std::function<void()> step);
    void freeze() { frozen_ = true; }
    bool isFrozen() const { return frozen_; }
    const platform::RunLoop::Target& target() const { return target_; }

private:
    platform::RunLoop::Target target_;
    bool frozen_ = false;
};

}  // namespace jigsy::character
