#include "game/scene/GamePlayLocationViewController_IP.h"

#include <algorithm>

#include "game/board/MenuMusicPlayer.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/core/Thread.h"
#include "platform/store/Folders.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"

namespace jigsy {

namespace {

using scene::Screen;

constexpr double kFlyBackDuration = 0.37;
constexpr double kAudioThreadKeepAlive = 2.0;
constexpr double kMenuMusicDelay = 0.3;
constexpr double kBigBackButtonFade = 1.0;
constexpr double kEnablePiecesSoundsDelay = 0.5;
constexpr float kLeavingClickVolume = 0.9f;

platform::Size imageSize(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

platform::Point point(scene::ScenePoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

platform::Point centerOf(const platform::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

void resizeKeepingCenter(platform::View& view, platform::Size size) {
    const platform::Point center = view.center();
    view.setFrame({0, 0, size.width, size.height});
    view.setCenter(center);
}

}  // namespace

GamePlayLocationViewController_IP::GamePlayLocationViewController_IP(std::string interfaceName)
    : ViewController(std::move(interfaceName)), reward_(SceneReward::create(*this)) {
    bindOutlet("mainPuzzleImage", mainPuzzleImage_);
    bindOutlet("menuView", menuView_);
}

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
    loading_ = true;
    ViewController::viewDidLoad();
    view()->setMultipleTouchEnabled(true);
    deviceScaleFactor_ = 2.0f;
    placeMargin_ = 30;
    pickupMargin_ = 17;
    inRewardAnimation_ = false;
    shouldUseSoundDelegate_ = false;
    if (!audioThread_.joinable()) {
        shouldKeepRunning_ = true;
        audioThread_ = std::thread([this] { timerStart(); });
        // One-shot sounds may be handed over as soon as the view has loaded.
        std::unique_lock lock(audioMutex_);
        audioStarted_.wait(lock, [this] { return audioLoop_ != nullptr; });
    }
    balloonOrBubbleTag_ = 100;
    // On the iPad the subclass tells the delegate itself, after its own values.
    if (!Globals::isIpad())
        if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
}

void GamePlayLocationViewController_IP::timerStart() {
    platform::setCurrentThreadName("audio");
    platform::RunLoop& loop = platform::RunLoop::current();
    // The timer does nothing: it only keeps the loop alive between sounds.
    threadTimer_ = loop.scheduleTimer(kAudioThreadKeepAlive, true, [this] { timerOnThread(); });
    {
        std::lock_guard lock(audioMutex_);
        audioLoop_ = &loop;
        audioThreadRunning_ = true;
    }
    audioStarted_.notify_all();
    while (shouldKeepRunning_)
        loop.run();
    // The loop goes with this thread: nothing may be posted to it any more.
    std::lock_guard lock(audioMutex_);
    audioLoop_ = nullptr;
    audioThreadRunning_ = false;
}

void GamePlayLocationViewController_IP::performOnAudioThread(std::function<void()> job) {
    std::lock_guard lock(audioMutex_);
    if (audioLoop_ && shouldKeepRunning_) audioLoop_->post(std::move(job));
}

void GamePlayLocationViewController_IP::stopAudioThread() {
    std::lock_guard lock(audioMutex_);
    if (!audioLoop_ || !shouldKeepRunning_) return;
    shouldKeepRunning_ = false;
    platform::RunLoop* loop = audioLoop_;
    loop->post([this, loop] {
        if (threadTimer_) threadTimer_->invalidate();
        threadTimer_.reset();
        loop->stop();
    });
}

void GamePlayLocationViewController_IP::joinAudioThread() {
    if (audioThread_.joinable()) audioThread_.join();
}

// --- Scene build ---

void GamePlayLocationViewController_IP::initWithPuzzleImage(int puzzle, int index) {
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
    if (nrOfPieces_ <= 3) pickupMargin_ = 25;
}

int GamePlayLocationViewController_IP::typeOfRewardFromIndex() const {
    return rewards::typeOfRewardFromIndex(puzzleIndex_, rewards::isOlderDevice());
}

void GamePlayLocationViewController_IP::placeRandomImages() {
    puzzlePieces_.clear();
    puzzleHoles_.clear();
    completedImagesArray_.clear();
    for (int i = 0; i < nrOfPieces_; ++i) {
        const int pieceId = i + 1;
        auto piece =
            PuzzlePiece::initWithImage(Utils::load(scene::loosePieceImage(puzzleNumber_, pieceId)));
        auto hole =
            PuzzleHole::initWithImage(Utils::load(scene::holeImage(puzzleNumber_, pieceId)));
        initPiece(*piece, pieceId, *hole);
        piece->setPuzzleHole(hole);
        piece->setTag(pieceId);
        piece->setHighlightedImage(Utils::load(scene::placedPieceImage(puzzleNumber_, pieceId)));
        view()->addSubview(hole);
        view()->addSubview(piece);
        puzzlePieces_.push_back(piece);
        puzzleHoles_.push_back(hole);
    }
}

void GamePlayLocationViewController_IP::setPieceGeometry(PuzzlePiece& piece, int pieceId,
                                                         PuzzleHole& hole, Screen on) const {
    const scene::ScenePiece& p = scene()->pieces.at(static_cast<std::size_t>(pieceId - 1));
    const auto s = static_cast<float>(p.holeSizeFactor[on]);
    const auto a = static_cast<float>(p.looseDivisor[on]);
    hole.setSizeFactor(s);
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
    // A silent click wakes the audio output, so the first piece's sound starts at once.
    theAudioPlayer_ =
        platform::AudioPlayer::create(platform::Folders::pathForResource(res::kButtonClick));
    if (!theAudioPlayer_) return;
    theAudioPlayer_->setVolume(0);
    theAudioPlayer_->play();
}

// --- Back buttons ---

void GamePlayLocationViewController_IP::initBackbutton(platform::ImagePtr face) {
    const platform::ImagePtr plate = Utils::load(res::kBackButtonBackground);
    const float k = screen() == Screen::Tablet ? 1.0f : Globals::isIphone5() ? 1.03f : 1.15f;
    const float scale = deviceScaleFactor_ * k;
    const platform::Size size = imageSize(plate, scale);
    backButton_ = UIBackButton::initWithBackground(plate, std::move(face),
                                                   {509, 10, size.width, size.height}, scale);
    if (!backButton_) return;
    const platform::Point origin =
        Globals::isIphone5() ? platform::Point{503, 8} : platform::Point{422, 8};
    backButton_->setFrame({origin, size});
    backButton_->addTarget(lifetimeTarget(), [this] { backButtonAction(); });
    view()->addSubview(backButton_);
}

void GamePlayLocationViewController_IP::initBigBackbuttonWithName(const std::string& name,
                                                                  platform::Point center) {
    bigBackbutton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
    const platform::ImagePtr image = Utils::load(name);
    bigBackbutton_->setImage(image, platform::ControlState::Normal);
    const scene::Scene* s = scene();
    const auto f = static_cast<float>(s ? s->bigBackButtonDivisor[screen()] : 1.09);
    bigBackbutton_->setFrame({{0, 0}, imageSize(image, f * deviceScaleFactor_)});
    bigBackbutton_->setCenter(center);
    bigBackbutton_->setAlpha(0);
    bigBackbutton_->addTarget(
        lifetimeTarget(), [this] { backButtonAction(); }, platform::ControlEventTouchUpInside);
}

void GamePlayLocationViewController_IP::backButtonAction() {
    if (hasLeft_) return;
    hasLeft_ = true;
    if (inRewardAnimation_) {
        reward_->invalidateTimer();
        playSoundUsingNewAudioPlayer(res::kButtonClick, kLeavingClickVolume);
    }
    if (theAudioPlayer_ && theAudioPlayer_->isPlaying()) theAudioPlayer_->stop();
    platform::RunLoop::main().cancelPerformRequests(lifetimeTarget());
    // The pieces stay on screen for the slide out, but the board lets go of them.
    touchedImage_ = nullptr;
    isImageHold_ = 0;
    puzzleHoles_.clear();
    puzzlePieces_.clear();
    completedImagesArray_.clear();
    reward_->releaseFrames();
    stopAudioThread();
    startMenuMusic();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void GamePlayLocationViewController_IP::startMenuMusic() {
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

bool GamePlayLocationViewController_IP::isPointInsideRectWithMargin(const platform::Rect& rect,
                                                                    platform::Point point,
                                                                    int margin) {
    const auto m = static_cast<float>(margin);
    const platform::Rect grown{rect.origin.x - m, rect.origin.y - m, rect.size.width + 2 * m,
                               rect.size.height + 2 * m};
    return grown.contains(point);
}

bool GamePlayLocationViewController_IP::checkForImageFrame() const {
    if (!touchedImage_ || !touchedImage_->puzzleHole()) return false;
    const platform::Point piece = touchedImage_->center();
    const platform::Point hole = touchedImage_->puzzleHole()->center();
    const auto m = static_cast<float>(placeMargin_);
    return hole.x - m <= piece.x && piece.x <= hole.x + m && hole.y - m <= piece.y &&
           piece.y <= hole.y + m;
}

bool GamePlayLocationViewController_IP::isPlaced(const PuzzlePiece& piece) const {
    return std::any_of(completedImagesArray_.begin(), completedImagesArray_.end(),
                       [&](const PuzzlePiecePtr& p) { return p.get() == &piece; });
}

// --- Touches ---

void GamePlayLocationViewController_IP::touchesBegan(const platform::TouchSet&,
                                                     const platform::TouchEvent& event) {
    if (inRewardAnimation_ && !enablePiecesSound_) return;
    if (loading_) return;
    // A lone touch clears a hold whose touch was lost; a second finger leaves a hold alone.
    if (event.allTouches().size() == 1)
        isImageHold_ = 0;
    else if (isImageHold_)
        return;
    isImageHold_ = 0;
    for (const platform::TouchPtr& touch : event.allTouches()) {
        const platform::Point location = touch->locationInView(view().get());
        for (const PuzzlePiecePtr& piece : puzzlePieces_) {
            if (!isPointInsideRectWithMargin(piece->frame(), location, pickupMargin_)) continue;
            const platform::Point center = piece->center();
            piece->setTouchedPositionRelativCenter({location.x - center.x, location.y - center.y});
            if (isPlaced(*piece)) {
                playRequestedSound(piece->sound());
                continue;
            }
            touchedImage_ = piece.get();
            piece->setAssociatedTouch(touch);
            isImageHold_ = 1;
            view()->bringSubviewToFront(piece.get());
            lastRectPosition_ = piece->frame();
            const float s = piece->puzzleHole() ? piece->puzzleHole()->sizeFactor() : 1.0f;
            resizeKeepingCenter(*piece, imageSize(piece->image(), deviceScaleFactor_ * s));
            return;
        }
    }
}

void GamePlayLocationViewController_IP::touchesMoved(const platform::TouchSet& touches,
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
            std::find_if(puzzlePieces_.begin(), puzzlePieces_.end(),
                         [&](const PuzzlePiecePtr& p) { return p.get() == touchedImage_; });
        placeImageAtCorrectPosition(static_cast<int>(held - puzzlePieces_.begin()));
        return;
    }
}

void GamePlayLocationViewController_IP::touchesEnded(const platform::TouchSet& touches,
                                                     const platform::TouchEvent&) {
    if (!isImageHold_ || !touchedImage_) return;
    if (!touches.contains(touchedImage_->associatedTouch())) return;
    platform::ViewAnimation::begin("flyBack");
    platform::ViewAnimation::setDuration(kFlyBackDuration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    touchedImage_->setFrame(lastRectPosition_);
    platform::ViewAnimation::commit();
    playRequestedSound(res::kBounceScene);
    isImageHold_ = 0;
}

// --- Placing and completion ---

void GamePlayLocationViewController_IP::placeImageAtCorrectPosition(int) {
    PuzzlePiece& piece = *touchedImage_;
    const std::string sound = piece.sound().empty() ? res::kItemSuccess : piece.sound();
    const PuzzleHolePtr& hole = piece.puzzleHole();
    const float s = hole ? hole->sizeFactor() : 1.0f;
    piece.setImage(piece.highlightedImage());
    piece.setFrame({piece.frame().origin, imageSize(piece.image(), deviceScaleFactor_ * s)});
    if (hole) {
        piece.setCenter(centerOf(hole->frame()));
        hole->removeFromSuperview();
    }
    const auto held = std::find_if(puzzlePieces_.begin(), puzzlePieces_.end(),
                                   [&](const PuzzlePiecePtr& p) { return p.get() == &piece; });
    if (held != puzzlePieces_.end() && !isPlaced(piece)) completedImagesArray_.push_back(*held);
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
        std::weak_ptr<platform::AudioPlayer> weakPlayer = player;
        platform::RunLoop::main().post([weakSelf, weakPlayer, this] {
            auto self = weakSelf.lock();
            auto finished = weakPlayer.lock();
            if (self && finished) audioPlayerDidFinishPlaying(finished, true);
        });
        return;
    }
    if (hasLeft_ || !shouldUseSoundDelegate_ || player != theAudioPlayer_) return;
    shouldUseSoundDelegate_ = false;
    completeImagePuzzle();
}

void GamePlayLocationViewController_IP::completeImagePuzzle() {
    inRewardAnimation_ = true;
    if (backButton_) backButton_->setUserInteractionEnabled(false);
    startSelectedReward();
}

void GamePlayLocationViewController_IP::removeCompletedAnimation() {
    view()->addSubview(bigBackbutton_);
    platform::ViewAnimation::begin("removeCompletedAnimation");
    platform::ViewAnimation::setDuration(kBigBackButtonFade);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    const SceneReward& reward = *reward_;
    for (platform::View* faded : std::initializer_list<platform::View*>{
             reward.rewardMainCharacter().get(), reward.rewardBackgroundBlink().get(),
             reward.rewardBackgroundCircle().get(), backButton_.get(),
             reward.rewardShadeView().get()})
        if (faded) faded->setAlpha(0);
    bigBackbutton_->setAlpha(1);
    platform::ViewAnimation::commit();
    if (!isBalloonOrBubbleReward())
        platform::RunLoop::main().performAfterDelay(
            lifetimeTarget(), [this] { enablePiecesSounds(); }, kEnablePiecesSoundsDelay);
}

void GamePlayLocationViewController_IP::enablePiecesSounds() {
    enablePiecesSound_ = true;
}

// --- Sounds ---

void GamePlayLocationViewController_IP::playRequestedSound(const std::string& name, float volume) {
    if (theAudioPlayer_ && theAudioPlayer_->isPlaying()) theAudioPlayer_->stop();
    if (name.empty()) return;
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(name));
    if (!player) return;
    theAudioPlayer_ = std::move(player);
    theAudioPlayer_->setNumberOfLoops(0);
    theAudioPlayer_->setVolume(volume);
    if (shouldUseSoundDelegate_)
        theAudioPlayer_->setDelegate(
            std::shared_ptr<platform::AudioPlayerDelegate>(shared_from_this(), this));
    theAudioPlayer_->play();
}

void GamePlayLocationViewController_IP::playSoundUsingNewAudioPlayer(const std::string& name,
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

void GamePlayLocationViewController_IP::playSoundOnThread(const std::string& name) {
    performOnAudioThread([name] { playSoundUsingNewAudioPlayer(name); });
}

void GamePlayLocationViewController_IP::playSoundWithInfo(const SoundInfo& info) {
    playSoundUsingNewAudioPlayer(info.sound(), info.volume());
}

void GamePlayLocationViewController_IP::playSoundOnThread(const SoundInfo& info) {
    performOnAudioThread([info] { playSoundWithInfo(info); });
}

}  // namespace jigsy
