/*
 * Shows four sprites with generated pictures and drives them from one repeating timer. loadView
 * builds the sprites and keeps them in sprites_, and each tick goes through that list, turns the
 * spinner, updates the sprites that should animate and returns those that have left the screen.
 * The timer starts when the view loads or appears and stops when it disappears or the controller
 * is destroyed. The blinker is started again after a delay each time its animation is reported
 * finished.
 */
#include "app/SpriteShowcaseViewController.h"

#include <cstdint>
#include <string>
#include <utility>

#include "game/shell/Globals.h"
#include "platform/ui/View.h"

namespace app {

using jigsy::Globals;
using jigsy::SpriteImageView;
using jigsy::SpriteImageViewDelegate;

namespace {

constexpr int kPicturePixels = 64;

// A square picture of one colour with a white bar whose position tells the frames apart,
// so the stepping is visible on screen. Named after its frame for the dump.
platform::ImagePtr makeFramePicture(const std::string& kind, int frame, uint8_t r, uint8_t g,
                                    uint8_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kPicturePixels * kPicturePixels * 4));
    // If there were four pictures, the bar would be 16 pixels wide and frame 1 would have it at x
    // 16 to 31. It covers y 17 to 47 in every frame.
    const int barWidth = kPicturePixels / SpriteShowcaseViewController::kPictureCount;
    for (int y = 0; y < kPicturePixels; ++y) {
        for (int x = 0; x < kPicturePixels; ++x) {
            const bool bar =
                x / barWidth == frame && y > kPicturePixels / 4 && y < kPicturePixels * 3 / 4;
            uint8_t* p = &pixels[static_cast<size_t>((y * kPicturePixels + x) * 4)];
            p[0] = bar ? 255 : r;
            p[1] = bar ? 255 : g;
            p[2] = bar ? 255 : b;
            p[3] = 255;
        }
    }
    return platform::Image::fromPixels(kPicturePixels, kPicturePixels, std::move(pixels),
                                       "showcase_" + kind + "_" + std::to_string(frame));
}

std::vector<platform::ImagePtr> makePictures(const std::string& kind, uint8_t r, uint8_t g,
                                             uint8_t b) {
    std::vector<platform::ImagePtr> pictures;
    for (int frame = 0; frame < SpriteShowcaseViewController::kPictureCount; ++frame) {
        pictures.push_back(makeFramePicture(kind, frame, r, g, b));
    }
    return pictures;
}

}  // namespace

SpriteShowcaseViewController::SpriteShowcaseViewController() = default;

SpriteShowcaseViewController::~SpriteShowcaseViewController() {
    // The timer's callback uses this object, so the timer must not outlive it.
    stopTicking();
}

void SpriteShowcaseViewController::loadView() {
    const float width = static_cast<float>(Globals::screenWidth());
    const float height = static_cast<float>(Globals::screenHeight());
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, width, height});
    root->setBackgroundColor({0.55f, 0.8f, 0.95f, 1});

    // If the view is loaded again, the sprites of the earlier one must go, or tick() would keep
    // moving them and sprite() would find them first.
    sprites_.clear();
    makeSprite(*root, kWalkerTag, {width * 0.1f, height * 0.25f},
               makePictures("walker", 230, 80, 60));

    auto riser = makeSprite(*root, kRiserTag, {width * 0.3f, height * 0.8f},
                            makePictures("riser", 80, 170, 70));
    riser->setSpriteInterval(kRiserInterval);
    riser->setSpeed(2);
    riser->setAngle(90);

    auto spinner = makeSprite(*root, kSpinnerTag, {width * 0.6f, height * 0.5f},
                              makePictures("spinner", 250, 190, 40));
    spinner->setSpriteInterval(kSpinnerInterval);
    spinner->setSpeed(0);

    auto blinker = makeSprite(*root, kBlinkerTag, {width * 0.85f, height * 0.5f},
                              makePictures("blinker", 150, 90, 200));
    blinker->setSpriteInterval(kBlinkerInterval);
    blinker->setSpeed(0);
    blinker->setDoAnimationOnlyOnce(true);

    setView(std::move(root));
}

