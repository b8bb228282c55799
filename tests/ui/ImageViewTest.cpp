/*
 * Checks that an image view takes its size from its picture and works out which animation picture
 * to show from a given time. The fixture supplies four named 2 x 2 pictures and a helper that
 * turns the displayed one into its name, so the expectations compare strings. The animation tests
 * also ask DisplayChanges whether anything still moves, because that answer has to turn false once
 * an animation ends, is stopped or loses its view.
 */
#include "UiTestSupport.h"
#include "platform/ui/ImageView.h"

using namespace platform;
using uitest::solidImage;
using uitest::VirtualTimeTest;

namespace {

class ImageViewTest : public VirtualTimeTest {
protected:
    std::vector<ImagePtr> frames{solidImage(2, 2, "f0.png"), solidImage(2, 2, "f1.png"),
                                 solidImage(2, 2, "f2.png"), solidImage(2, 2, "f3.png")};

    std::string shownAt(const ImageView& view, double t) {
        // A view with nothing to show gives a null picture; naming that "none" lets tests compare
        // it like the others.
        ImagePtr image = view.displayedImage(t);
        return image ? image->name() : "none";
    }
};

}  // namespace

TEST_F(ImageViewTest, MadeFromAnImageItTakesThePixelSizeAndNoTouches) {
    ImageView view(solidImage(64, 32, "deer.png"));
    EXPECT_EQ(view.frame(), Rect(0, 0, 64, 32));
    EXPECT_FALSE(view.isUserInteractionEnabled());
    EXPECT_EQ(ImageView(nullptr).frame(), Rect());

    view.setHighlightedImage(solidImage(4, 4, "deer_glow.png"));
    EXPECT_EQ(shownAt(view, 0), "deer.png");
    view.setHighlighted(true);
    EXPECT_EQ(shownAt(view, 0), "deer_glow.png");

    PropertyList fields;
    view.describe(fields);
    EXPECT_EQ(std::get<std::string>(fields[0].second), "ImageView");
    // Counted from the end, so the fields before these two can change in number without breaking
    // the test.
    EXPECT_EQ(fields[fields.size() - 2].first, "image");
    EXPECT_EQ(std::get<std::string>(fields[fields.size() - 2].second), "deer.png");
    EXPECT_EQ(std::get<std::string>(fields.back().second), "deer_glow.png");
}

TEST_F(ImageViewTest, FrameAnimationPictureComesFromTheClock) {
    auto view = std::make_shared<ImageView>(solidImage(2, 2, "still.png"));
    view->setAnimationImages(frames);
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(2);
    // Starting at 10 makes the sums easy: four pictures in 1 s are 0.25 s each, so 10.99 is 0.99 /
    // 0.25 = 3.96, picture 3, and 11.5 is half way through the second pass, picture 2.
    runUntil(10);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_TRUE(DisplayChanges::isAnimating(10));
    EXPECT_EQ(shownAt(*view, 10.0), "f0.png");
    EXPECT_EQ(shownAt(*view, 10.25), "f1.png");
    EXPECT_EQ(shownAt(*view, 10.99), "f3.png");
    EXPECT_EQ(shownAt(*view, 11.0), "f0.png");  // second pass
    EXPECT_EQ(shownAt(*view, 11.5), "f2.png");
    // After the counted passes the still image is back and nothing animates.
    EXPECT_EQ(shownAt(*view, 12.0), "still.png");
    // shownAt is handed its time, but isAnimating takes none, so the clock itself has to reach the
    // end.
    runUntil(12.0);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(DisplayChanges::isAnimating(12.0));
}

TEST_F(ImageViewTest, EndlessAnimationRunsUntilStopped) {
    auto view = std::make_shared<ImageView>();
    view->setAnimationImages(frames);  // no duration: 1/30 s a picture
    view->startAnimating();
    const double t0 = Clock::now();
    EXPECT_EQ(shownAt(*view, t0 + 1.0 / 30), "f1.png");
    // 1000 s at 30 pictures a second is 30000 pictures, exactly 7500 passes of four, so three more
    // pictures land on f3.
    EXPECT_EQ(shownAt(*view, t0 + 1000 + 3.0 / 30), "f3.png");
    EXPECT_TRUE(DisplayChanges::isAnimating(t0 + 1000));
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    // This view was made without a still image, so nothing is left to show.
    EXPECT_EQ(shownAt(*view, t0 + 1000), "none");
    EXPECT_FALSE(DisplayChanges::isAnimating(t0 + 1000));

    // A view that goes away while animating stops counting as animation.
    view->startAnimating();
    view.reset();
    EXPECT_FALSE(DisplayChanges::isAnimating(t0 + 1000));
}
