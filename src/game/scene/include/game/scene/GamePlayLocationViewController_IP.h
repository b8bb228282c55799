#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardExit.h"
#include "game/board/DeviceValues.h"
#include "game/board/GamePlayLocationViewControllerDelegate.h"
#include "game/board/PieceDrag.h"
#include "game/board/RequestPlayer.h"
#include "game/rewards/RewardHost.h"
#include "game/rewards/SceneReward.h"
#include "game/scene/SceneCatalogue.h"
#include "game/sprites/PuzzleHole.h"
#include "game/sprites/PuzzlePiece.h"
#include "game/sprites/SoundInfo.h"
#include "game/sprites/SpriteImageView.h"
#include "game/sprites/UIBackButton.h"
#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkerThread.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

// The scene puzzle board on a phone: a background scene with holes, one loose piece per
// hole at the left. A piece dragged near its hole snaps in, shows its placed picture and
// plays its own sound; a piece let go elsewhere flies back. When the last piece's sound
// has ended the board hands over to the scene's reward. One-shot sounds start on the
// board's own audio thread, so opening a sound file never holds up a drag. The iPad
// subclass changes only layout values: its device values and the catalogue's values for
// its screen. What both boards do alike lives in the board components (game/board) this
// controller owns.
class GamePlayLocationViewController_IP : public platform::ViewController,
                                          public platform::AudioPlayerDelegate,
                                          public SpriteImageViewDelegate,
                                          public RewardHost {
public:
    // `interfaceName`: "GamePlayLocationViewController_IP" on a 480-point phone,
    // "GamePlayLocationViewController_iphone5" on a 568-point phone.
    explicit GamePlayLocationViewController_IP(std::string interfaceName);
    // Ends the audio thread if the board was never left through a back button.
    ~GamePlayLocationViewController_IP() override;

    std::string className() const override { return "GamePlayLocationViewController_IP"; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(
        platform::InterfaceOrientation orientation) const override;

    // Builds scene `puzzle` (1 to 19); `index` is its icon's position in the selection row.
    void initWithPuzzleImage(int puzzle, int index);

    void setDelegate(std::weak_ptr<GamePlayLocationViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- Touches ---
    void touchesBegan(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;
    void touchesMoved(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;
    void touchesEnded(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;

    // The request player that played the last piece's sound has finished.
    void audioPlayerDidFinishPlaying(const std::shared_ptr<platform::AudioPlayer>& player,
                                     bool successfully) override;

    // --- Hand-over to and back from the reward ---
    // The reward has run: the big back button fades in, the reward's views fade out.
    void removeCompletedAnimation() override;
    // From now on a tap on a placed piece plays its sound again.
    void enablePiecesSounds() override;

    // Leaves the board (either back button).
    void backButtonAction();

    // --- Sounds ---
    // The request player: a new request always cuts off the previous sound.
    void playRequestedSound(const std::string& name, float volume = 1.0f) override;
    // A one-shot player that overlaps every other sound; safe on any thread.
    static void playSoundUsingNewAudioPlayer(const std::string& name, float volume = 1.0f);
    // Starts a one-shot sound on the audio thread.
    void playSoundOnThread(const std::string& name) override;
    // Plays a sound with its volume as a one-shot sound (what the audio thread runs).
    static void playSoundWithInfo(const SoundInfo& info);
    // Starts a one-shot sound with a volume on the audio thread.
    void playSoundOnThread(const SoundInfo& info) override;

    // --- What the reward borrows from the board ---
    platform::View& rewardView() override { return *view(); }
    platform::RunLoop::Target rewardTarget() const override { return lifetimeTarget(); }
    void playOneShotSound(const std::string& name, float volume) override {
        playSoundUsingNewAudioPlayer(name, volume);
    }
    // The reward that follows this scene, with its sprites and clock.
    const std::shared_ptr<SceneReward>& reward() const { return reward_; }

    // Hit test with margin and the snap test of the held piece.
    static bool isPointInsideRectWithMargin(const platform::Rect& rect, platform::Point point,
                                            int margin);
    bool checkForImageFrame() const;

    // --- Read access for the opener, the reward and tests ---
    int puzzleNumber() const { return puzzleNumber_; }
    int puzzleIndex() const { return puzzleIndex_; }
    int nrOfPieces() const { return nrOfPieces_; }
    float deviceScaleFactor() const { return deviceScaleFactor_; }
    int placeMargin() const { return placeMargin_; }
    int pickupMargin() const { return pickupMargin_; }
    bool isImageHold() const { return drag_.isImageHold() != 0; }
    bool isLoading() const { return loading_; }
    bool inRewardAnimation() const { return inRewardAnimation_; }
    bool shouldUseSoundDelegate() const { return shouldUseSoundDelegate_; }
    bool enablePiecesSound() const { return enablePiecesSound_; }
    int typeOfReward() const { return typeOfReward_; }
    int typeOfRewardShade() const { return typeOfRewardShade_; }
    int balloonOrBubbleTag() const { return balloonOrBubbleTag_; }
    platform::Rect lastRectPosition() const { return drag_.lastRectPosition(); }
    const std::shared_ptr<platform::ImageView>& mainPuzzleImage() const { return mainPuzzleImage_; }
    const std::shared_ptr<UIBackButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Button>& bigBackbutton() const { return bigBackbutton_; }
    const std::vector<PuzzlePiecePtr>& puzzlePieces() const { return puzzlePieces_; }
    const std::vector<PuzzleHolePtr>& puzzleHoles() const { return puzzleHoles_; }
    const std::vector<PuzzlePiecePtr>& completedImagesArray() const {
        return completedImagesArray_;
    }
    PuzzlePiece* touchedImage() const { return drag_.touchedImage(); }
    const std::shared_ptr<platform::AudioPlayer>& theAudioPlayer() const { return sound_.player(); }
    // True while the audio thread runs its loop.
    bool isAudioThreadRunning() const { return audioThread_.isRunning(); }
    // Waits for the audio thread to end (after the back action has asked it to).
    void joinAudioThread();

protected:
    // The screen whose layout values apply: a phone's in this class.
    virtual scene::Screen screen() const;
    const scene::Scene* scene() const { return scene::findScene(puzzleNumber_); }
    // Called at view load once the phone's device values are set, before the opener is
    // told: the iPad board sets its own here.
    virtual void didSetDeviceValues() {}
    void setDeviceValues(const board::DeviceValues& values);

    // --- Building the scene, in the order initWithPuzzleImage runs them ---
    void setPlaceAndPickupMarginFromNrOfPieces();
    // The reward that follows this scene, from its icon's position in the row.
    int typeOfRewardFromIndex() const;
    void placeRandomImages();
    void initPiece(PuzzlePiece& piece, int pieceId, PuzzleHole& hole);
    // Sizes and places a piece and its hole from the catalogue's values for `screen`.
    void setPieceGeometry(PuzzlePiece& piece, int pieceId, PuzzleHole& hole,
                          scene::Screen screen) const;
    void initSound();
    // The reward prepares its sprites here, before the child plays.
    virtual void initSelectedReward() { reward_->initSelectedReward(typeOfReward_); }

    // --- Back buttons ---
    void initBackbutton(platform::ImagePtr face);
    void initBigBackbuttonWithName(const std::string& name, platform::Point center);
    void startMenuMusic();

    // --- Placing and completion ---
    void placeImageAtCorrectPosition(int index);
    void completeImagePuzzle();
    // The reward begins here once the last piece's sound has ended.
    virtual void startSelectedReward() { reward_->startSelectedReward(); }
    // Balloon and bubble rewards (kinds 0 to 6) enable the pieces' sounds themselves.
    static constexpr int kLastBalloonOrBubbleReward = 6;
    bool isBalloonOrBubbleReward() const {
        return typeOfReward_ >= 0 && typeOfReward_ <= kLastBalloonOrBubbleReward;
    }

    // Layout values set at view load (and by the iPad subclass).
    board::DeviceValues deviceValues_;
    float deviceScaleFactor_ = 2.0f;
    int placeMargin_ = 30;
    int pickupMargin_ = 17;

    std::shared_ptr<platform::ImageView> mainPuzzleImage_;
    std::shared_ptr<platform::View> menuView_;
    std::shared_ptr<UIBackButton> backButton_;
    std::vector<PuzzlePiecePtr> puzzlePieces_;
    std::vector<PuzzleHolePtr> puzzleHoles_;
    std::vector<PuzzlePiecePtr> completedImagesArray_;
    int puzzleNumber_ = 0;
    board::PieceDrag drag_;
    board::RequestPlayer sound_;
    int nrOfPieces_ = 0;
    bool inRewardAnimation_ = false;
    bool shouldUseSoundDelegate_ = false;
    int typeOfReward_ = 0;
    int typeOfRewardShade_ = 0;
    std::shared_ptr<platform::Timer> threadTimer_;  // lives on the audio thread
    platform::WorkerThread audioThread_{"audio"};
    std::atomic<bool> shouldKeepRunning_{false};
    std::shared_ptr<platform::Button> bigBackbutton_;
    int balloonOrBubbleTag_ = 0;
    int puzzleIndex_ = 0;
    bool enablePiecesSound_ = false;
    std::weak_ptr<GamePlayLocationViewControllerDelegate> delegate_;
    bool loading_ = false;

    // The reward owns its clock (the reward timer) and every view it shows.
    std::shared_ptr<SceneReward> reward_;

private:
    // The audio thread's start, on that thread: a 2-second timer keeps its loop alive.
    void timerStart();
    void timerOnThread() {}
    // Runs `job` on the audio thread's loop (not waiting for it).
    void performOnAudioThread(std::function<void()> job);
    // Asks the audio thread to end: its timer is invalidated on that thread itself.
    void stopAudioThread();
    bool isPlaced(const PuzzlePiece& piece) const;

    board::BoardExit exit_;
};

}  // namespace jigsy
