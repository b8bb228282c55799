/*
 * Runs one puzzle scene from view load to exit. Loading the view sets the device values and starts
 * the audio thread; initWithPuzzleImage then builds pieces, holes, buttons and reward from the
 * scene catalogue, and touches are refused until it has finished. A drag that snaps places its
 * piece, and placing the last one makes the end of that piece's sound start the reward. The flags
 * shouldUseSoundDelegate_, inRewardAnimation_ and enablePiecesSound_ carry the board through these
 * stages. Leaving stops the clock and the audio thread but does not wait for that thread; the
 * destructor does.
 */
#include "game/scene/GamePlayLocationViewController_IP.h"

#include "game/board/BackButtons.h"
#include "game/board/BoardGeometry.h"
#include "game/board/MenuMusicHandOver.h"
#include "game/board/OneShotPlayer.h"
#include "game/board/PickUpRule.h"
#include "game/board/PlacedPieces.h"
#include "game/board/SnapRule.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"

namespace jigsy {

namespace {

using scene::Screen;

constexpr double kFlyBackDuration = 0.37;
constexpr double kAudioThreadKeepAlive = 2.0;
constexpr double kBigBackButtonFade = 1.0;
constexpr double kEnablePiecesSoundsDelay = 0.5;

// The phones' device values; the iPad board sets its own.
constexpr board::PickupMargin kPhonePickupMargin{17, 25, 3};
constexpr int kPhonePlaceMargin = 30;
constexpr board::SmallBackButtonLayout kSmallBackButton35Inch{{422, 8}, 1.15f};
constexpr board::SmallBackButtonLayout kSmallBackButton4Inch{{503, 8}, 1.03f};

using board::imageSize;

// Catalogue coordinates are doubles; the view geometry takes floats.
platform::Point point(scene::ScenePoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

GamePlayLocationViewController_IP::GamePlayLocationViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)), reward_(SceneReward::create(*this)) {
    bindOutlet("mainPuzzleImage", mainPuzzleImage_);
    bindOutlet("menuView", menuView_);
}

// The join comes last, so no job is still running on the audio thread when the members are
// destroyed.
GamePlayLocationViewController_IP::~GamePlayLocationViewController_IP() {
    reward_->invalidateTimer();
    stopAudioThread();
    joinAudioThread();
}

Screen GamePlayLocationViewController_IP::screen() const {
    return Globals::isIphone5() ? Screen::Phone4Inch : Screen::Phone;
}

bool GamePlayLocationViewController_IP::shouldAutorotateToInterfaceOrientation(
    platform::InterfaceOrientation orientation) const {
    return orientation == platform::InterfaceOrientation::LandscapeLeft ||
           orientation == platform::InterfaceOrientation::LandscapeRight;
}

// --- View load and the audio thread ---

void GamePlayLocationViewController_IP::viewDidLoad() {
    // Makes touchesBegan ignore fingers until initWithPuzzleImage has put the pieces in place and
    // clears the flag.
    loading_ = true;
    ViewController::viewDidLoad();
    view()->setMultipleTouchEnabled(true);
    // The phone values go in first so that didSetDeviceValues, called further down, can replace
    // them with another device's.
    setDeviceValues({2.0f, kPhonePlaceMargin, kPhonePickupMargin,
                     Globals::isIphone5() ? kSmallBackButton4Inch : kSmallBackButton35Inch, false});
    inRewardAnimation_ = false;
    shouldUseSoundDelegate_ = false;
    // One-shot sounds may be handed over as soon as the view has loaded.
    if (audioThread_.start([this] { timerStart(); })) shouldKeepRunning_ = true;
    balloonOrBubbleTag_ = 100;
    // Runs before the delegate hears of the load, so whatever the delegate does next already sees
    // the final device values.
    didSetDeviceValues();
    if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
}

// The usual pick-up margin holds only until the scene is known;
// setPlaceAndPickupMarginFromNrOfPieces then picks the one for its number of pieces.
void GamePlayLocationViewController_IP::setDeviceValues(const board::DeviceValues& values) {
    deviceValues_ = values;
    deviceScaleFactor_ = values.deviceScaleFactor;
    placeMargin_ = values.placeMargin;
    pickupMargin_ = values.pickupMargin.usual;
}

// Called on the audio thread, so RunLoop::current() is that thread's loop and the timer belongs to
// it.
void GamePlayLocationViewController_IP::timerStart() {
    // The timer does nothing: it only keeps the loop alive between sounds.
    threadTimer_ = platform::RunLoop::current().scheduleTimer(kAudioThreadKeepAlive, true,
                                                              [this] { timerOnThread(); });
}

// A job is dropped without notice when the thread did not start or has been told to stop.
void GamePlayLocationViewController_IP::performOnAudioThread(std::function<void()> job) {
    if (shouldKeepRunning_) audioThread_.post(std::move(job));
}

void GamePlayLocationViewController_IP::stopAudioThread() {
    // The exchange lets one caller through: the back button and the destructor both come here, and
    // the second finds the flag already false.
    if (!shouldKeepRunning_.exchange(false)) return;
    // The timer was scheduled on the audio thread's loop, so it is invalidated there too, by a job
    // posted ahead of stop().
    audioThread_.post([this] {
        if (threadTimer_) threadTimer_->invalidate();
        threadTimer_.reset();
    });
    audioThread_.stop();
}

// Kept apart from stopAudioThread because joining blocks: leaving the board only asks the thread
// to stop, and the destructor waits for it.
void GamePlayLocationViewController_IP::joinAudioThread() {
    audioThread_.join();
}

// --- Scene build ---

void GamePlayLocationViewController_IP::initWithPuzzleImage(int puzzle, int index) {
    // The order matters: the number of pieces must be known before the margin is chosen and the
    // pieces are placed, and typeOfReward_ before the reward is prepared. Clearing loading_ comes
    // last because it opens the board to touches.
    puzzleNumber_ = puzzle;
    puzzleIndex_ = index;
    typeOfRewardShade_ = 1;
    enablePiecesSound_ = false;
    if (const scene::Scene* s = scene()) {
        if (mainPuzzleImage_)
            mainPuzzleImage_->setImage(Utils::loadDeviceBg(scene::backgroundImage(puzzle)));
        nrOfPieces_ = s->nrOfPieces();
        const res::BackButtonFace* face = res::backButtonFace(std::string(s->backColour));
        initBackbutton(face ? Utils::load(face->smallFace) : nullptr);
        initBigBackbuttonWithName(face ? face->bigFace : "",
                                  point(s->bigBackButtonCentre[screen()]));
    }
    setPlaceAndPickupMarginFromNrOfPieces();
    typeOfReward_ = typeOfRewardFromIndex();
    placeRandomImages();
    initSound();
    initSelectedReward();
    loading_ = false;
}

void GamePlayLocationViewController_IP::setPlaceAndPickupMarginFromNrOfPieces() {
    pickupMargin_ = deviceValues_.pickupMargin.forPieces(nrOfPieces_);
}

int GamePlayLocationViewController_IP::typeOfRewardFromIndex() const {
    return rewards::typeOfRewardFromIndex(puzzleIndex_, rewards::isOlderDevice());
}

// The pieces go where the catalogue says, not to random places. The three lists are emptied first,
// so building again does not count old pieces towards completion.
void GamePlayLocationViewController_IP::placeRandomImages() {
    puzzlePieces_.clear();
    puzzleHoles_.clear();
    completedImagesArray_.clear();
    for (int i = 0; i < nrOfPieces_; ++i) {
        const int pieceId = i + 1;
        // A piece whose picture is missing or cannot be decoded is left out with its hole, so
        // that placing the others still finishes the scene.
        const std::string pictureName = scene::loosePieceImage(puzzleNumber_, pieceId);
        platform::ImagePtr picture = Utils::load(pictureName);
        if (!picture) {
            platform::Log::format(
                "scene %d: piece %d left out, its picture %s is missing or broken", puzzleNumber_,
                pieceId, pictureName.c_str());
            // Ids and list positions part company after a skip: with piece 2 of 4 missing, piece 3
            // keeps tag 3 but sits at index 1. The scene is then complete at three placed pieces,
            // because completion compares list sizes.
            continue;
        }
        auto piece = PuzzlePiece::initWithImage(std::move(picture));
        auto hole =
            PuzzleHole::initWithImage(Utils::load(scene::holeImage(puzzleNumber_, pieceId)));
        initPiece(*piece, pieceId, *hole);
        piece->setPuzzleHole(hole);
        piece->setTag(pieceId);
        // The highlighted image is where the placed picture waits; placeImageAtCorrectPosition
        // swaps it in.
        piece->setHighlightedImage(Utils::load(scene::placedPieceImage(puzzleNumber_, pieceId)));
        // The hole is added before its piece, so the piece is drawn above it.
        view()->addSubview(hole);
        view()->addSubview(piece);
        puzzlePieces_.push_back(piece);
        puzzleHoles_.push_back(hole);
    }
}

void GamePlayLocationViewController_IP::setPieceGeometry(PuzzlePiece& piece, int pieceId,
                                                         PuzzleHole& hole, Screen on) const {
    // Piece ids start at 1 and the catalogue's list at 0; at() throws for an id outside the scene.
    const scene::ScenePiece& p = scene()->pieces.at(static_cast<std::size_t>(pieceId - 1));
    const auto s = static_cast<float>(p.holeSizeFactor[on]);
    const auto a = static_cast<float>(p.looseDivisor[on]);
    // The factor is kept on the hole because picking the piece up and placing it both size the
    // piece by it later.
    hole.setSizeFactor(s);
    // The catalogue worked out these origins for sizes divided by its own pixels per point, 2 on
    // phones and 1 on the tablet. deviceScaleFactor_ has to match that, or frames and origins no
    // longer fit together. A loose divisor of 1.1 on a phone gives 1.1 * 2 = 2.2.
    piece.setFrame({point(p.start[on]), imageSize(piece.image(), a * deviceScaleFactor_)});
    hole.setFrame({point(p.hole[on]), imageSize(hole.image(), s * deviceScaleFactor_)});
}

void GamePlayLocationViewController_IP::initPiece(PuzzlePiece& piece, int pieceId,
                                                  PuzzleHole& hole) {
    const scene::ScenePiece& p = scene()->pieces.at(static_cast<std::size_t>(pieceId - 1));
    piece.setSound(std::string(p.sound));
    setPieceGeometry(piece, pieceId, hole, screen());
}

void GamePlayLocationViewController_IP::initSound() {
    sound_.warmUp();
}

// --- Back buttons ---

void GamePlayLocationViewController_IP::initBackbutton(platform::ImagePtr face) {
    backButton_ =
        board::addSmallBackButton(*this, std::move(face), deviceScaleFactor_,
                                  deviceValues_.smallBackButton, [this] { backButtonAction(); });
}

void GamePlayLocationViewController_IP::initBigBackbuttonWithName(const std::string& name,
                                                                  platform::Point center) {
    const scene::Scene* s = scene();
    const auto f = static_cast<float>(s ? s->bigBackButtonDivisor[screen()] : 1.09);
    // The button is only made here; removeCompletedAnimation adds it to the view once the reward
    // is over.
    bigBackbutton_ = board::makeBigBackButton(*this, name, f * deviceScaleFactor_, center,
                                              [this] { backButtonAction(); });
}

void GamePlayLocationViewController_IP::backButtonAction() {
    std::function<void()> stopRewardClock;
    // Stays empty unless the last piece has been placed, since the reward clock has no reason to
    // run before that.
    if (inRewardAnimation_) stopRewardClock = [this] { reward_->invalidateTimer(); };
    exit_.leave(*this, sound_, {inRewardAnimation_, std::move(stopRewardClock), [this] {
                                    // The pieces stay on screen for the slide out, but the board
                                    // lets go of them.
                                    drag_.release();
                                    puzzleHoles_.clear();
                                    puzzlePieces_.clear();
                                    completedImagesArray_.clear();
                                    reward_->releaseFrames();
                                    stopAudioThread();
                                }});
}

void GamePlayLocationViewController_IP::startMenuMusic() {
    board::startMenuMusic(*this);
}

// --- Hit and snap tests ---

bool GamePlayLocationViewController_IP::isPointInsideRectWithMargin(const platform::Rect& rect,
                                                                    platform::Point point,
                                                                    int margin) {
    return board::isPointInsideRectWithMargin(rect, point, margin);
}

// Compares the centres of the held piece and its hole. With no piece held, or a piece without a
// hole, nothing can snap.
bool GamePlayLocationViewController_IP::checkForImageFrame() const {
    const PuzzlePiece* piece = drag_.touchedImage();
    if (!piece || !piece->puzzleHole()) return false;
    return board::isInSnapSquare(piece->center(), piece->puzzleHole()->center(), placeMargin_);
}

bool GamePlayLocationViewController_IP::isPlaced(const PuzzlePiece& piece) const {
    return board::isPlaced(completedImagesArray_, piece);
}

// --- Touches ---

void GamePlayLocationViewController_IP::touchesBegan(const platform::TouchSet&,
                                                     const platform::TouchEvent& event) {
    // From the last placed piece on, inRewardAnimation_ stays true, so pieces react again only
    // after enablePiecesSounds has set the second flag.
    if (inRewardAnimation_ && !enablePiecesSound_) return;
    if (loading_) return;
    if (!drag_.mayPickUp(event)) return;
    drag_.pickUp(event, *view(), puzzlePieces_,
                 {pickupMargin_, [this](const PuzzlePiece& piece) { return isPlaced(piece); },
                  [this](const PuzzlePiece& piece) {
                      // Sized by the hole's factor instead of the loose divisor, the same
                      // calculation placing uses, so a held piece already has the scale of its
                      // hole.
                      const float s = piece.puzzleHole() ? piece.puzzleHole()->sizeFactor() : 1.0f;
                      return imageSize(piece.image(), deviceScaleFactor_ * s);
                  },
                  [this](PuzzlePiece& piece) { playRequestedSound(piece.sound()); }});
}

void GamePlayLocationViewController_IP::touchesMoved(const platform::TouchSet& touches,
                                                     const platform::TouchEvent&) {
    const auto moved = drag_.move(touches, *view(), deviceValues_.dropsOnFourFingers,
                                  [this] { return checkForImageFrame(); });
    if (moved != board::PieceDrag::Move::Snapped) return;
    // checkForImageFrame has just found a held piece with a hole, so touchedImage() is set here.
    placeImageAtCorrectPosition(board::PieceDrag::indexOf(puzzlePieces_, drag_.touchedImage()));
}

void GamePlayLocationViewController_IP::touchesEnded(const platform::TouchSet& touches,
                                                     const platform::TouchEvent&) {
    if (drag_.letGo(touches, kFlyBackDuration)) playRequestedSound(res::kBounceScene);
}

// --- Placing and completion ---

void GamePlayLocationViewController_IP::placeImageAtCorrectPosition(int) {
    // The index argument is ignored: the piece is the one the drag holds, so this may only be
    // called while a piece is held.
    PuzzlePiece& piece = *drag_.touchedImage();
    const std::string sound = piece.sound().empty() ? res::kItemSuccess : piece.sound();
    const PuzzleHolePtr& hole = piece.puzzleHole();
    const float s = hole ? hole->sizeFactor() : 1.0f;
    // The picture is changed before the frame because the new size is taken from the picture now
    // showing. The centre is set after the size, as resizing from a fixed origin would move it off
    // the hole.
    piece.setImage(piece.highlightedImage());
    piece.setFrame({piece.frame().origin, imageSize(piece.image(), deviceScaleFactor_ * s)});
    if (hole) {
        piece.setCenter(board::centerOf(hole->frame()));
        // The hole leaves the screen but is still held by the piece and by puzzleHoles_, so its
        // size factor stays available for later touches.
        hole->removeFromSuperview();
    }
    board::markPlaced(puzzlePieces_, completedImagesArray_, piece);
    // Both flags must be set before the sound is played: playRequestedSound attaches the board as
    // delegate only if the first is set, and the second keeps further touches from replacing the
    // sound whose end starts the reward.
    if (completedImagesArray_.size() == puzzlePieces_.size()) {
        shouldUseSoundDelegate_ = true;
        inRewardAnimation_ = true;
    }
    playRequestedSound(sound);
}

void GamePlayLocationViewController_IP::audioPlayerDidFinishPlaying(
    const std::shared_ptr<platform::AudioPlayer>& player, bool) {
    if (!platform::RunLoop::current().isMain()) {
        // The board lives on the main thread: hand the news over there.
        std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
        // Weak references keep the posted job from prolonging the life of board or player. If
        // either is gone when it runs, the news is dropped, and `this` is used only while `self`
        // holds the board.
        std::weak_ptr<platform::AudioPlayer> weakPlayer = player;
        platform::RunLoop::main().post([weakSelf, weakPlayer, this] {
            auto self = weakSelf.lock();
            auto finished = weakPlayer.lock();
            if (self && finished) audioPlayerDidFinishPlaying(finished, true);
        });
        return;
    }
    // Ignores a board already left, a sound nobody waits for, and a player that has since been
    // replaced. Clearing the flag afterwards lets the puzzle complete once only.
    if (exit_.hasLeft() || !shouldUseSoundDelegate_ || player != sound_.player()) return;
    shouldUseSoundDelegate_ = false;
    completeImagePuzzle();
}

void GamePlayLocationViewController_IP::completeImagePuzzle() {
    inRewardAnimation_ = true;
    // From here the small button takes no touches; the way out is the big one that
    // removeCompletedAnimation brings in.
    if (backButton_) backButton_->setUserInteractionEnabled(false);
    startSelectedReward();
}

void GamePlayLocationViewController_IP::removeCompletedAnimation() {
    view()->addSubview(bigBackbutton_);
    platform::ViewAnimation::begin("removeCompletedAnimation");
    platform::ViewAnimation::setDuration(kBigBackButtonFade);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    const SceneReward& reward = *reward_;
    // Not every reward has to have each of these views, so empty entries are skipped.
    for (platform::View* faded : std::initializer_list<platform::View*>{
             reward.rewardMainCharacter().get(), reward.rewardBackgroundBlink().get(),
             reward.rewardBackgroundCircle().get(), backButton_.get(),
             reward.rewardShadeView().get()})
        if (faded) faded->setAlpha(0);
    bigBackbutton_->setAlpha(1);
    platform::ViewAnimation::commit();
    // Waits 0.5 s before the placed pieces answer touches again. Balloon and bubble rewards do not
    // get their piece sounds back from here.
    if (!isBalloonOrBubbleReward())
        platform::RunLoop::main().performAfterDelay(
            lifetimeTarget(), [this] { enablePiecesSounds(); }, kEnablePiecesSoundsDelay);
}

void GamePlayLocationViewController_IP::enablePiecesSounds() {
    enablePiecesSound_ = true;
}

// --- Sounds ---

void GamePlayLocationViewController_IP::playRequestedSound(const std::string& name, float volume) {
    std::shared_ptr<platform::AudioPlayerDelegate> delegate;
    // The delegate shares ownership with the board itself but points at its AudioPlayerDelegate
    // part. Ordinary sounds get none, so their ending is not reported.
    if (shouldUseSoundDelegate_)
        delegate = std::shared_ptr<platform::AudioPlayerDelegate>(shared_from_this(), this);
    sound_.play(name, {volume, /*cutOffFirst=*/true, std::move(delegate)});
}

// Bypasses sound_, so a sound played this way does not disturb the player whose end the board may
// be waiting for.
void GamePlayLocationViewController_IP::playSoundUsingNewAudioPlayer(const std::string& name,
                                                                     float volume) {
    board::OneShotPlayer::play(name, volume);
}

void GamePlayLocationViewController_IP::playSoundOnThread(const std::string& name) {
    // The name is captured by copy, as the caller's string may be gone by the time the job runs.
    performOnAudioThread([name] { playSoundUsingNewAudioPlayer(name); });
}

void GamePlayLocationViewController_IP::playSoundWithInfo(const SoundInfo& info) {
    playSoundUsingNewAudioPlayer(info.sound(), info.volume());
}

void GamePlayLocationViewController_IP::playSoundOnThread(const SoundInfo& info) {
    performOnAudioThread([info] { playSoundWithInfo(info); });
}

}  // namespace jigsy
