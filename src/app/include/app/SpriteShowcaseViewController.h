#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/sprites/SpriteImageView.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace app {

// A development screen (not part of the game, reached with `--screen sprites`) that shows the
// sprite toolkit at work, for looking at and for scripted checks through the view-tree dump. Four
// sprites, ticked by the screen's own 1/30 s timer:
//   1 walker:  loops 4 pictures, one a tick, drifts right 1 point a tick;
//   2 riser:   loops 4 pictures, one every 13 ticks, rises 2 points a tick (angle 90);
//   3 spinner: stays put, steps a picture every 4 ticks and turns 6 degrees a tick;
//   4 blinker: plays its 4 pictures once, one every 5 ticks, and starts again 1 s later.
// A sprite that leaves the screen comes back at its starting place.
class SpriteShowcaseViewController : public platform::ViewController,
                                     public jigsy::SpriteImageViewDelegate {
public:
    enum SpriteTag { kWalkerTag = 1, kRiserTag = 2, kSpinnerTag = 3, kBlinkerTag = 4 };

    static constexpr double kTickInterval = 1.0 / 30.0;
    static constexpr int kPictureCount = 4;
    static constexpr int kRiserInterval = 13;
    static constexpr int kSpinnerInterval = 4;
    static constexpr int kBlinkerInterval = 5;
    static constexpr float kSpinnerDegreesPerTick = 6;
    static constexpr double kBlinkerRestartDelay = 1.0;

    SpriteShowcaseViewController();
    ~SpriteShowcaseViewController() override;

    std::string className() const override { return "SpriteShowcaseViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // One timer event: ticks every sprite whose run flag is set.
    void tick();

    // The sprite with `tag` (SpriteTag), null before the view is loaded.
    jigsy::SpriteImageView* sprite(int tag) const;

    // The blinker's play-once run ended: schedule its next run.
    void animationFinished(int imageTag) override;

private:
    std::shared_ptr<jigsy::SpriteImageView> makeSprite(platform::View& root, int tag,
                                                       platform::Point center,
                                                       std::vector<platform::ImagePtr> pictures);
    void startTicking();
    void stopTicking();
    void restartBlinker();
    void bringBackIfOffScreen(jigsy::SpriteImageView& sprite) const;

    std::vector<std::shared_ptr<jigsy::SpriteImageView>> sprites_;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace app
