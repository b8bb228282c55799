/*
 * Runs the character puzzle board, from loading the artwork to dragging pieces and starting the
 * finale. viewDidLoad sets the device sizes first; initWithPuzzleImage then builds the silhouette,
 * back buttons, pieces, timer and star burst, while loading_ holds touches off. Touches go through
 * drag_; a snapped piece is fixed in its slot, and once the placed count equals the piece count
 * the silhouette becomes the full picture and the finale follows after a short delay. One
 * repeating timer drives the character's frames, the props and the star bursts. finale_ plays the
 * finale and uses this controller as its board.
 */
#include "game/character/GamePlayViewController_IP.h"

#include "game/board/BackButtons.h"
#include "game/board/BoardGeometry.h"
#include "game/board/MenuMusicHandOver.h"
#include "game/board/OneShotPlayer.h"
#include "game/board/PickUpRule.h"
#include "game/board/PlacedPieces.h"
#include "game/board/SnapRule.h"
#include "game/character/CharacterBoardRules.h"
#include "game/character/CharacterPieceTable.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"

namespace jigsy {

namespace {

using character::CharacterBoardRules;
using character::Screen;

// Sprite intervals count in these ticks: the deer's interval of 16 gives 16/30, about 0.53 seconds
// a frame. Changing the rate changes the speed of the animations too.
constexpr double kTickInterval = 1.0 / 30.0;
constexpr double kFlyBackDuration = 0.38;
constexpr double kShowAnimationDelay = 0.5;
constexpr double kBigBackButtonFadeDuration = 0.8;

// The phones' device values; the iPad board sets its own.
constexpr board::PickupMargin kPhonePickupMargin{18, 20, 6};
constexpr int kPhonePlaceMargin = 24;
constexpr board::SmallBackButtonLayout kSmallBackButton35Inch{{422, 6}, 1.15f};
constexpr board::SmallBackButtonLayout kSmallBackButton4Inch{{506, 6}, 1.03f};
constexpr float kBigBackButtonDivisor35Inch = 1.07f;
constexpr float kBigBackButtonDivisor4Inch = 1.0f;
constexpr float kPhoneStarBurstSpeed = 2.0f;

using board::imageSize;

platform::Point point(character::ScreenPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

GamePlayViewController_IP::GamePlayViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)) {
    bindOutlet("background", background_);
}

GamePlayViewController_IP::~GamePlayViewController_IP() {
    // timer_ is still null if no puzzle was ever set up.
    if (timer_) timer_->invalidate();
}

Screen GamePlayViewController_IP::phoneScreen() {
    return Globals::isIphone5() ? Screen::Phone4Inch : Screen::Phone;
}

// Throws std::out_of_range when puzzleNumber_ is outside 1 to 15, so initWithPuzzleImage checks
// and stores the number before anything reads the puzzle.
const character::CharacterPuzzle& GamePlayViewController_IP::puzzle() const {
    return character::characterPuzzle(puzzleNumber_);
}

void GamePlayViewController_IP::viewDidLoad() {
    // Keeps touchesBegan from picking anything up until initWithPuzzleImage has finished.
    loading_ = true;
    ViewController::viewDidLoad();
    const bool fourInch = phoneScreen() == Screen::Phone4Inch;
    setDeviceValues({2.0f, kPhonePlaceMargin, kPhonePickupMargin,
                     fourInch ? kSmallBackButton4Inch : kSmallBackButton35Inch, false});
    bigBackButtonDivisor_ = fourInch ? kBigBackButtonDivisor4Inch : kBigBackButtonDivisor35Inch;
    starBurstSpeed_ = kPhoneStarBurstSpeed;
    // Must follow the phone values above, or they would overwrite those a subclass sets here.
    didSetDeviceValues();
    view()->setMultipleTouchEnabled(true);
    // Told last, when the sizes the puzzle layout divides by are in place.
    if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
}

void GamePlayViewController_IP::setDeviceValues(const board::DeviceValues& values) {
    deviceValues_ = values;
    deviceScaleFactor_ = values.deviceScaleFactor;
    placeMargin_ = values.placeMargin;
    // Provisional: the margin is chosen again once the puzzle's piece count is known.
    pickupMargin_ = values.pickupMargin.usual;
}

void GamePlayViewController_IP::initWithPuzzleImage(int puzzle, int index) {
    // The catalogue has fifteen puzzles; any other number leaves an empty board whose back
    // button still works, rather than failing inside the screen change.
    if (puzzle < 1 || puzzle > character::kPuzzleCount) {
        platform::Log::format("no character puzzle %d", puzzle);
        // No catalogue entry supplies a colour here, so a fixed one is used.
        const res::BackButtonFace* face = res::backButtonFace("lightblue");
        initBackbutton(face ? Utils::load(face->smallFace) : nullptr);
        loading_ = false;
        // Leaves before the silhouette, finale and timer are made, which is why the touch, exit
        // and sprite callbacks test those pointers first.
        return;
    }
    puzzleNumber_ = puzzle;
    puzzleIndex_ = index;
    initPuzzle();
    // Needs nrOfPieces_, which initPuzzle has just set.
    setPlaceAndPickupMarginFromNrOfPieces();
    // Resizing through a frame at the origin moves the centre, so it is kept here and restored
    // afterwards. A 400 by 300 picture with divisor 2 becomes 200 by 150, which would otherwise
    // sit centred on (100, 75).
    const platform::Point center = mainPuzzleImage_->center();
    holeScaleFact_ = static_cast<float>(this->puzzle().holeScale[screen()]);
    mainPuzzleImage_->setFrame(
        {{0, 0}, imageSize(mainPuzzleImage_->image(), holeScaleFact_ * deviceScaleFactor_)});
    mainPuzzleImage_->setCenter(center);
    if (background_)
        background_->setImage(Utils::loadDeviceBg(character::backgroundImage(this->puzzle())));
    // Added before the pieces, so that they lie above the silhouette.
    view()->addSubview(mainPuzzleImage_);
    // A character drawn over the small back button's corner: keep the way out on top.
    if (this->puzzle().extras.bringsBackButtonForward && backButton_)
        view()->bringSubviewToFront(backButton_.get());
    // Relies on holeScaleFact_ being set above, as it determines each piece's size in its slot.
    placeRandomImages();
    initSound();
    initCorectPieceStars();
    loading_ = false;
}

void GamePlayViewController_IP::initPuzzle() {
    const character::CharacterPuzzle& p = puzzle();
    const Screen on = screen();
    // Zero serves as "not set" until the end of this method, so a position from an earlier puzzle
    // cannot carry over.
    mainPuzzleImageWhenBigBackbuttonCords_ = {0, 0};
    namePattern_ = std::string(p.namePattern);
    mainPuzzleImage_ = std::make_shared<SpriteImageView>(
        Utils::load(character::silhouetteImage(p, useThinLine())));
    mainPuzzleImage_->setCenter(point(p.silhouetteCentre[on]));
    nrOfPieces_ = p.nrOfPieces;
    // Creates finale_, which initFinale dereferences, and works on the silhouette view made above;
    // keep this order.
    initAnimationSprite();
    initFinale();
    mainPuzzleImage_->setSpriteInterval(p.spriteInterval);
    successSound_ = std::string(p.successSound);
    const res::BackButtonFace* face = res::backButtonFace(std::string(p.backButtonColour));
    initBackbutton(face ? Utils::load(face->smallFace) : nullptr);
    initBigBackbuttonWithName(face ? face->bigFace : "", point(p.bigBackButtonCentre[on]));
    // Only x comes from the catalogue; y stays that of the silhouette. The deer on the smaller
    // phone has its silhouette at (346.5, 165.5) and rests at x 350.
    if (p.restingX[on])
        mainPuzzleImageWhenBigBackbuttonCords_ = {static_cast<float>(*p.restingX[on]),
                                                  mainPuzzleImage_->center().y};
    // Without a resting x, as for the hen, the character rests where its silhouette sits.
    if (mainPuzzleImageWhenBigBackbuttonCords_ == platform::Point{0, 0})
        mainPuzzleImageWhenBigBackbuttonCords_ = mainPuzzleImage_->center();
}

void GamePlayViewController_IP::setPlaceAndPickupMarginFromNrOfPieces() {
    pickupMargin_ = deviceValues_.pickupMargin.forPieces(nrOfPieces_);
}

void GamePlayViewController_IP::placeRandomImages() {
    imagesArray_.clear();
    completedImagesArray_.clear();
    for (int i = 1; i <= nrOfPieces_; ++i) {
        // A piece whose picture is missing or cannot be decoded (the loader logs which and
        // why) is left out of the board and of the count, so the rest can still finish it.
        auto image = Utils::load(character::pieceImage(puzzle(), i));
        if (!image) continue;
        auto piece = std::make_shared<PuzzlePiece>(image);
        initPiece(*piece, i);
        // The tag is the catalogue number, not the array index: if picture 2 of 4 fails to load,
        // the array holds tags 1, 3 and 4.
        piece->setTag(i);
        view()->addSubview(piece);
        imagesArray_.push_back(piece);
    }
}

// Gives a piece two sizes, both by dividing its picture size. On the smaller phone an ordinary
// elephant piece starts with divisor 1.26 * 2 = 2.52 and is placed with 1.12 * 2 = 2.24, so a 504
// pixel side is 200 points loose and 225 in its slot.
void GamePlayViewController_IP::setPieceGeometry(PuzzlePiece& piece, int pieceId,
                                                 Screen screen) const {
    const character::PieceCoordinates& row = character::pieceCoordinates(puzzleNumber_, pieceId);
    const float shrink = static_cast<float>(character::pieceShrink(puzzle(), pieceId, screen));
    const platform::Point start = point(row.start[screen]);
    const platform::Point place = point(row.place[screen]);
    piece.setFrame({start, imageSize(piece.image(), shrink * deviceScaleFactor_)});
    piece.setCorrectPosition(
        {place, imageSize(piece.image(), deviceScaleFactor_ * holeScaleFact_)});
}

void GamePlayViewController_IP::initPiece(PuzzlePiece& piece, int pieceId) {
    const character::CharacterPuzzle& p = puzzle();
    // Piece numbers start at 1 and the burst table at 0; at() throws for a number beyond the
    // table.
    piece.setAnimation(p.burstTypes.at(static_cast<std::size_t>(pieceId - 1)));
    piece.setSound(std::string(p.placingSound));
    setPieceGeometry(piece, pieceId, screen());
}

void GamePlayViewController_IP::initSound() {
    sound_.warmUp();
}

void GamePlayViewController_IP::initCorectPieceStars() {
    // Started before the old-device return below, because the finale needs the tick even where
    // there are no star bursts.
    timer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, true, lifetimeTarget(),
                                                     [this] { onTimer(); });
    if (Globals::isIpad1orIphone3()) return;
    // The delegate pointer shares ownership with the controller's own shared_ptr, so the
    // controller must already be held by one when this runs.
    starBurst_ = std::make_unique<character::CorrectPieceStarBurst>(
        *view(), puzzleNumber_, deviceScaleFactor_, starBurstSpeed_,
        std::shared_ptr<SpriteImageViewDelegate>(shared_from_this(), this));
}

