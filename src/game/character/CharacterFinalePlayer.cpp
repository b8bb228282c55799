/*
 * Plays the animated ending of a character puzzle on the board's own sprite, following that
 * puzzle's entry in the finale table. initAnimationSprite and initFinale load the frames and build
 * the props, so both must run before showAnimation, which adds the props and starts the glide or
 * the animation. From then on callbacks drive it: willUpdateSprite runs the script steps of the
 * current frame, and animationFinished leads to doOnAnimationFinished, which brings in the big
 * back button. Finales with a replay then accept a tap, and getImageTag resets the scene and
 * starts again. Delayed work goes through clock_.
 */
#include "game/character/CharacterFinalePlayer.h"

#include <algorithm>

#include "game/character/CharacterBoardRules.h"
#include "game/character/CharacterResources.h"
#include "game/shell/Globals.h"
#include "game/shell/Utils.h"
#include "platform/ui/Animation.h"

namespace jigsy::character {

namespace {

constexpr int kFinaleSpriteTag = 1;
constexpr int kDefaultFinaleInterval = 15;
constexpr double kGlideDuration = 0.53;
constexpr double kEndAnimationDuration = 0.8;
constexpr double kCrackFadeDuration = 1.2;
constexpr int kCarShineInterval = 13;
constexpr int kWindowCrackInterval = 15;
constexpr int kCarShineFrames[] = {0, 1, 2, 3, 0, 1};
constexpr int kWindowCrackFrames[] = {2, 3, 4};

// Turns an image's pixels into layout points: 200 by 100 pixels at a divisor of 2 give 100 by 50.
// A null image gives an empty size.
platform::Size sizeOf(const platform::ImagePtr& image, float divisor) {
    if (!image) return {0, 0};
    return {static_cast<float>(image->width()) / divisor,
            static_cast<float>(image->height()) / divisor};
}

// A still prop that plays its frames once when told to, hidden until then.
std::shared_ptr<SpriteImageView> makePlayOnceProp(std::vector<platform::ImagePtr> frames,
                                                  int interval, float deviceScaleFactor,
                                                  platform::Point center) {
    // The first frame is read here and gives the prop its size, so `frames` may be moved away only
    // in the last call. An empty list leaves the prop without an image and with a zero size.
    auto prop = std::make_shared<SpriteImageView>(frames.empty() ? nullptr : frames.front());
    prop->setFrame({{0, 0}, sizeOf(prop->image(), deviceScaleFactor)});
    prop->setCenter(center);
    prop->initSprite();
    prop->setSpeed(0);
    prop->setDoAnimationOnlyOnce(true);
    prop->setSpriteInterval(interval);
    prop->setShouldAnimate(false);
    // Hidden and stopped are two separate settings, so the script step that shows the prop has to
    // change both.
    prop->setAlpha(0);
    prop->setAnimationArray(std::move(frames));
    return prop;
}

float halfWidth() {
    return static_cast<float>(Globals::screenWidth() / 2);
}

float halfHeight() {
    return static_cast<float>(Globals::screenHeight() / 2);
}

}  // namespace

// A puzzle number outside the finale table makes characterFinale throw, so no player is built for
// it.
CharacterFinalePlayer::CharacterFinalePlayer(FinaleBoard& board, const CharacterPuzzle& puzzle,
                                             Screen screen, float deviceScaleFactor)
    : board_(board),
      puzzle_(puzzle),
      finale_(characterFinale(puzzle.number)),
      screen_(screen),
      deviceScaleFactor_(deviceScaleFactor),
      clock_(board.finaleTarget()) {}

// --- Set-up ---

void CharacterFinalePlayer::initAnimationSprite() {
    SpriteImageView& sprite = *board_.finaleStage().sprite;
    sprite.initSprite();
    sprite.setSpeed(0);
    sprite.setDoAnimationOnlyOnce(true);
    // This is the interval the script starts from: steps that shorten or save the interval work on
    // this value until another step changes it.
    sprite.setSpriteInterval(kDefaultFinaleInterval);
    sprite.setShouldAnimate(false);
    sprite.setImageTag(kFinaleSpriteTag);
    sprite.setDelegate(board_.finaleSpriteDelegate());
}

// Builds only the props listed for this puzzle. The others stay null, which is why later code
// tests a prop before using it.
void CharacterFinalePlayer::initFinale() {
    SpriteImageView& sprite = *board_.finaleStage().sprite;
    sprite.setAnimationArray(loadFrames(finale_.frames));
    for (FinaleProp prop : finale_.props) {
        switch (prop) {
            case FinaleProp::CarShine:
                initCarShineAnimation();
                break;
            case FinaleProp::WashedCar:
                initWashAnimationImages();
                break;
            case FinaleProp::WindowCrack:
                initKnockMonsterWindowCrack();
                break;
            case FinaleProp::GolfballGrass:
                initGolfballGrass();
                break;
            case FinaleProp::CutOutScene:
                initCutOutScene();
                break;
        }
    }
    // Comes after the loop because the flight is handed props_, which must be filled by then. The
    // flight reports its own end through the callback, which leads to the same ending as a normal
    // finale.
    if (finale_.golfballFlight) {
        golfball_ =
            std::make_unique<GolfballFlight>(board_, clock_, props_, screen_, deviceScaleFactor_,
                                             [this] { doOnAnimationFinished(); });
        golfball_->prepare(sprite);
    }
}

std::vector<platform::ImagePtr> CharacterFinalePlayer::loadFrames(
    const std::vector<int>& frames) const {
    // Gives one image per list entry, in order and with repeats kept, so that an index into the
    // result equals a script position.
    std::vector<platform::ImagePtr> images;
    for (int frame : frames)
        images.push_back(Utils::load(finaleFrameImage(puzzle_.number, frame)));
    return images;
}

// Four images make six frames, since the first two are shown again at the end. On the iPhone 5
// screen the shine sits 80 right of and 40 above the middle, elsewhere 50 below it.
void CharacterFinalePlayer::initCarShineAnimation() {
    std::vector<platform::ImagePtr> frames;
    for (int frame : kCarShineFrames)
        frames.push_back(Utils::load(carShineImage(frame)));
    const platform::Point center = Globals::isIphone5()
                                       ? platform::Point{halfWidth() + 80, halfHeight() - 40}
                                       : platform::Point{halfWidth(), halfHeight() + 50};
    props_.carShine =
        makePlayOnceProp(std::move(frames), kCarShineInterval, deviceScaleFactor_, center);
}

// The washed car carries the character's tag and delegate, so its callbacks pass the same tag
// checks. It gets no frame here: showAnimation copies the character's.
void CharacterFinalePlayer::initWashAnimationImages() {
    props_.washedCar = std::make_shared<SpriteImageView>(Utils::load(washedCarImage()));
    props_.washedCar->setAlpha(0);
    props_.washedCar->setUserInteractionEnabled(false);
    props_.washedCar->setDelegate(board_.finaleSpriteDelegate());
    props_.washedCar->setImageTag(kFinaleSpriteTag);
}

void CharacterFinalePlayer::initKnockMonsterWindowCrack() {
    std::vector<platform::ImagePtr> frames;
    for (int frame : kWindowCrackFrames)
        frames.push_back(Utils::load(windowCrackImage(frame)));
    props_.windowCrack = makePlayOnceProp(std::move(frames), kWindowCrackInterval,
                                          deviceScaleFactor_, {halfWidth() - 66, halfHeight()});
}

void CharacterFinalePlayer::initGolfballGrass() {
    props_.golfballGrass = std::make_shared<SpriteImageView>(Utils::load(golfballGrassImage()));
    props_.golfballGrass->setFrame(
        {{0, 0}, sizeOf(props_.golfballGrass->image(), deviceScaleFactor_)});
    // The table holds the centre itself for each screen, not an offset from the middle.
    const ScreenPoint center = kGolfballGrassCentre[screen_];
    props_.golfballGrass->setCenter({static_cast<float>(center.x), static_cast<float>(center.y)});
}

void CharacterFinalePlayer::initCutOutScene() {
    props_.cutOutScene = std::make_shared<platform::ImageView>(
        Utils::loadDeviceBg(cutOutSceneImage(puzzle_.number)));
    props_.cutOutScene->setFrame({0, 0, static_cast<float>(Globals::screenWidth()),
                                  static_cast<float>(Globals::screenHeight())});
}

// --- The finale ---

void CharacterFinalePlayer::showAnimation() {
    const FinaleStage stage = board_.finaleStage();
    if (props_.golfballGrass) stage.view->addSubview(props_.golfballGrass);
    if (props_.cutOutScene) stage.view->addSubview(props_.cutOutScene);
    if (props_.washedCar) {
        // Copied this late so that the car lies exactly over the character. Puzzle 6, which uses
        // it, has no glide, so the two still match when the animation starts.
        props_.washedCar->setFrame(stage.sprite->frame());
        stage.view->addSubview(props_.washedCar);
    }
    moveAnimationObjectAndStartAnimation();
}

// Also used for a replay that glides. Without a glide the animation starts at once and startDelay
// is not read. The delay counts from the start of the glide, not its end: 0.6 s leaves 0.07 s of
// rest after the 0.53 s glide, while the 0.35 s of puzzle 13 starts the frames 0.18 s before the
// character arrives.
void CharacterFinalePlayer::moveAnimationObjectAndStartAnimation() {
    if (!finale_.glide) {
        startAnimation();
        return;
    }
    moveAnimationObjectToCenter(kGlideDuration);
    clock_.after(finale_.startDelay, [this] { startAnimation(); });
}

// Works out where the character's centre should go. Point is an absolute position, while the other
// two add the offset to the sprite's centre or to the middle of the screen. With CurrentCentre and
// an offset of -10, -10, a character at 200, 150 goes to 190, 140, and a second glide would carry
// it on to 180, 130.
platform::Point CharacterFinalePlayer::glideTarget(const SpriteImageView& sprite) const {
    const GlideTarget& target = finale_.glide->target[screen_];
    const platform::Point offset{static_cast<float>(target.point.x),
                                 static_cast<float>(target.point.y)};
    switch (target.from) {
        case GlideTarget::From::Point:
            return offset;
        case GlideTarget::From::CurrentCentre:
            return {sprite.center().x + offset.x, sprite.center().y + offset.y};
        case GlideTarget::From::ScreenMiddle:
            break;
    }
    return {halfWidth() + offset.x, halfHeight() + offset.y};
}

// Growth multiplies the sprite's present size, so applying 1.1 on a second glide as well would
// leave the character at 1.21 times its first size.
void CharacterFinalePlayer::moveAnimationObjectToCenter(double duration) {
    SpriteImageView& sprite = *board_.finaleStage().sprite;
    // The character grows only on its first glide.
    const float growth =
        hasAnimationBeenShown_ ? 1.0f : static_cast<float>(finale_.glide->growth[screen_]);
    // Target and size are read before setFrame below, which moves the sprite to the origin and so
    // would spoil a target measured from its current centre.
    const platform::Point target = glideTarget(sprite);
    const platform::Size size = sprite.frame().size;
    platform::ViewAnimation::begin("moveAnimationObjectToCenter");
    platform::ViewAnimation::setDuration(duration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    sprite.setFrame({{0, 0}, {size.width * growth, size.height * growth}});
    sprite.setCenter(target);
    platform::ViewAnimation::commit();
}

// Runs at the first showing and at each replay. The shine and the crack are added here but keep
// alpha 0 until their script step comes.
void CharacterFinalePlayer::startAnimation() {
    const FinaleStage stage = board_.finaleStage();
    stage.sprite->setShouldAnimate(true);
    if (finale_.startSound) play(*finale_.startSound);
    if (props_.carShine) stage.view->addSubview(props_.carShine);
    if (props_.windowCrack) stage.view->addSubview(props_.windowCrack);
}

// Runs the script for the frame the sprite has reached. A position is an index into the finale's
// frame list, counted from 0, not an image number: in puzzle 2, position 0 shows frame 2.
void CharacterFinalePlayer::willUpdateSprite(int imageTag) {
    if (imageTag != kFinaleSpriteTag) return;
    SpriteImageView& sprite = *board_.finaleStage().sprite;
    const int position = sprite.currentSpriteIdx();
    // The loop goes on after a match, because several steps may share a position. They run in
    // table order, which matters where SaveInterval must come before the step that changes the
    // interval.
    for (const FinaleScriptStep& step : finale_.script) {
        if (step.position != position) continue;
        if (step.onlyInStage && sprite.state() != *step.onlyInStage) continue;
        perform(step, sprite);
    }
}

void CharacterFinalePlayer::perform(const FinaleScriptStep& step, SpriteImageView& sprite) {
    // Only the interval steps use this whole number. The fade and the move read step.value itself,
    // since a fade of 0.03 s would be cut to 0 here.
    const int value = static_cast<int>(step.value);
    switch (step.step) {
        case FinaleStep::PlaySound:
            play(step.sound);
            break;
        case FinaleStep::SetInterval:
            sprite.setSpriteInterval(value);
            // The counter goes back to 0 with each interval change, so that ticks counted under
            // the old interval do not count towards the new one.
            sprite.setFrameCounter(0);
            break;
        case FinaleStep::ShortenInterval:
            // Relative to the interval in force: puzzle 3 takes 3 off the default 15 and runs at
            // 12 until its RestoreInterval step.
            sprite.setSpriteInterval(sprite.spriteInterval() - value);
            sprite.setFrameCounter(0);
            break;
        case FinaleStep::SaveInterval:
            // There is a single saved value, so a later save replaces an earlier one. Puzzle 13
            // saves twice, but restores the first value before the second save.
            sprite.setSpriteIntervalPrevious(sprite.spriteInterval());
            break;
        case FinaleStep::RestoreInterval:
            sprite.setSpriteInterval(sprite.spriteIntervalPrevious());
            sprite.setFrameCounter(0);
            break;
        case FinaleStep::ShowCarShine:
            if (props_.carShine) {
                props_.carShine->setAlpha(1);
                props_.carShine->setShouldAnimate(true);
            }
            break;
        case FinaleStep::FadeInWashedCar:
            fadeInWashedCar(step.value);
            break;
        case FinaleStep::ShowWindowCrack:
            if (props_.windowCrack) {
                props_.windowCrack->setAlpha(1);
                props_.windowCrack->setShouldAnimate(true);
            }
            break;
        case FinaleStep::MoveUp: {
            // Scaled by the device factor: a value of 1 moves the sprite 1 point at a factor of 2
            // and 2 points at a factor of 1. Subtracting from y moves it up.
            const float rise = static_cast<float>(step.value) * 2.0f / deviceScaleFactor_;
            sprite.setCenter({sprite.center().x, sprite.center().y - rise});
            break;
        }
        case FinaleStep::DarkenScene: {
            const FinaleStage stage = board_.finaleStage();
            if (stage.smallBackButton) stage.smallBackButton->setAlpha(0);
            if (stage.background) {
                // The normal background is kept in the highlighted slot before the dark one
                // replaces it; getImageTag takes it back from there for a replay.
                stage.background->setHighlightedImage(stage.background->image());
                stage.background->setImage(
                    Utils::loadDeviceBg(darkBackgroundImage(puzzle_.number)));
            }
            break;
        }
    }
}

// A sound with a delay comes back through this method without the delay, so the frozen check is
// made a second time when the sound is due. Nothing plays if the clock was frozen while it waited.
void CharacterFinalePlayer::play(const FinaleSound& sound) {
    if (clock_.isFrozen()) return;
    if (sound.delay > 0) {
        clock_.after(sound.delay, [this, sound] {
            play({sound.file, sound.volume, sound.player});
        });
        return;
    }
    const std::string file(sound.file);
    if (sound.player == SoundPlayer::Current)
        board_.playSound(file, sound.volume);
    else
        board_.playSoundUsingNewAudioPlayer(file, sound.volume);
}

void CharacterFinalePlayer::animationFinished(int) {
    SpriteImageView& sprite = *board_.finaleStage().sprite;
    // In a golfball finale the end of the blink is the moment of the strike, not the end of the
    // finale. The flight calls doOnAnimationFinished itself, hence the early return.
    if (golfball_ && sprite.state() == GolfballFlight::kBlink) {
        golfball_->strike(sprite);
        return;
    }
    clock_.after(finale_.endDelay, [this] { doOnAnimationFinished(); });
}

void CharacterFinalePlayer::doOnAnimationFinished() {
    if (props_.windowCrack) cleanUpKnockMonsterAnimation();
    // The success sound belongs to the first showing, so replays go without it. Golfball finales
    // skip this block, and for them the flag stays false.
    if (!hasAnimationBeenShown_ && !golfball_) {
        const std::string sound(puzzle_.successSound);
        board_.playSound(sound, CharacterBoardRules::successVolume(sound));
        hasAnimationBeenShown_ = true;
    }
    const FinaleStage stage = board_.finaleStage();
    // The button first goes directly beneath the character. It stays there for BelowCharacter,
    // while the other two orders raise it now or once the end animation is over.
    stage.view->insertSubviewBelow(stage.bigBackButton, stage.sprite.get());
    if (finale_.bigBackButton == BigBackButtonOrder::InFrontWhenShown)
        stage.view->bringSubviewToFront(stage.bigBackButton.get());
    platform::ViewAnimation::begin("doOnAnimationFinished");
    platform::ViewAnimation::setDuration(kEndAnimationDuration);
    platform::ViewAnimation::setDelegate(clock_.target(), [this](const std::string&, bool) {
        // The board may have been frozen during the 0.8 s of the animation; the character then
        // must not become tappable.
        if (!clock_.isFrozen()) mainPuzzleImageDidFinishMoving();
    });
    if (stage.smallBackButton) stage.smallBackButton->setAlpha(0);
    stage.bigBackButton->setAlpha(1);
    if (puzzle_.slidesAfterFinale)
        stage.sprite->setCenter({stage.restingPoint.x, stage.sprite->center().y});
    platform::ViewAnimation::commit();
}

// Opens the finale for a replay once the end animation is over. Without a replay the character
// never becomes tappable here.
void CharacterFinalePlayer::mainPuzzleImageDidFinishMoving() {
    if (finale_.replay == FinaleReplay::None) return;
    const FinaleStage stage = board_.finaleStage();
    stage.sprite->setDelegate(board_.finaleSpriteDelegate());
    stage.sprite->setUserInteractionEnabled(true);
    // The washed car needs this too, because by now it is shown in place of the character, whose
    // alpha is 0.
    if (props_.washedCar) props_.washedCar->setUserInteractionEnabled(true);
    if (finale_.bigBackButton == BigBackButtonOrder::InFrontWhenReady)
        stage.view->bringSubviewToFront(stage.bigBackButton.get());
    readyForReplay_ = true;
}

// Puts the scene back to its opening state and replays it. InPlace restarts the frames at once,
// FadeInPlace also fades out the big back button, and FadeAndGlide fades the button and repeats
// the glide first.
void CharacterFinalePlayer::getImageTag(int imageTag) {
    if (imageTag != kFinaleSpriteTag || finale_.replay == FinaleReplay::None) return;
    const FinaleStage stage = board_.finaleStage();
    SpriteImageView& sprite = *stage.sprite;
    const auto& frames = sprite.animationArray();
    readyForReplay_ = false;
    if (finale_.replay == FinaleReplay::FadeInPlace) board_.fadeOutBigBackButton();
    // Undoes fadeInWashedCar: the character, back on its first frame, becomes visible again in
    // place of the car.
    if (props_.washedCar) {
        if (props_.carShine) props_.carShine->setAlpha(0);
        props_.washedCar->setAlpha(0);
        if (!frames.empty()) sprite.setImage(frames.front());
        sprite.setAlpha(1);
    }
    // Only the image needs resetting, since cleanUpKnockMonsterAnimation has already set the alpha
    // to 0.
    if (props_.windowCrack && !props_.windowCrack->animationArray().empty())
        props_.windowCrack->setImage(props_.windowCrack->animationArray().front());
    if (darkensScene()) {
        stage.bigBackButton->setAlpha(0);
        if (!frames.empty()) sprite.setImage(frames.front());
        if (stage.background) stage.background->setImage(stage.background->highlightedImage());
    }
    // Taps stay off during the replay, so that a second one cannot restart it halfway.
    // mainPuzzleImageDidFinishMoving turns them on again.
    sprite.setUserInteractionEnabled(false);
    if (props_.washedCar) props_.washedCar->setUserInteractionEnabled(false);
    if (finale_.replay == FinaleReplay::FadeAndGlide) {
        board_.fadeOutBigBackButton();
        moveAnimationObjectAndStartAnimation();
        return;
    }
    // Reached only by the replays without a glide; the gliding one returns above and leaves the
    // current sound alone.
    board_.stopCurrentSound();
    startAnimation();
}

bool CharacterFinalePlayer::darkensScene() const {
    return std::any_of(finale_.script.begin(), finale_.script.end(),
                       [](const FinaleScriptStep& s) { return s.step == FinaleStep::DarkenScene; });
}

// --- Ticks ---

void CharacterFinalePlayer::doGolfballOnTimer() {
    if (golfball_) golfball_->doGolfballOnTimer(*board_.finaleStage().sprite);
}

// Moves the crack and the shine on by one tick, but only while they animate. The washed car is
// absent because it has a single image.
void CharacterFinalePlayer::doPropsOnTimer() {
    for (const auto& prop : {props_.windowCrack, props_.carShine})
        if (prop && prop->shouldAnimate()) prop->updateViewDoTransform(false, true);
}

// Fades the car in and the character out in one animation. The script's 0.03 s makes it look like
// a direct swap.
void CharacterFinalePlayer::fadeInWashedCar(double duration) {
    if (!props_.washedCar) return;
    platform::ViewAnimation::begin("fadeInWashedCar");
    platform::ViewAnimation::setDuration(duration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    props_.washedCar->setAlpha(1);
    board_.finaleStage().sprite->setAlpha(0);
    platform::ViewAnimation::commit();
}

// The crack must exist, which the caller has checked. Its fade takes 1.2 s against 0.8 s for the
// end animation started right after it, so it outlasts the button's fade by about 0.4 s.
void CharacterFinalePlayer::cleanUpKnockMonsterAnimation() {
    const FinaleStage stage = board_.finaleStage();
    stage.view->bringSubviewToFront(stage.bigBackButton.get());
    platform::ViewAnimation::begin("cleanUpKnockMonsterAnimation");
    platform::ViewAnimation::setDuration(kCrackFadeDuration);
    platform::ViewAnimation::setBeginsFromCurrentState(true);
    props_.windowCrack->setAlpha(0);
    platform::ViewAnimation::commit();
}

}  // namespace jigsy::character
