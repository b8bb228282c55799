/*
 * Runs the sprite showcase screen on virtual time and checks picture, place and animation state of
 * its sprites at chosen ticks. The fixture puts the screen in a phone-sized window; tests then run
 * the main loop up to a tick and look sprites up by tag. Ticks are counted from the start of the
 * test, not from the last stop, so stops must come in rising order. The last test takes the screen
 * down and checks that everything goes with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SpriteTestSupport.h"
#include "app/SpriteShowcaseViewController.h"
#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

using namespace jigsy;
using jigsy::test::LogCapture;
using platform::Point;
using Showcase = app::SpriteShowcaseViewController;

namespace {

// The showcase on a 480 x 320 phone (sprites of 64 pixels are 32 points), ticking on the
// virtual clock from 0.
class SpriteShowcaseTest : public ::testing::Test {
protected:
    // The expected frames are those of a phone, so the device and the iPad flag are set before the
    // screen is built.
    void SetUp() override {
        platform::Clock::useVirtualTime();
        platform::Device::configure(
            platform::DeviceProfile::forClass(platform::DeviceClass::iPhone));
        Globals::setIsIpad(false);
        window = std::make_shared<platform::Window>(platform::Rect{0, 0, 480, 320});
        controller = std::make_shared<Showcase>();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
    }

    // Runs the main loop until just after the n-th 1/30 s tick.
    void runTicks(int n) { platform::RunLoop::main().runUntil((n + 0.5) / 30.0); }

    SpriteImageView& sprite(int tag) {
        auto* view = dynamic_cast<SpriteImageView*>(controller->view()->viewWithTag(tag));
        EXPECT_NE(view, nullptr) << "tag " << tag;
        return *view;
    }

    // Gives an empty name when the sprite shows no picture.
    std::string shownImage(int tag) {
        const auto& image = sprite(tag).image();
        return image ? image->name() : "";
    }

    // Declared first and so destroyed last: lines logged while the window and controller are torn
    // down still have somewhere to go.
    LogCapture log;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Showcase> controller;
};

}  // namespace

TEST_F(SpriteShowcaseTest, WalkerStepsEveryTickAndDriftsRightThenComesBack) {
    // The frame's center is (48, 80), the start that the checkpoints count from.
    EXPECT_EQ(sprite(Showcase::kWalkerTag).frame(), (platform::Rect{32, 64, 32, 32}));
    struct Checkpoint {
        int tick;
        const char* image;
        float centerX;
    };
    // The center is 48 plus the tick and the picture is (tick - 1) mod 4: tick 447 gives 495 and
    // picture 2. At 496 the 32-point sprite is wholly past the 480-point edge. Its jump back
    // leaves the picture sequence running, so tick 448 shows picture 3.
    const Checkpoint checkpoints[] = {{1, "showcase_walker_0", 49},
                                      {2, "showcase_walker_1", 50},
                                      {4, "showcase_walker_3", 52},
                                      {5, "showcase_walker_0", 53},
                                      {447, "showcase_walker_2", 495},
                                      // Off the right edge at x 496: back to the start.
                                      {448, "showcase_walker_3", 48},
                                      {450, "showcase_walker_1", 50}};
    for (const Checkpoint& c : checkpoints) {
        runTicks(c.tick);
        EXPECT_EQ(shownImage(Showcase::kWalkerTag), c.image) << "tick " << c.tick;
        EXPECT_FLOAT_EQ(sprite(Showcase::kWalkerTag).center().x, c.centerX) << "tick " << c.tick;
        EXPECT_FLOAT_EQ(sprite(Showcase::kWalkerTag).center().y, 80) << "tick " << c.tick;
    }
}

TEST_F(SpriteShowcaseTest, RiserStepsEveryThirteenTicksAndRisesTwoPoints) {
    struct Checkpoint {
        int tick;
        const char* image;
        float centerY;
    };
    // The center starts at 256 and loses 2 a tick, and the picture is (tick - 1) / 13, rounded
    // down, mod 4. Tick 135 gives 256 - 270 = -14 and 134 / 13 = 10, so picture 2. The jump at
    // tick 136 does not restart the pictures either.
    const Checkpoint checkpoints[] = {{1, "showcase_riser_0", 254},
                                      {13, "showcase_riser_0", 230},
                                      {14, "showcase_riser_1", 228},
                                      {27, "showcase_riser_2", 202},
                                      {135, "showcase_riser_2", -14},
                                      // Above the top edge at y -16: back to the start.
                                      {136, "showcase_riser_2", 256},
                                      {150, "showcase_riser_3", 228}};
    for (const Checkpoint& c : checkpoints) {
        runTicks(c.tick);
        EXPECT_EQ(shownImage(Showcase::kRiserTag), c.image) << "tick " << c.tick;
        EXPECT_FLOAT_EQ(sprite(Showcase::kRiserTag).center().y, c.centerY) << "tick " << c.tick;
        EXPECT_FLOAT_EQ(sprite(Showcase::kRiserTag).center().x, 144) << "tick " << c.tick;
    }
}

TEST_F(SpriteShowcaseTest, SpinnerTurnsInPlace) {
    runTicks(10);
    SpriteImageView& spinner = sprite(Showcase::kSpinnerTag);
    EXPECT_EQ(shownImage(Showcase::kSpinnerTag), "showcase_spinner_2");  // steps 1, 5, 9
    EXPECT_EQ(spinner.center(), (Point{288, 160}));
    // Turning the unit x vector gives the cosine and sine of the angle, here reached after 10
    // ticks.
    const Point x = spinner.transform().apply({1, 0});
    EXPECT_NEAR(x.x, 0.5, 1e-5);  // 60 degrees
    EXPECT_NEAR(x.y, 0.8660254, 1e-5);
}

// A new picture comes at ticks 1, 6, 11 and 16, so tick 15 still shows picture 2. The fourth
// picture ends the run, and shouldAnimate turns false on that same tick.
TEST_F(SpriteShowcaseTest, BlinkerPlaysOnceThenStartsAgainASecondLater) {
    runTicks(15);
    EXPECT_EQ(shownImage(Showcase::kBlinkerTag), "showcase_blinker_2");
    EXPECT_TRUE(sprite(Showcase::kBlinkerTag).shouldAnimate());
    runTicks(16);
    EXPECT_EQ(shownImage(Showcase::kBlinkerTag), "showcase_blinker_3");
    EXPECT_FALSE(sprite(Showcase::kBlinkerTag).shouldAnimate());
    runTicks(45);  // stopped: the last picture stays
    EXPECT_EQ(shownImage(Showcase::kBlinkerTag), "showcase_blinker_3");
    EXPECT_FALSE(sprite(Showcase::kBlinkerTag).shouldAnimate());
    // One second is 30 ticks, so the restart is due around tick 46. Looking at 45 and 48 leaves a
    // little room on both sides.
    runTicks(48);
    EXPECT_TRUE(sprite(Showcase::kBlinkerTag).shouldAnimate());
    EXPECT_EQ(shownImage(Showcase::kBlinkerTag), "showcase_blinker_0");
}

TEST_F(SpriteShowcaseTest, SpritesGoWithTheScreenAndNoTickFollows) {
    runTicks(3);
    // A weak pointer does not keep the screen alive, so it shows whether anything else, such as
    // the tick timer, still does.
    std::weak_ptr<Showcase> weakController = controller;
    controller.reset();
    window.reset();
    EXPECT_TRUE(weakController.expired());
    int deallocs = 0;
    for (const auto& line : log.lines) {
        if (line.rfind("DEALLOC SPRITE IMAGE VIEW CALLED tag = ", 0) == 0) ++deallocs;
    }
    // One line for each sprite: walker, riser, spinner and blinker.
    EXPECT_EQ(deallocs, 4);
    // A timer event for the gone screen would touch freed memory (the sanitizer build).
    platform::RunLoop::main().runUntil(2.0);
}
