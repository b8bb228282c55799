#include "game/character/GamePlayViewController_IP.h"

#include <algorithm>

#include "game/board/MenuMusicPlayer.h"
#include "game/character/CharacterBoardRules.h"
#include "game/character/CharacterPieceTable.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Log.h"
#include "platform/store/Folders.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"

namespace jigsy {

namespace {

using character::CharacterBoardRules;
using character::Screen;

constexpr double kTickInterval = 1.0 / 30.0;
constexpr double kFlyBackDuration = 0.38;
constexpr double kShowAnimationDelay = 0.5;
constexpr double kBigBackButtonFadeDuration = 0.8;
constexpr double kMenuMusicDelay = 0.3;
constexpr float kLeavingClickVolume = 0.9f;

// Resizes a view to `size` around its present centre.
void resizeKeepingCenter(platform::View& view, platform::Size size) {
    const platform::Point center = view.center();
    view.setFrame({0, 0, size.width, size.height});
    view.setCenter(center);
}

platform::Size imageSize(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

platform::Point point(character::ScreenPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

GamePlayViewController_IP::GamePlayViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)) {
    bindOutlet("background", background_);
}

GamePlayViewController_IP::~GamePlayViewController_IP() {
    if (timer_) timer_->invalidate();
}

Screen GamePlayViewController_IP::phoneScreen() {
    return Globals::isIphone5() ? Screen::Phone4Inch : Screen::Phone;
}

const character::CharacterPuzzle& GamePlayViewController_IP::puzzle() const {
    return character::characterPuzzle(puzzleNumber_);
}

void GamePlayViewController_IP::viewDidLoad() {
    loading_ = true;
    ViewController::viewDidLoad();
    deviceScaleFactor_ = 2.0f;
    placeMargin_ = 24;
    pickupMargin_ = 18;
    // On the iPad the subclass tells the delegate itself, after its own values.
    if (!Globals::isIpad())
        if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
    view()->setMultipleTouchEnabled(true);
}

void GamePlayViewController_IP::initWithPuzzleImage(int puzzle, int index) {
    // The catalogue has fifteen puzzles; any other number leaves an empty board whose back
    // button still works, rather than failing inside the screen change.
    if (puzzle < 1 || puzzle > character::kPuzzleCount) {
        platform::Log::format("no character puzzle %d", puzzle);
        const res::BackButtonFace* face = res::backButtonFace("lightblue");
        initBackbutton(face ? Utils::load(face->smallFace) : nullptr);
        loading_ = false;
        return;
    }
    puzzleNumber_ = puzzle;
    puzzleIndex_ = index;
    initPuzzle();
    setPlaceAndPickupMarginFromNrOfPieces();
    const platform::Point center = mainPuzzleImage_->center();
    holeScaleFact_ = static_cast<float>(this->puzzle().holeScale[screen()]);
    mainPuzzleImage_->setFrame(
        {{0, 0}, imageSize(mainPuzzleImage_->image(), holeScaleFact_ * deviceScaleFactor_)});
    mainPuzzleImage_->setCenter(center);
    if (background_)
        background_->setImage(Utils::loadDeviceBg(character::backgroundImage(this->puzzle())));
    view()->addSubview(mainPuzzleImage_);
    // The car-wash character is added above the small back button: keep the way out on top.
    if (puzzleNumber_ == 6 && backButton_) view()->bringSubviewToFront(backButton_.get());
    placeRandomImages();
    initSound();
    initCorectPieceStars();
    loading_ = false;
}

void GamePlayViewController_IP::initPuzzle() {
    const character::CharacterPuzzle& p = puzzle();
    const Screen phone = phoneScreen();
    mainPuzzleImageWhenBigBackbuttonCords_ = {0, 0};
    namePattern_ = std::string(p.namePattern);
    mainPuzzleImage_ = std::make_shared<SpriteImageView>(
        Utils::load(character::silhouetteImage(p, useThinLine())));
    mainPuzzleImage_->setCenter(point(p.silhouetteCentre[phone]));
    nrOfPieces_ = p.nrOfPieces;
    initAnimationSprite();
    initFinale();
    mainPuzzleImage_->setSpriteInterval(p.spriteInterval);
    successSound_ = std::string(p.successSound);
    const res::BackButtonFace* face = res::backButtonFace(std::string(p.backButtonColour));
    initBackbutton(face ? Utils::load(face->smallFace) : nullptr);
    initBigBackbuttonWithName(face ? face->bigFace : "", point(p.bigBackButtonCentre[phone]));
    if (p.restingX[phone])
        mainPuzzleImageWhenBigBackbuttonCords_ = {static_cast<float>(*p.restingX[phone]),
                                                  mainPuzzleImage_->center().y};
    if (mainPuzzleImageWhenBigBackbuttonCords_ == platform::Point{0, 0})
        mainPuzzleImageWhenBigBackbuttonCords_ = mainPuzzleImage_->center();
}

void GamePlayViewController_IP::setPlaceAndPickupMarginFromNrOfPieces() {
    if (nrOfPieces_ <= 6) pickupMargin_ = 20;
}

void GamePlayViewController_IP::placeRandomImages() {
    imagesArray_.clear();
    completedImagesArray_.clear();
    for (int i = 1; i <= nrOfPieces_; ++i) {
        auto piece = std::make_shared<PuzzlePiece>(Utils::load(character::pieceImage(puzzle(), i)));
        initPiece(*piece, i);
        piece->setTag(i);
        view()->addSubview(piece);
        imagesArray_.push_back(piece);
    }
}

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
    piece.setAnimation(p.burstTypes.at(static_cast<std::size_t>(pieceId - 1)));
    piece.setSound(std::string(p.placingSound));
    setPieceGeometry(piece, pieceId, phoneScreen());
}

void GamePlayViewController_IP::initSound() {
    // A silent click wakes the audio output, so the first placing sound starts at once.
    theAudioPlayer_ =
        platform::AudioPlayer::create(platform::Folders::pathForResource(res::kButtonClick));
    if (!theAudioPlayer_) return;
    theAudioPlayer_->setVolume(0);
    theAudioPlayer_->play();
}

void GamePlayViewController_IP::initCorectPieceStars() {
    timer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, true, lifetimeTarget(),
                                                     [this] { onTimer(); });
    if (Globals::isIpad1orIphone3()) return;
    starBurst_ = std::make_unique<character::CorrectPieceStarBurst>(
        *view(), puzzleNumber_, deviceScaleFactor_, Globals::isIpad() ? 4.0f : 2.0f,
        std::shared_ptr<SpriteImageViewDelegate>(shared_from_this(), this));
}