// --- Back buttons ---

void GamePlayViewController_IP::initBackbutton(platform::ImagePtr face) {
    backButton_ =
        board::addSmallBackButton(*this, std::move(face), deviceScaleFactor_,
                                  deviceValues_.smallBackButton, [this] { backButtonAction(); });
}

void GamePlayViewController_IP::initBigBackbuttonWithName(const std::string& name,
                                                          platform::Point center) {
    // The two divisors multiply: 2 * 1.07 = 2.14 on the smaller phone, 2 on the 4-inch one and
    // 1.07 on the tablet.
    bigBackbutton_ =
        board::makeBigBackButton(*this, name, deviceScaleFactor_ * bigBackButtonDivisor_, center,
                                 [this] { backButtonAction(); });
}

void GamePlayViewController_IP::fadeOutBigBackButton() {
    platform::ViewAnimation::begin("fadeOutBigBackButton");
    platform::ViewAnimation::setDuration(kBigBackButtonFadeDuration);
    // Starts from the alpha on screen, so a fade that interrupts another does not jump.
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    bigBackbutton_->setAlpha(0);
    platform::ViewAnimation::commit();
}

void GamePlayViewController_IP::backButtonAction() {
    // Hands the exit two clean-up steps: one stops the tick, the other stops the finale and drops
    // the character's frames.
    exit_.leave(*this, sound_,
                {puzzleSolved_,
                 [this] {
                     if (timer_) timer_->invalidate();
                 },
                 [this] {
                     // Delayed finale steps already queued on the clock do nothing after this.
                     if (finale_) finale_->freeze();
                     if (!mainPuzzleImage_) return;
                     mainPuzzleImage_->setShouldAnimate(false);
                     mainPuzzleImage_->setAnimationArray({});
                 }});
}

