#pragma once

#include <memory>

#include "app/AppSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace app {

// The built-in screen shown until the game provides its own: a sky with a hill, a sun, a
// rotated flower, a twinkling star, a title, a play button that fades the sun out and in,
// and a scrolling row of tiles. Every view has a tag so scripts and tests can find it.
class DemoViewController : public platform::ViewController {
public:
    enum Tag {
        kSunTag = 1,
        kTitleTag = 2,
        kFlowerTag = 3,
        kStarTag = 4,
        kButtonTag = 5,
        kRowTag = 6,
        kFirstTileTag = 11,
    };
    static constexpr double kFadeDuration = 0.5;

    std::string className() const override { return "DemoViewController"; }
    void loadView() override;

    // The play button's action.
    void toggleSun();

private:
    std::shared_ptr<platform::ImageView> sun_;
    std::shared_ptr<platform::ImageView> star_;
    bool sunShown_ = true;
};

// The root controller factory of the demo.
std::shared_ptr<platform::ViewController> makeDemoRootController(const AppSettings& settings);

}  // namespace app