// --- Back buttons ---

float GamePlayViewController_IP::backButtonScaleExtraFactor() const {
    return Globals::isIphone5() ? 1.03f : 1.15f;
}

void GamePlayViewController_IP::initBackbutton(platform::ImagePtr face) {
    const platform::ImagePtr plate = Utils::load(res::kBackButtonBackground);
    const float scale = deviceScaleFactor_ * backButtonScaleExtraFactor();
    const platform::Size size = imageSize(plate, scale);
    backButton_ = UIBackButton::initWithBackground(plate, std::move(face),
                                                   {509, 10, size.width, size.height}, scale);
    if (!backButton_) return;
    const platform::Point origin =
        Globals::isIphone5() ? platform::Point{506, 6} : platform::Point{422, 6};
    backButton_->setFrame({origin, size});
    backButton_->addTarget(lifetimeTarget(), [this] { backButtonAction(); });
    view()->addSubview(backButton_);
}

void GamePlayViewController_IP::initBigBackbuttonWithName(const std::string& name,
                                                          platform::Point center) {
    bigBackbutton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    const platform::ImagePtr image = Utils::load(name);
    bigBackbutton_->setImage(image, platform::ControlState::Normal);
    const float k = Globals::isIphone5() ? 1.0f : 1.07f;
    bigBackbutton_->setFrame({{0, 0}, imageSize(image, deviceScaleFactor_ * k)});
    bigBackbutton_->setCenter(center);
    bigBackbutton_->setAlpha(0);
    bigBackbutton_->addTarget(
        lifetimeTarget(), [this] { backButtonAction(); }, platform::ControlEventTouchUpInside);
}