void GamePlayViewController_IP::startMenuMusic() {
    board::startMenuMusic(*this);
}

// --- Hit and snap tests ---

bool GamePlayViewController_IP::isPointInsideRectWithMargin(const platform::Rect& rect,
                                                            platform::Point point, int margin) {
    return board::isPointInsideRectWithMargin(rect, point, margin);
}

platform::Point GamePlayViewController_IP::calculateCenter(const platform::Rect& rect) {
    return board::centerOf(rect);
}

// Compares centres, not outlines: the held piece's centre must be in the snap square around its
// slot's centre, sized by placeMargin_ (24 on phones, 37 on the tablet). False when no piece is
// held.
bool GamePlayViewController_IP::checkForImageFrame() const {
    const PuzzlePiece* piece = drag_.touchedImage();
    if (!piece) return false;
    return board::isInSnapSquare(piece->center(), board::centerOf(piece->correctPosition()),
                                 placeMargin_);
}

bool GamePlayViewController_IP::isPlaced(const PuzzlePiece& piece) const {
    return board::isPlaced(completedImagesArray_, piece);
}

// --- Touches ---

void GamePlayViewController_IP::touchesBegan(const platform::TouchSet&,
                                             const platform::TouchEvent& event) {
    // The character's animation also blocks pick-ups, so the board cannot be changed during its
    // finale.
    if ((mainPuzzleImage_ && mainPuzzleImage_->shouldAnimate()) || loading_) return;
    if (!drag_.mayPickUp(event)) return;
    // The size callback uses the same divisor as the slot, not the piece's own start divisor, so
    // size and slot agree.
    drag_.pickUp(event, *view(), imagesArray_,
                 {pickupMargin_,
                  [this](const PuzzlePiece& piece) { return isPlaced(piece); },
                  [this](const PuzzlePiece& piece) {
                      return imageSize(piece.image(), holeScaleFact_ * deviceScaleFactor_);
                  },
                  {}});
}

