/*
 * Runs the splash screen from launch until the category menu takes its place. loadView stacks the
 * pictures with the still invisible menu on top, then schedules the buttons and jingles; a
 * repeating timer drives the intro sprite and starts the looping music when phase 2 begins. A tap
 * on the play button, or a puzzle requested at launch, leads to fadeScreen, which fades picture
 * and music side by side. finishedFading then takes the splash pieces away and reveals the menu
 * inside the same root view. The iPad class at the end changes only which category screen and
 * which kind of logo view are made.
 */
#include "game/menus/SplashViewController_IP.h"

#include "game/gate/ReviewButton.h"
#include "game/menus/CategoryViewController.h"
#include "game/menus/LogoScale.h"
#include "game/menus/SelectionRows.h"
#include "game/promotion/PromoSetup.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ImageLoading.h"
#include "platform/store/Folders.h"
#include "platform/ui/Animation.h"

namespace jigsy {

namespace {

constexpr float kPlayButtonDrop = 20;
// The music fade has two stages: steps of 0.03 every 0.1 s down to 0.05, then steps of 0.01 every
// 0.05 s down to 0.01. A fast step starts above 0.05 and so ends above 0.02, which means the
// volume can't go below zero.
constexpr float kFadeFastFloor = 0.05f, kFadeFastStep = 0.03f;
constexpr double kFadeFastDelay = 0.1;
constexpr float kFadeSlowFloor = 0.01f, kFadeSlowStep = 0.01f;
constexpr double kFadeSlowDelay = 0.05;
// The intro animation: phase 1 plays once, phase 2 loops.
const std::vector<int> kPhase1Pictures{0, 1, 2, 3};
// Picture numbers, not positions: the list climbs from 4 to 9, comes back through 8 and 7, and
// rests on 3, the last picture of phase 1, before it loops.
const std::vector<int> kPhase2Pictures{4, 5, 6, 7, 8, 9, 8, 7, 3};

// Returns null when no player can be made for the file, so users of the result test it first. A
// loop count of 0 plays the sound once, -1 repeats it until it is stopped.
std::shared_ptr<platform::AudioPlayer> preparedPlayer(const std::string& fileName, int loops,
                                                      float volume) {
    auto player = platform::AudioPlayer::create(platform::Folders::pathForResource(fileName));
    if (!player) return nullptr;
    player->setNumberOfLoops(loops);
    player->setVolume(volume);
    player->prepareToPlay();
    return player;
}

// Plays a one-shot sound that the shared Utils object holds until it has ended.
void playOnce(std::shared_ptr<platform::AudioPlayer>& player) {
    if (!player) return;
    // The hold has to come before the reset below: that drops this screen's reference, and without
    // another owner the player could be destroyed in mid-sound. The emptied field also makes a
    // second call do nothing until the sound is prepared again.
    Utils::sharedInstance()->holdUntilFinished(player);
    player->play();
    player.reset();
}

// The splash's own pictures are decoded on other threads while the screen is built: those of
// the first frame side by side at once, so that it waits only for them; the intro's later
// pictures after them, ready long before their turn.
platform::ImagePtr loadInBackground(
    const std::string& fileName,
    platform::BackgroundDecode when = platform::BackgroundDecode::now) {
    return platform::imageDecodedInBackground(platform::Folders::pathForResource(fileName), when);
}

// Turns pixels into points; a larger divisor gives a smaller view. With a scale factor of 2 and a
// logo scale of 1.05 the divisor is 2.1, so a picture 672 pixels wide becomes 320 points wide. A
// null picture gives an empty size.
platform::Size sizeOf(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

}  // namespace

SplashViewController_IP::SplashViewController_IP() = default;

// Sounds already passed to playOnce are not stopped here, since the shared Utils object holds them
// until they end.
SplashViewController_IP::~SplashViewController_IP() {
    if (timer_) timer_->invalidate();
    if (musicAudioPlayer_) musicAudioPlayer_->stop();
}

// Call this before the view loads: buildNavigationStack passes the opener on to the category
// screen while loading. This screen holds the owning reference, the category screen only a weak
// one.
void SplashViewController_IP::openPuzzleAtLaunch(int puzzleType, int puzzleNumber) {
    opener_ = std::make_shared<PuzzleOpener>(puzzleType, puzzleNumber);
}

// False when no puzzle was requested, while its icon is still untapped, and during the push
// animation. It turns false again when the user goes back, as the stack is then less than three
// deep.
bool SplashViewController_IP::hasOpenedPuzzleAtLaunch() const {
    if (!opener_ || opener_->isPending() || !navigationController_) return false;
    // Category, selection and the puzzle itself.
    constexpr std::size_t kPuzzleDepth = 3;
    return navigationController_->viewControllers().size() == kPuzzleDepth &&
           !navigationController_->isTransitioning();
}

platform::Point SplashViewController_IP::screenCentre() const {
    return {static_cast<float>(Globals::screenWidth() / 2),
            static_cast<float>(Globals::screenHeight() / 2)};
}

void SplashViewController_IP::loadView() {
    enableSilentModeAudio();
    // Must be set before the build steps, which divide picture sizes by it.
    deviceScaleFactor_ = Globals::deviceScaleFactor();
    prepareToPlayIntroSound();
    prepareToSuccessSound();
    prepareToSuccessSound2();

    auto root = std::make_shared<platform::View>(
        platform::Rect{0, 0, static_cast<float>(Globals::screenWidth()),
                       static_cast<float>(Globals::screenHeight())});
    setView(root);
    buildBackground(*root);
    buildIntroAnimation(*root);
    buildLogo(*root);
    // Added last so that the menu lies above the splash pictures; its zero alpha keeps them
    // visible.
    buildNavigationStack(*root);

    auto& loop = platform::RunLoop::main();
    // The delayed calls capture a bare this, which doesn't keep the screen alive, so each is tied
    // to lifetimeTarget().
    loop.performAfterDelay(
        lifetimeTarget(), [this] { PromoSetup::sharedInstance()->addButtonForView(view()); },
        kPromotionButtonDelay);
    loop.performAfterDelay(
        lifetimeTarget(), [this] { addPlayButton(); }, kPlayButtonDelay);
    loop.performAfterDelay(
        lifetimeTarget(), [this] { addReviewButton(); }, kReviewButtonDelay);
    loop.performAfterDelay(
        lifetimeTarget(), [this] { playSuccessSound(); }, kFirstJingleDelay);
    loop.performAfterDelay(
        lifetimeTarget(), [this] { playSuccessSound2(); }, kSecondJingleDelay);
    doIntroAnimations();
    prepareToPlayClickSound();
}

void SplashViewController_IP::buildBackground(platform::View& root) {
    platform::ImagePtr picture =
        loadInBackground(std::string(Globals::devicePrefix()) + "_" + res::kStartBackground);
    background_ = std::make_shared<platform::ImageView>(picture);
    background_->setFrame({{0, 0}, sizeOf(picture, deviceScaleFactor_)});
    background_->setCenter(screenCentre());
    root.addSubview(background_);
}

void SplashViewController_IP::buildIntroAnimation(platform::View& root) {
    std::vector<platform::ImagePtr> pictures;
    for (int i = 0; i < res::kStartAnimationFrames; ++i)
        pictures.push_back(loadInBackground(
            res::startAnimationFrame(i),
            i == 0 ? platform::BackgroundDecode::now : platform::BackgroundDecode::later));
    const float logoScale = LogoScale::current();
    splashImageView_ = std::make_shared<SpriteImageView>(pictures[0]);
    splashImageView_->setFrame({{0, 0}, sizeOf(pictures[0], logoScale * deviceScaleFactor_)});
    splashImageView_->setCenter(screenCentre());
    splashImageView_->initSprite();
    splashImageView_->setSpeed(0);
    splashImageView_->setShouldAnimate(false);
    // Phase 1 plays only once because the timer step swaps the list after its last picture, not
    // because of this flag.
    splashImageView_->setDoAnimationOnlyOnce(false);
    splashImageView_->setSpriteInterval(kPhase1Interval);
    if (introAnimationImageTag() != 0) splashImageView_->setImageTag(introAnimationImageTag());
    // The two lists use picture numbers up to 9, so res::kStartAnimationFrames must be at least 10
    // or the lookup runs past the end.
    for (int i : kPhase1Pictures)
        phase1Animation_.push_back(pictures[static_cast<size_t>(i)]);
    for (int i : kPhase2Pictures)
        phase2Animation_.push_back(pictures[static_cast<size_t>(i)]);
    splashImageView_->setAnimationArray(phase1Animation_);
    timer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, true, lifetimeTarget(),
                                                     [this] { onTimer(); });
    root.addSubview(splashImageView_);
}

void SplashViewController_IP::buildLogo(platform::View& root) {
    platform::ImagePtr logo = loadInBackground(res::kStartText);
    logoImageView_ = makeLogoView(logo);
    logoImageView_->setFrame({{0, 0}, sizeOf(logo, LogoScale::current() * deviceScaleFactor_)});
    logoImageView_->setCenter(screenCentre());
    root.addSubview(logoImageView_);
}

std::shared_ptr<platform::ImageView> SplashViewController_IP::makeLogoView(
    platform::ImagePtr logo) {
    return std::make_shared<platform::ImageView>(std::move(logo));
}

void SplashViewController_IP::buildNavigationStack(platform::View& root) {
    viewController_ = makeCategoryScreen();
    // Set before view() is first touched below, so the opener is already in place when the
    // category screen's viewDidLoad runs.
    viewController_->setPuzzleOpener(opener_);
    // Touching the view loads it: the category screen is ready, unseen, from launch.
    viewController_->view()->setAlpha(0);
    navigationController_ = std::make_shared<platform::NavigationController>(viewController_);
    navigationController_->setNavigationBarHidden(true);
    root.addSubview(navigationController_->view());
}

std::shared_ptr<CategoryViewController_IP> SplashViewController_IP::makeCategoryScreen() {
    auto category = std::make_shared<CategoryViewController_IP>(
        Globals::isIphone5() ? "CategoryViewController_iphone5" : "CategoryViewController_IP");
    category->setDelegate(this);
    return category;
}

void SplashViewController_IP::onTimer() {
    if (splashImageView_ && splashImageView_->shouldAnimate()) introAnimationPhase1OnTimer();
}

// Looks at the result of the previous tick before advancing the sprite. Index 0 alone isn't enough
// to detect the end of the list, as it is also the starting index; the picture must have just
// changed too.
void SplashViewController_IP::introAnimationPhase1OnTimer() {
    SpriteImageView& sprite = *splashImageView_;
    // The list has just shown its last picture: phase 2 takes over (and goes on looping).
    if (sprite.didUpdateSprite() && sprite.currentSpriteIdx() == 0) {
        sprite.setCurrentSpriteIdx(0);
        sprite.setAnimationArray(phase2Animation_);
        sprite.setSpriteInterval(kPhase2Interval);
        // This branch is taken again at each wrap of phase 2, setting the same list and interval;
        // playIntroSound leaves music that is already playing alone.
        playIntroSound();
    }
    sprite.updateViewDoTransform(false, true);
}

void SplashViewController_IP::doIntroAnimations() {
    // The timer has been running since buildIntroAnimation, but its ticks skip the sprite until
    // this is set.
    splashImageView_->setShouldAnimate(true);
    splashImageView_->setAnimationArray(phase1Animation_);
}

void SplashViewController_IP::addPlayButton() {
    std::vector<platform::ImagePtr> pictures{Utils::load(res::kPlayIconWood1),
                                             Utils::load(res::kPlayIconWood2)};
    const platform::Size size = sizeOf(pictures[0], deviceScaleFactor_);
    auto button = UIAnimatedButton::initWithAnimationImages(
        pictures, Utils::load(res::kPlayIconBackground), {{0, 0}, size});
    if (!button) return;
    const platform::Point centre = screenCentre();
    // On a screen 320 points high the centre is at 160, so the button's centre lands at 180.
    button->setCenter({centre.x, centre.y + kPlayButtonDrop});
    button->addTarget(lifetimeTarget(), [this] { fadeScreen(); });
    // Above the invisible category screen, which covers the whole screen.
    view()->insertSubviewAbove(button, navigationController_->view().get());
    // Only a weak reference: the view hierarchy owns the button, which is why it is inserted
    // first.
    animatedButton_ = button;
    // A puzzle requested at launch takes the same path as a tap; finishedFading then presses the
    // category button.
    if (opener_ && opener_->isPending()) fadeScreen();
}

void SplashViewController_IP::addReviewButton() {
    ReviewButton::sharedInstance()->showInView(view());
}

void SplashViewController_IP::fadeScreen() {
    // One fade: a second tap during it would restart the music fade.
    if (fading_) return;
    // Not lowered when the fade ends, so the splash is left only once.
    fading_ = true;
    playClickSound();
    platform::ViewAnimation::begin("fadeScreen");
    platform::ViewAnimation::setDuration(kFadeDuration);
    platform::ViewAnimation::setDelegate(lifetimeTarget(),
                                         [this](const std::string&, bool) { finishedFading(); });
    view()->setAlpha(0);
    platform::ViewAnimation::commit();
    doVolumeFade();
}

// Runs while the root view is fully transparent, so the pieces vanish unseen. The timer is stopped
// before the sprite it drives is released.
void SplashViewController_IP::finishedFading() {
    if (splashImageView_) splashImageView_->setShouldAnimate(false);
    if (timer_) timer_->invalidate();
    timer_.reset();
    // The sprite view has a different type from these two fields, so it can't join the loop and is
    // removed separately.
    for (auto* field : {&logoImageView_, &background_}) {
        if (*field) (*field)->removeFromSuperview();
        field->reset();
    }
    if (splashImageView_) splashImageView_->removeFromSuperview();
    splashImageView_.reset();
    if (auto button = animatedButton_.lock()) button->removeFromSuperview();
    // The review and promotion buttons belong to shared objects that outlive the splash, so they
    // must be told to take them down.
    ReviewButton::sharedInstance()->removeFromView();
    PromoSetup::sharedInstance()->removeButton();

    platform::ViewAnimation::begin("reveal");
    platform::ViewAnimation::setDuration(kRevealDuration);
    // Both alphas must rise: the category view lies inside this root, and a transparent root would
    // hide it whatever its own alpha.
    view()->setAlpha(1);
    viewController_->view()->setAlpha(1);
    platform::ViewAnimation::commit();
    phase1Animation_.clear();
    phase2Animation_.clear();

    // A puzzle asked for at launch: its category button, now that it can be seen.
    if (opener_ && opener_->isPending()) {
        if (opener_->type() == kCharacterPuzzleType)
            viewController_->piecesButtonAction();
        else
            viewController_->placeButtonAction();
    }
}

// One step, which schedules the next. From 0.065 the volume goes to 0.035, 0.025, 0.015 and 0.005,
// and the following call stops and releases the player. Without a player the volume counts as 0,
// so the menu music can start at once and the last branch ends the fade; the other two branches
// therefore have a player.
void SplashViewController_IP::doVolumeFade() {
    const float volume = musicAudioPlayer_ ? musicAudioPlayer_->volume() : 0.0f;
    if (volume < kMenuMusicTakeOverVolume && viewController_->shouldPlayMenuMusic()) {
        viewController_->playMenuMusic();
        // Cleared so that later steps don't start the menu music from its beginning again.
        viewController_->setShouldPlayMenuMusic(false);
    }
    auto& loop = platform::RunLoop::main();
    if (volume > kFadeFastFloor) {
        musicAudioPlayer_->setVolume(volume - kFadeFastStep);
        loop.performAfterDelay(
            lifetimeTarget(), [this] { doVolumeFade(); }, kFadeFastDelay);
    } else if (volume > kFadeSlowFloor) {
        musicAudioPlayer_->setVolume(volume - kFadeSlowStep);
        loop.performAfterDelay(
            lifetimeTarget(), [this] { doVolumeFade(); }, kFadeSlowDelay);
    } else {
        stopIntroSound();
        musicAudioPlayer_.reset();
    }
}

// Called by the category screen through its delegate. The player is stopped but kept, so a fade in
// progress still runs to its end and releases it.
void SplashViewController_IP::buttonPushed() {
    if (musicAudioPlayer_ && musicAudioPlayer_->isPlaying()) stopIntroSound();
}

// --- Sounds ---

void SplashViewController_IP::enableSilentModeAudio() {
    // The playback category keeps the game audible when the device's silent switch is on.
    platform::AudioSession::sharedInstance().setCategory(
        platform::AudioSession::Category::Playback);
}

void SplashViewController_IP::prepareToPlayIntroSound() {
    musicAudioPlayer_ = preparedPlayer(res::kIntroMusic, -1, kIntroMusicVolume);
    if (musicAudioPlayer_) musicAudioPlayer_->setKind(platform::SoundKind::Music);
}

void SplashViewController_IP::playIntroSound() {
    if (musicAudioPlayer_ && !musicAudioPlayer_->isPlaying()) musicAudioPlayer_->play();
}

void SplashViewController_IP::stopIntroSound() {
    if (musicAudioPlayer_) musicAudioPlayer_->stop();
}

void SplashViewController_IP::prepareToSuccessSound() {
    audioPlayer_ = preparedPlayer(res::kSplashJingle1, 0, kJingleVolume);
}

void SplashViewController_IP::playSuccessSound() {
    playOnce(audioPlayer_);
}

void SplashViewController_IP::prepareToSuccessSound2() {
    audioPlayer2_ = preparedPlayer(res::kSplashJingle2, 0, kJingleVolume);
}

void SplashViewController_IP::playSuccessSound2() {
    playOnce(audioPlayer2_);
}

void SplashViewController_IP::prepareToPlayClickSound() {
    clickAudioPlayer_ = preparedPlayer(res::kButtonClick, 0, kClickVolume);
}

void SplashViewController_IP::playClickSound() {
    playOnce(clickAudioPlayer_);
}

// --- iPad ---

std::shared_ptr<CategoryViewController_IP> SplashViewController::makeCategoryScreen() {
    // No delegate is set here, unlike on the phone, so this category screen doesn't report back
    // through buttonPushed.
    return std::make_shared<CategoryViewController>();
}

std::shared_ptr<platform::ImageView> SplashViewController::makeLogoView(platform::ImagePtr logo) {
    // A sprite view is still an image view, so buildLogo sizes, centres and adds it just like the
    // phone's plain one.
    auto sprite = std::make_shared<SpriteImageView>(std::move(logo));
    sprite->setImageTag(kLogoImageTag);
    return sprite;
}

}  // namespace jigsy