// Sets up what the sprites have in common; loadView then changes interval, speed and the like on
// the returned sprite. The pictures must not be empty, since the first one gives the sprite its
// image and size.
std::shared_ptr<SpriteImageView> SpriteShowcaseViewController::makeSprite(
    platform::View& root, int tag, platform::Point center,
    std::vector<platform::ImagePtr> pictures) {
    auto sprite = std::make_shared<SpriteImageView>(pictures.front());
    // Artwork convention: pixel size over the device's scale factor.
    const float scale = Globals::deviceScaleFactor();
    const platform::Size pixels = pictures.front()->size();
    // A picture 64 pixels wide becomes 32 wide at a scale factor of 2. The origin does not matter
    // here, because the centre is set next.
    sprite->setFrame({0, 0, pixels.width / scale, pixels.height / scale});
    sprite->setCenter(center);
    sprite->initSprite();
    sprite->setImageTag(tag);
    // The vector is moved away here, so the reads of its first picture have to come before.
    sprite->setAnimationArray(std::move(pictures));
    sprite->setShouldAnimate(true);
    sprite->setStartPositionCenter(center);
    // Read after the size and the centre are set, so it holds the place where the sprite really
    // starts.
    sprite->setStartingRect(sprite->frame());
    // This needs the controller to be owned by a shared_ptr already when the view loads. Otherwise
    // lock() gives null, and the sprite gets a null delegate.
    std::shared_ptr<SpriteImageViewDelegate> self =
        std::static_pointer_cast<SpriteShowcaseViewController>(weak_from_this().lock());
    sprite->setDelegate(self);
    root.addSubview(sprite);
    sprites_.push_back(sprite);
    return sprite;
}

void SpriteShowcaseViewController::viewDidLoad() {
    startTicking();
}

void SpriteShowcaseViewController::viewWillAppear(bool /*animated*/) {
    startTicking();
}

void SpriteShowcaseViewController::viewDidDisappear(bool /*animated*/) {
    stopTicking();
}

// Called both on load and on each appearance; the check for a valid timer keeps a second one from
// running and doubling the pace.
void SpriteShowcaseViewController::startTicking() {
    if (timer_ && timer_->isValid()) return;
    timer_ = platform::RunLoop::main().scheduleTimer(kTickInterval, true, weak_from_this(),
                                                     [this] { tick(); });
}

void SpriteShowcaseViewController::stopTicking() {
    // Dropping the pointer alone may not end the timer, so it is invalidated first. Calling this
    // without a timer does nothing.
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void SpriteShowcaseViewController::tick() {
    for (const auto& sprite : sprites_) {
        // The blinker is passed over here while it waits for restartBlinker to switch it on again.
        if (!sprite->shouldAnimate()) continue;
        const bool spins = sprite->imageTag() == kSpinnerTag;
        if (spins) {
            float rotation = sprite->rotation() + kSpinnerDegreesPerTick;
            // Keeps the angle below 360: with a step of 10 degrees, 355 would go to 365 and then
            // to 5. One subtraction is enough as long as the step is less than a full turn.
            if (rotation >= 360) rotation -= 360;
            sprite->setRotation(rotation);
        }
        // Comes after the new rotation is set, so that the update can use it; the first argument
        // is true for the spinner alone.
        sprite->updateViewDoTransform(spins, true);
        bringBackIfOffScreen(*sprite);
    }
}

// A sprite that is still partly visible stays as it is. Once its frame no longer meets the screen,
// it goes back to the centre it was given in makeSprite.
void SpriteShowcaseViewController::bringBackIfOffScreen(SpriteImageView& sprite) const {
    const platform::Rect screen{0, 0, static_cast<float>(Globals::screenWidth()),
                                static_cast<float>(Globals::screenHeight())};
    if (!sprite.frame().intersects(screen)) sprite.setCenter(sprite.startPositionCenter());
}

// Returns null for an unknown tag or before the view is loaded. The pointer is only borrowed, as
// the sprites are owned by shared pointers, so it should not be kept across a new loadView.
SpriteImageView* SpriteShowcaseViewController::sprite(int tag) const {
    for (const auto& sprite : sprites_) {
        if (sprite->imageTag() == tag) return sprite.get();
    }
    return nullptr;
}

// All four sprites report to this controller, so the tag picks out the blinker, the one that is
// set to animate only once.
void SpriteShowcaseViewController::animationFinished(int imageTag) {
    if (imageTag != kBlinkerTag) return;
    platform::RunLoop::main().performAfterDelay(
        weak_from_this(), [this] { restartBlinker(); }, kBlinkerRestartDelay);
}

void SpriteShowcaseViewController::restartBlinker() {
    SpriteImageView* blinker = sprite(kBlinkerTag);
    if (!blinker) return;
    // Index and counter go back to zero before animation is switched on, so the next tick begins
    // with the first picture and not where the last run ended.
    blinker->setCurrentSpriteIdx(0);
    blinker->setFrameCounter(0);
    blinker->setShouldAnimate(true);
}

}  // namespace app