void GamePlayViewController_IP::touchesMoved(const platform::TouchSet& touches,
                                             const platform::TouchEvent&) {
    const auto moved = drag_.move(touches, *view(), deviceValues_.dropsOnFourFingers,
                                  [this] { return checkForImageFrame(); });
    // Completion can only change when a piece snaps, so other moves end here.
    if (moved != board::PieceDrag::Move::Snapped) return;
    placeImageAtCorrectPosition(board::PieceDrag::indexOf(imagesArray_, drag_.touchedImage()));
    // Compares counts, so imagesArray_ has to keep its placed pieces: with four pieces, the fourth
    // placing gives 4 against 4.
    if (CharacterBoardRules::isComplete(imagesArray_.size(), completedImagesArray_.size()))
        completeImagePuzzle();
}

void GamePlayViewController_IP::touchesEnded(const platform::TouchSet& touches,
                                             const platform::TouchEvent&) {
    if (drag_.letGo(touches, kFlyBackDuration)) playSound(res::kBounceCharacter);
}

// --- Placing and completion ---

void GamePlayViewController_IP::placeImageAtCorrectPosition(int) {
    // A piece must still be held here; touchesMoved calls this straight after a snap, before the
    // drag is released.
    PuzzlePiece& piece = *drag_.touchedImage();
    // Takes up the exact slot, removing the offset the snap margin allowed. The burst below reads
    // the centre, so this comes first.
    piece.setFrame(piece.correctPosition());
    board::markPlaced(imagesArray_, completedImagesArray_, piece);
    sound_.stop();
    // Old devices get a plain sound instead of the star burst.
    if (Globals::isIpad1orIphone3()) {
        playSound(res::kItemSuccess);
        return;
    }
    if (starBurst_) starBurst_->launch(piece.center(), piece.animation());
    playSound(piece.sound(), CharacterBoardRules::placingVolume(piece.sound()));
}

