/*
 * Builds a demo screen from the drawn pictures: a backdrop, a sun, a star, a title, a flower, a
 * play button and a scrolling row of tiles. loadView computes positions as fractions of the
 * device's screen size, so the layout follows the device profile in force when it runs. It keeps
 * sun_ and star_ as members because the button's action, toggleSun, changes them later.
 */
#include "app/DemoScreen.h"

#include <cmath>

#include "app/DemoArt.h"
#include "platform/core/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Device.h"

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;

std::shared_ptr<platform::ImageView> imageViewAt(platform::ImagePtr image, platform::Rect frame,
                                                 int tag = 0) {
    auto view = std::make_shared<platform::ImageView>(std::move(image));
    view->setFrame(frame);
    view->setTag(tag);
    return view;
}

}  // namespace

void DemoViewController::loadView() {
    const platform::Size screen = platform::Device::screenSize();
    const float w = screen.width, h = screen.height;
    auto root = std::make_shared<platform::View>(platform::Rect(0, 0, w, h));
    root->setBackgroundColor({0.36f, 0.68f, 0.95f, 1});

    root->addSubview(imageViewAt(demo_art::sky(), {0, 0, w, h}));
    root->addSubview(imageViewAt(demo_art::hill(), {0, h * 0.70f, w, h * 0.30f}));

    sun_ = imageViewAt(demo_art::sun(), {w * 0.05f, h * 0.05f, h * 0.28f, h * 0.28f}, kSunTag);
    root->addSubview(sun_);

    auto starImage = demo_art::star(1);
    star_ =
        imageViewAt(starImage, {w * 0.05f + h * 0.30f, h * 0.05f, h * 0.10f, h * 0.10f}, kStarTag);
    star_->setAnimationImages({starImage, demo_art::star(2)});
    star_->setAnimationDuration(0.4);
    star_->setAnimationRepeatCount(3);
    star_->startAnimating();
    root->addSubview(star_);

    auto title = std::make_shared<platform::TextField>(
        platform::Rect(w * 0.30f, h * 0.08f, w * 0.40f, h * 0.14f));
    title->setTag(kTitleTag);
    title->setText("Jigsy");
    title->setBold(true);
    title->setFontSize(h * 0.10f);
    title->setTextColor({0.12f, 0.20f, 0.45f, 1});
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setUserInteractionEnabled(false);
    root->addSubview(title);

    auto flower = imageViewAt(demo_art::flower(), {0, 0, h * 0.24f, h * 0.24f}, kFlowerTag);
    // The frame above sets only the size; the centre places the flower.
    flower->setCenter({w * 0.86f, h * 0.22f});
    flower->setTransform(platform::AffineTransform::makeRotation(15 * kPi / 180));
    root->addSubview(flower);

    auto play = std::make_shared<platform::Button>(
        platform::Rect(w * 0.5f - h * 0.18f, h * 0.33f, h * 0.36f, h * 0.18f));
    play->setTag(kButtonTag);
    play->setImage(demo_art::button(), platform::ControlState::Normal);
    // The weak pointer keeps the button from owning the controller that holds it. It is filled
    // only when a shared_ptr already owns the controller, as makeDemoRootController arranges.
    play->addTarget(
        weak_from_this(), [this] { toggleSun(); }, platform::ControlEventTouchUpInside);
    root->addSubview(play);

    const float rowHeight = h * 0.26f;
    const float tileSize = rowHeight * 0.76f;
    const float gap = rowHeight * 0.12f;
    auto row = std::make_shared<platform::ScrollView>(
        platform::Rect(w * 0.05f, h * 0.62f, w * 0.90f, rowHeight));
    row->setTag(kRowTag);
    row->setClipsToBounds(true);
    row->setBackgroundColor({1, 1, 1, 0.35f});
    for (int i = 0; i < demo_art::kTileCount; ++i) {
        // One tile and the gaps at its two sides add up to rowHeight (0.76 + 2 * 0.12 = 1), so
        // tiles repeat at that step: with h = 1000 they start at 31.2, 291.2, 551.2 and so on.
        float x = gap + i * (tileSize + gap * 2);
        row->addSubview(
            imageViewAt(demo_art::tile(i + 1), {x, gap, tileSize, tileSize}, kFirstTileTag + i));
    }
    // The outer gaps cancel out, leaving kTileCount times rowHeight, with the same margin after
    // the last tile as before the first.
    row->setContentSize({gap + demo_art::kTileCount * (tileSize + gap * 2) - gap, rowHeight});
    root->addSubview(row);

    setView(root);
}

void DemoViewController::toggleSun() {
    sunShown_ = !sunShown_;
    platform::Log::write(sunShown_ ? "Demo: the sun comes back" : "Demo: the sun goes away");
    platform::ViewAnimation::begin("sun");
    platform::ViewAnimation::setDuration(kFadeDuration);
    // Set between begin and commit so that the change belongs to the fade.
    sun_->setAlpha(sunShown_ ? 1 : 0);
    platform::ViewAnimation::commit();
    star_->startAnimating();
}

std::shared_ptr<platform::ViewController> makeDemoRootController(const AppSettings& settings) {
    // A puzzle asked for on the command line is only logged; the demo screen opens all the same.
    if (settings.openPuzzle)
        platform::Log::format("Demo: there is no puzzle %d:%d to open yet",
                              settings.openPuzzle->type, settings.openPuzzle->number);
    return std::make_shared<DemoViewController>();
}

}  // namespace app
