#pragma once

#include <memory>
#include <vector>

#include "game/character/CharacterCatalogue.h"
#include "game/character/CharacterFinaleTable.h"
#include "game/character/FinaleBoard.h"
#include "game/character/FinaleProps.h"
#include "game/character/GolfballFlight.h"
#include "platform/media/Image.h"

namespace jigsy::character {

// Plays one character's finale from its table entry: the glide to the middle, the frames
// with their script of sounds and interval changes, the props, the end animation with the
// big back button, and the replay on a tap.
class CharacterFinalePlayer {
public:
    CharacterFinalePlayer(FinaleBoard& board, const CharacterPuzzle& puzzle, Screen screen,
                          float deviceScaleFactor);

    // --- Set-up, while the board is built ---
    // The character becomes a play-once sprite, still, tag 1.
    void initAnimationSprite();
    // Its frame list and the props its finale uses.
    void initFinale();

    // --- The finale ---
    // Adds the props shown from the start, then glides and starts.
    void showAnimation();
    void moveAnimationObjectAndStartAnimation();
    void moveAnimationObjectToCenter(double duration);
    void startAnimation();
    // The frame script, just before the character's next frame.
    void willUpdateSprite(int imageTag);
    void animationFinished(int imageTag);
    // The end animation: success sound (first time), big back button in, slide to rest.
    void doOnAnimationFinished();
    void mainPuzzleImageDidFinishMoving();
    // A tap on the finished character: the finale again.
    void getImageTag(int imageTag);

    // --- Ticks ---
    void doGolfballOnTimer();
    // The shine and the crack play their own frames once shown.
    void doPropsOnTimer();

    void fadeInWashedCar(double duration);
    void cleanUpKnockMonsterAnimation();

    // The board is being left: nothing more of the finale starts.
    void freeze() { clock_.freeze(); }

    bool hasAnimationBeenShown() const { return hasAnimationBeenShown_; }
    // Between the end animation and the next tap.
    bool isReadyForReplay() const { return readyForReplay_; }
    const FinaleProps& props() const { return props_; }
    const CharacterFinale& finale() const { return finale_; }

private:
    void initCarShineAnimation();
    void initWashAnimationImages();
    void initKnockMonsterWindowCrack();
    void initGolfballGrass();
    void initCutOutScene();
    void perform(const FinaleScriptStep& step, SpriteImageView& sprite);
    void play(const FinaleSound& sound);
    platform::Point glideTarget(const SpriteImageView& sprite) const;
    std::vector<platform::ImagePtr> loadFrames(const std::vector<int>& frames) const;
    bool darkensScene() const;

    FinaleBoard& board_;
    const CharacterPuzzle& puzzle_;
    const CharacterFinale& finale_;
    Screen screen_;
    float deviceScaleFactor_;
    FinaleClock clock_;
    FinaleProps props_;
    std::unique_ptr<GolfballFlight> golfball_;
    bool hasAnimationBeenShown_ = false;
    bool readyForReplay_ = false;
};

}  // namespace jigsy::character