void GamePlayViewController_IP::completeImagePuzzle() {
    // The sprite view stays the same and only its picture changes, so the finale set up on it
    // carries on. The pieces then leave the view, as they would otherwise cover the character.
    mainPuzzleImage_->setImage(Utils::load(character::fullColourImage(puzzle())));
    for (const PuzzlePiecePtr& piece : completedImagesArray_)
        piece->removeFromSuperview();
    // Set before the delay rather than after the finale, so the half-second wait already counts as
    // solved.
    setPuzzleSolved();
    platform::RunLoop::main().performAfterDelay(
        lifetimeTarget(), [this] { showAnimation(); }, kShowAnimationDelay);
}

// --- Finale ---

void GamePlayViewController_IP::initAnimationSprite() {
    // The player stores references to this controller and to the catalogue entry, so it must not
    // outlive the controller that owns it.
    finale_ = std::make_unique<character::CharacterFinalePlayer>(*this, puzzle(), screen(),
                                                                 deviceScaleFactor_);
    finale_->initAnimationSprite();
}

void GamePlayViewController_IP::initFinale() {
    finale_->initFinale();
}

void GamePlayViewController_IP::showAnimation() {
    finale_->showAnimation();
}

void GamePlayViewController_IP::moveAnimationObjectAndStartAnimation() {
    finale_->moveAnimationObjectAndStartAnimation();
}

void GamePlayViewController_IP::startAnimation() {
    finale_->startAnimation();
}

// The star burst is given this same delegate, so the tag is passed on to identify the sprite; the
// character's is 1.
void GamePlayViewController_IP::willUpdateSprite(int imageTag) {
    if (finale_) finale_->willUpdateSprite(imageTag);
}

void GamePlayViewController_IP::animationFinished(int imageTag) {
    if (finale_) finale_->animationFinished(imageTag);
}

void GamePlayViewController_IP::doOnAnimationFinished() {
    finale_->doOnAnimationFinished();
}

void GamePlayViewController_IP::mainPuzzleImageDidFinishMoving() {
    finale_->mainPuzzleImageDidFinishMoving();
}

void GamePlayViewController_IP::getImageTag(int imageTag) {
    // Taps replay a finished character only.
    if (finale_ && puzzleSolved_) finale_->getImageTag(imageTag);
}

// Filled by position, so the order here must match that of FinaleStage's members.
character::FinaleStage GamePlayViewController_IP::finaleStage() {
    return {view(),      mainPuzzleImage_, background_,
            backButton_, bigBackbutton_,   mainPuzzleImageWhenBigBackbuttonCords_};
}

void GamePlayViewController_IP::stopCurrentSound() {
    sound_.stop();
}

// Handed out as a weak pointer, so a sprite holding it does not keep the controller alive.
std::weak_ptr<SpriteImageViewDelegate> GamePlayViewController_IP::finaleSpriteDelegate() {
    return std::shared_ptr<SpriteImageViewDelegate>(shared_from_this(), this);
}

// --- The tick ---

void GamePlayViewController_IP::onTimer() {
    // The character only advances while it is animating; props and star bursts below tick
    // regardless, since bursts appear while pieces are still being placed.
    if (mainPuzzleImage_ && mainPuzzleImage_->shouldAnimate()) {
        // The golf ball goes through the finale player because it also has a flight to play.
        if (puzzleNumber_ == character::kGolfballPuzzle)
            doGolfballOnTimer();
        else if (puzzleNumber_ == character::kDeerPuzzle)
            doDeerAnimationOnTimer();
        else
            doDefaultAnimationOnTimer();
    }
    if (finale_) finale_->doPropsOnTimer();
    if (starBurst_) starBurst_->onTimer();
}

void GamePlayViewController_IP::doGolfballOnTimer() {
    finale_->doGolfballOnTimer();
}

void GamePlayViewController_IP::doDeerAnimationOnTimer() {
    mainPuzzleImage_->updateViewDoTransform(false, true);
}

void GamePlayViewController_IP::doDefaultAnimationOnTimer() {
    mainPuzzleImage_->updateViewDoTransform(false, true);
}

// --- Sounds ---

void GamePlayViewController_IP::playSound(const std::string& name, float volume) {
    sound_.play(name, {volume});
}

// Uses a fresh player, for finale sounds that must overlap what is already playing.
void GamePlayViewController_IP::playSoundUsingNewAudioPlayer(const std::string& name,
                                                             float volume) {
    board::OneShotPlayer::play(name, volume);
}

}  // namespace jigsy