void GamePlayViewController_IP::fadeOutBigBackButton() {
    platform::ViewAnimation::begin("fadeOutBigBackButton");
    platform::ViewAnimation::setDuration(kBigBackButtonFadeDuration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    bigBackbutton_->setAlpha(0);
    platform::ViewAnimation::commit();
}

void GamePlayViewController_IP::backButtonAction() {
    if (hasLeft_) return;
    hasLeft_ = true;
    if (puzzleSolved_) playSoundUsingNewAudioPlayer(res::kButtonClick, kLeavingClickVolume);
    if (theAudioPlayer_ && theAudioPlayer_->isPlaying()) theAudioPlayer_->stop();
    if (mainPuzzleImage_) mainPuzzleImage_->setShouldAnimate(false);
    if (finale_) finale_->freeze();
    platform::RunLoop::main().cancelPerformRequests(lifetimeTarget());
    if (timer_) timer_->invalidate();
    if (mainPuzzleImage_) mainPuzzleImage_->setAnimationArray({});
    startMenuMusic();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void GamePlayViewController_IP::startMenuMusic() {
    auto* navigation = navigationController();
    if (!navigation || navigation->viewControllers().empty()) return;
    const platform::ViewControllerPtr& menu = navigation->viewControllers().front();
    auto* player = dynamic_cast<MenuMusicPlayer*>(menu.get());
    if (!player) return;
    // The menu outlives this board, so the call is tied to the menu, not to this screen.
    platform::RunLoop::main().performAfterDelay(
        menu->lifetimeTarget(), [player] { player->playMenuMusic(); }, kMenuMusicDelay);
}

// --- Hit and snap tests ---

bool GamePlayViewController_IP::isPointInsideRectWithMargin(const platform::Rect& rect,
                                                            platform::Point point, int margin) {
    return CharacterBoardRules::isPointInsideRectWithMargin(rect, point, margin);
}

platform::Point GamePlayViewController_IP::calculateCenter(const platform::Rect& rect) {
    return CharacterBoardRules::calculateCenter(rect);
}

bool GamePlayViewController_IP::checkForImageFrame() const {
    if (!touchedImage_) return false;
    return CharacterBoardRules::isInSnapWindow(touchedImage_->center(),
                                               touchedImage_->correctPosition(), placeMargin_);
}

// --- Touches ---

void GamePlayViewController_IP::touchesBegan(const platform::TouchSet&,
                                             const platform::TouchEvent& event) {
    if ((mainPuzzleImage_ && mainPuzzleImage_->shouldAnimate()) || loading_) return;
    // A lone touch clears a hold whose touch was lost; a second finger leaves a hold alone.
    if (event.allTouches().size() == 1)
        isImageHold_ = 0;
    else if (isImageHold_)
        return;
    isImageHold_ = 0;
    std::vector<CharacterBoardRules::PieceState> states;
    for (const PuzzlePiecePtr& piece : imagesArray_) {
        const bool placed = std::find(completedImagesArray_.begin(), completedImagesArray_.end(),
                                      piece) != completedImagesArray_.end();
        states.push_back({piece->frame(), placed});
    }
    for (const platform::TouchPtr& touch : event.allTouches()) {
        const platform::Point location = touch->locationInView(view().get());
        const auto index = CharacterBoardRules::pieceToPickUp(states, location, pickupMargin_);
        if (!index) continue;
        PuzzlePiece& piece = *imagesArray_[*index];
        const platform::Point center = piece.center();
        piece.setTouchedPositionRelativCenter({location.x - center.x, location.y - center.y});
        touchedImage_ = &piece;
        piece.setAssociatedTouch(touch);
        isImageHold_ = 1;
        view()->bringSubviewToFront(&piece);
        lastRectPosition_ = piece.frame();
        resizeKeepingCenter(piece, imageSize(piece.image(), holeScaleFact_ * deviceScaleFactor_));
        return;
    }
}

void GamePlayViewController_IP::touchesMoved(const platform::TouchSet& touches,
                                             const platform::TouchEvent&) {
    // A four- or five-finger swipe on the iPad lets go of the piece where it is.
    if (Globals::isIpad() && (touches.size() == 4 || touches.size() == 5)) {
        isImageHold_ = 0;
        return;
    }
    if (!isImageHold_ || !touchedImage_) return;
    for (const platform::TouchPtr& touch : touches) {
        if (touch.get() != touchedImage_->associatedTouch()) continue;
        const platform::Point location = touch->locationInView(view().get());
        const platform::Point offset = touchedImage_->touchedPositionRelativCenter();
        touchedImage_->setCenter({location.x - offset.x, location.y - offset.y});
        if (!checkForImageFrame()) return;
        isImageHold_ = 0;
        const auto held =
            std::find_if(imagesArray_.begin(), imagesArray_.end(),
                         [&](const PuzzlePiecePtr& p) { return p.get() == touchedImage_; });
        placeImageAtCorrectPosition(static_cast<int>(held - imagesArray_.begin()));
        if (CharacterBoardRules::isComplete(imagesArray_.size(), completedImagesArray_.size()))
            completeImagePuzzle();
        return;
    }
}

void GamePlayViewController_IP::touchesEnded(const platform::TouchSet& touches,
                                             const platform::TouchEvent&) {
    if (!isImageHold_ || !touchedImage_) return;
    if (!touches.contains(touchedImage_->associatedTouch())) return;
    platform::ViewAnimation::begin("flyBack");
    platform::ViewAnimation::setDuration(kFlyBackDuration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    touchedImage_->setFrame(lastRectPosition_);
    platform::ViewAnimation::commit();
    playSound(res::kBounceCharacter);
    isImageHold_ = 0;
}

// --- Placing and completion ---

void GamePlayViewController_IP::placeImageAtCorrectPosition(int) {
    PuzzlePiece& piece = *touchedImage_;
    piece.setFrame(piece.correctPosition());
    const auto held = std::find_if(imagesArray_.begin(), imagesArray_.end(),
                                   [&](const PuzzlePiecePtr& p) { return p.get() == &piece; });
    if (held != imagesArray_.end() &&
        std::find(completedImagesArray_.begin(), completedImagesArray_.end(), *held) ==
            completedImagesArray_.end())
        completedImagesArray_.push_back(*held);
    if (theAudioPlayer_ && theAudioPlayer_->isPlaying()) theAudioPlayer_->stop();
    // Old devices get a plain sound instead of the star burst.
    if (Globals::isIpad1orIphone3()) {
        playSound(res::kItemSuccess);
        return;
    }
    if (starBurst_) starBurst_->launch(piece.center(), piece.animation());
    playSound(piece.sound(), CharacterBoardRules::placingVolume(piece.sound()));
}

void GamePlayViewController_IP::completeImagePuzzle() {
    mainPuzzleImage_->setImage(Utils::load(character::fullColourImage(puzzle())));
    for (const PuzzlePiecePtr& piece : completedImagesArray_)
        piece->removeFromSuperview();
    setPuzzleSolved();
    platform::RunLoop::main().performAfterDelay(
        lifetimeTarget(), [this] { showAnimation(); }, kShowAnimationDelay);
}

// --- Finale ---

void GamePlayViewController_IP::initAnimationSprite() {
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

character::FinaleStage GamePlayViewController_IP::finaleStage() {
    return {view(),      mainPuzzleImage_, background_,
            backButton_, bigBackbutton_,   mainPuzzleImageWhenBigBackbuttonCords_};
}

void GamePlayViewController_IP::stopCurrentSound() {
    if (theAudioPlayer_ && theAudioPlayer_->isPlaying()) theAudioPlayer_->stop();
}

std::weak_ptr<SpriteImageViewDelegate> GamePlayViewController_IP::finaleSpriteDelegate() {
    return std::shared_ptr<SpriteImageViewDelegate>(shared_from_this(), this);
}

// --- The tick ---

void GamePlayViewController_IP::onTimer() {
    if (mainPuzzleImage_ && mainPuzzleImage_->shouldAnimate()) {
        if (puzzleNumber_ == character::kGolfballPuzzle)
            doGolfballOnTimer();
        else if (puzzleNumber_ == 1)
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
    if (name.empty()) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
    if (!player) return;
    theAudioPlayer_ = std::move(player);
    theAudioPlayer_->setNumberOfLoops(0);
    theAudioPlayer_->setVolume(volume);
    theAudioPlayer_->play();
}

void GamePlayViewController_IP::playSoundUsingNewAudioPlayer(const std::string& name,
                                                             float volume) {
    if (name.empty()) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
    if (!player) return;
    // The shared Utils object holds the player until it has played to its end.
    Utils::sharedInstance()->holdUntilFinished(player);
    player->setNumberOfLoops(0);
    player->setVolume(volume);
    player->play();
}

}  // namespace jigsy
