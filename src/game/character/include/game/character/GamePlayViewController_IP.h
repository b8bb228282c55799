#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardExit.h"
#include "game/board/DeviceValues.h"
#include "game/board/GamePlayViewControllerDelegate.h"
#include "game/board/PieceDrag.h"
#include "game/board/RequestPlayer.h"
#include "game/character/CharacterCatalogue.h"
#include "game/character/CharacterFinalePlayer.h"
#include "game/character/CorrectPieceStarBurst.h"
#include "game/sprites/PuzzlePiece.h"
#include "game/sprites/SpriteImageView.h"
#include "game/sprites/UIBackButton.h"
#include "platform/core/Geometry.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace jigsy {

// The character puzzle board on a phone: the silhouette of one character, its pieces lying
// around it, a back button. A piece dragged near its place snaps in with a sound; a piece
// let go elsewhere flies back; the last piece turns the silhouette into the full-colour
// character, after which the big back button fades in. The iPad subclass changes only
// layout values: its device values and the catalogue's values for its screen. What both
// boards do alike lives in the board components (game/board) this controller owns.
class GamePlayViewController_IP : public platform::ViewController,
                                  public SpriteImageViewDelegate,
                                  public character::FinaleBoard {
public:
    // `interfaceName`: "GamePlayViewController_IP" on a 480-point phone,
    // "GamePlayViewController_iphone5" on a 568-point phone.
    explicit GamePlayViewController_IP(std::string interfaceName);
    ~GamePlayViewController_IP() override;

    std::string className() const override { return "GamePlayViewController_IP"; }

    void viewDidLoad() override;

    // Builds the board of puzzle `puzzle` (1 to 15); `index` is the opener's row position.
    void initWithPuzzleImage(int puzzle, int index);

    void setDelegate(std::weak_ptr<GamePlayViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- Touches (the board's drag handling) ---
    void touchesBegan(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;
    void touchesMoved(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;
    void touchesEnded(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;

    // The finale sprite reports here (tag 1): its frames, its end and taps on it.
    void willUpdateSprite(int imageTag) override;
    void animationFinished(int imageTag) override;
    void getImageTag(int imageTag) override;

    // Leaves the board (either back button).
    void backButtonAction();

    // --- Read access for the opener, the finales and tests ---
    int puzzleNumber() const { return puzzleNumber_; }
    int puzzleIndex() const { return puzzleIndex_; }
    int nrOfPieces() const { return nrOfPieces_; }
    const std::string& namePattern() const { return namePattern_; }
    float deviceScaleFactor() const { return deviceScaleFactor_; }
    int placeMargin() const { return placeMargin_; }
    int pickupMargin() const { return pickupMargin_; }
    float holeScaleFact() const { return holeScaleFact_; }
    bool isImageHold() const { return drag_.isImageHold() != 0; }
    bool puzzleSolved() const { return puzzleSolved_; }
    bool isLoading() const { return loading_; }
    bool hasAnimationBeenShown() const { return finale_ && finale_->hasAnimationBeenShown(); }
    const std::string& successSound() const { return successSound_; }
    platform::Rect lastRectPosition() const { return drag_.lastRectPosition(); }
    platform::Point mainPuzzleImageWhenBigBackbuttonCords() const {
        return mainPuzzleImageWhenBigBackbuttonCords_;
    }
    const std::shared_ptr<SpriteImageView>& mainPuzzleImage() const { return mainPuzzleImage_; }
    const std::shared_ptr<platform::ImageView>& background() const { return background_; }
    const std::shared_ptr<UIBackButton>& backButton() const { return backButton_; }
    const std::shared_ptr<platform::Button>& bigBackbutton() const { return bigBackbutton_; }
    // The character's finale; none for a puzzle number the catalogue does not know.
    const character::CharacterFinalePlayer* finale() const { return finale_.get(); }
    std::shared_ptr<platform::ImageView> cutOutScene() const { return prop(&Props::cutOutScene); }
    std::shared_ptr<SpriteImageView> golfballGrass() const { return prop(&Props::golfballGrass); }
    std::shared_ptr<SpriteImageView> windowCrack() const { return prop(&Props::windowCrack); }
    std::shared_ptr<SpriteImageView> carShine() const { return prop(&Props::carShine); }
    std::shared_ptr<SpriteImageView> washedCar() const { return prop(&Props::washedCar); }
    const std::vector<PuzzlePiecePtr>& imagesArray() const { return imagesArray_; }
    const std::vector<PuzzlePiecePtr>& completedImagesArray() const {
        return completedImagesArray_;
    }
    PuzzlePiece* touchedImage() const { return drag_.touchedImage(); }
    const std::shared_ptr<platform::AudioPlayer>& theAudioPlayer() const { return sound_.player(); }
    bool inCorrectPieceAnimation() const {
        return starBurst_ && starBurst_->inCorrectPieceAnimation();
    }
    // The correct-piece stars; none on an old device.
    const character::CorrectPieceStarBurst* starBurst() const { return starBurst_.get(); }

    // Hit test with margin, centre of a rectangle and the snap test of the held piece.
    static bool isPointInsideRectWithMargin(const platform::Rect& rect, platform::Point point,
                                            int margin);
    static platform::Point calculateCenter(const platform::Rect& rect);
    bool checkForImageFrame() const;

protected:
    // The screen whose layout values apply: a phone's in this class.
    virtual character::Screen screen() const { return phoneScreen(); }
    // Called at view load once the phone's device values are set, before the opener is
    // told: the iPad board sets its own here.
    virtual void didSetDeviceValues() {}
    void setDeviceValues(const board::DeviceValues& values);
    // The phone this runs on (the 3.5-inch one on an iPad, as the base layout assumes).
    static character::Screen phoneScreen();
    const character::CharacterPuzzle& puzzle() const;

    // --- Building the board, in the order initWithPuzzleImage runs them ---
    void initPuzzle();
    void setPlaceAndPickupMarginFromNrOfPieces();
    void placeRandomImages();
    void initPiece(PuzzlePiece& piece, int pieceId);
    // Start frame and place of a piece from the coordinate table of `screen`.
    void setPieceGeometry(PuzzlePiece& piece, int pieceId, character::Screen screen) const;
    // The iPad's silhouettes have the thin outline.
    bool useThinLine() const { return screen() == character::Screen::Tablet; }
    void initSound();
    // Starts the 1/30 s tick, then prepares the correct-piece stars.
    void initCorectPieceStars();

    // --- Back buttons ---
    void initBackbutton(platform::ImagePtr face);
    void initBigBackbuttonWithName(const std::string& name, platform::Point center);
    void fadeOutBigBackButton() override;
    void startMenuMusic();

    // --- Placing and completion ---
    void placeImageAtCorrectPosition(int index);
    void completeImagePuzzle();
    void setPuzzleSolved() { puzzleSolved_ = true; }

    // --- Finale (played by the character's finale player) ---
    // Prepares mainPuzzleImage as the play-once finale sprite (tag 1, this controller as
    // its delegate).
    void initAnimationSprite();
    // The character's frame list and the props its finale uses.
    void initFinale();
    // Half a second after the last piece: adds the props, then glides and starts.
    void showAnimation();
    void moveAnimationObjectAndStartAnimation();
    void startAnimation();
    void doOnAnimationFinished();
    void mainPuzzleImageDidFinishMoving();

    // --- What the finale player asks of the board ---
    character::FinaleStage finaleStage() override;
    void stopCurrentSound() override;
    std::weak_ptr<SpriteImageViewDelegate> finaleSpriteDelegate() override;
    platform::RunLoop::Target finaleTarget() const override { return lifetimeTarget(); }

    // --- The 1/30 s tick ---
    void onTimer();
    void doGolfballOnTimer();
    void doDeerAnimationOnTimer();
    void doDefaultAnimationOnTimer();

    // --- Sounds ---
    void playSound(const std::string& name, float volume = 1.0f) override;
    void playSoundUsingNewAudioPlayer(const std::string& name, float volume = 1.0f) override;

    // Layout values set at view load (and by the iPad subclass).
    board::DeviceValues deviceValues_;
    // Divisor of the big back button's picture besides the device scale factor.
    float bigBackButtonDivisor_ = 1.07f;
    // How fast the correct-piece stars fly out.
    float starBurstSpeed_ = 2.0f;
    float deviceScaleFactor_ = 2.0f;
    int placeMargin_ = 24;
    int pickupMargin_ = 18;

    std::shared_ptr<SpriteImageView> mainPuzzleImage_;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<UIBackButton> backButton_;
    std::vector<PuzzlePiecePtr> imagesArray_;
    std::vector<PuzzlePiecePtr> completedImagesArray_;
    int puzzleNumber_ = 0;
    board::PieceDrag drag_;
    board::RequestPlayer sound_;
    int nrOfPieces_ = 0;
    std::string namePattern_;
    bool puzzleSolved_ = false;
    std::string successSound_;
    std::shared_ptr<platform::Timer> timer_;
    float holeScaleFact_ = 1.0f;
    std::unique_ptr<character::CharacterFinalePlayer> finale_;
    std::unique_ptr<character::CorrectPieceStarBurst> starBurst_;
    platform::Point mainPuzzleImageWhenBigBackbuttonCords_;
    std::shared_ptr<platform::Button> bigBackbutton_;
    int puzzleIndex_ = 0;
    std::weak_ptr<GamePlayViewControllerDelegate> delegate_;
    bool loading_ = false;

private:
    using Props = character::FinaleProps;
    template <typename T>
    T prop(T Props::*member) const {
        return finale_ ? finale_->props().*member : T{};
    }

    bool isPlaced(const PuzzlePiece& piece) const;

    board::BoardExit exit_;
};

}  // namespace jigsy
