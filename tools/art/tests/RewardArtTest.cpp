// Checks the drawn reward pictures in the resource folder: every picture exists and shows
// something, the pictures of one sprite share their size (the game stretches each picture to
// the sprite's frame), nothing is cut by a picture's edge, and the parts the game's hit areas
// and burst offsets count on lie where it expects them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "artkit/Png.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = JIGSY_RESOURCE_DIR;

// Opaque enough to be seen (and touched).
constexpr int kSolid = 128;

struct Shape {
    int width = 0, height = 0;
    int top = -1, bottom = -1, left = -1, right = -1;  // box of the solid pixels
    int lowestDrawnRow = -1;                           // faint pixels (shadows) too
    std::vector<int> rowSpan;  // per row: leftmost to rightmost solid pixel, 0 if none
    long solidPixels = 0;
    bool touchesBorder = false;

    double boxCentreX() const { return (left + right) / 2.0; }
    double boxCentreY() const { return (top + bottom) / 2.0; }
    int widestSpanIn(int fromRow, int toRow) const {
        int widest = 0;
        for (int y = std::max(fromRow, 0); y < std::min(toRow, height); ++y)
            widest = std::max(widest, rowSpan[static_cast<std::size_t>(y)]);
        return widest;
    }
    // The middle of the rows whose span is within 2 % of the widest: the widest part of a
    // balloon is its centre line.
    double widestRowIn(int fromRow, int toRow) const {
        const int widest = widestSpanIn(fromRow, toRow);
        double sum = 0;
        int count = 0;
        for (int y = std::max(fromRow, 0); y < std::min(toRow, height); ++y) {
            if (rowSpan[static_cast<std::size_t>(y)] * 50 >= widest * 49) {
                sum += y;
                ++count;
            }
        }
        return count ? sum / count : -1;
    }
};

Shape shapeOf(const std::string& name) {
    const artkit::Raster picture = artkit::readPng(kResources / name);
    Shape shape;
    shape.width = picture.width();
    shape.height = picture.height();
    shape.rowSpan.assign(static_cast<std::size_t>(shape.height), 0);
    for (int y = 0; y < shape.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < shape.width; ++x) {
            const int alpha = picture.alpha(x, y);
            const bool onBorder = x == 0 || y == 0 || x == shape.width - 1 || y == shape.height - 1;
            if (onBorder && alpha > 8) shape.touchesBorder = true;
            if (alpha > 8) shape.lowestDrawnRow = y;
            if (alpha < kSolid) continue;
            if (first < 0) first = x;
            last = x;
            ++shape.solidPixels;
        }
        if (first < 0) continue;
        shape.rowSpan[static_cast<std::size_t>(y)] = last - first + 1;
        if (shape.top < 0) shape.top = y;
        shape.bottom = y;
        shape.left = shape.left < 0 ? first : std::min(shape.left, first);
        shape.right = std::max(shape.right, last);
    }
    return shape;
}

std::string twoDigits(int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
}

// The pictures of one sprite (or one family of sprites drawn alike).
struct PictureSet {
    std::string label;
    std::vector<std::string> names;
};

std::vector<PictureSet> rewardPictureSets() {
    std::vector<PictureSet> sets;
    // Balloons with a figure: file number and how many pictures the kind uses.
    for (const auto& [file, count] :
         std::vector<std::pair<int, int>>{{1, 7}, {6, 6}, {2, 6}, {3, 7}, {4, 7}, {5, 7}}) {
        PictureSet set{"reward_balloon" + std::to_string(file), {}};
        for (int frame = 0; frame < count; ++frame)
            set.names.push_back(set.label + "_" + twoDigits(frame) + ".png");
        sets.push_back(set);
    }
    PictureSet plain{"plain balloons", {}};
    for (const char* colour :
         {"green", "lightblue", "pink", "purple", "red", "turquoise", "yellow"}) {
        for (int frame = 0; frame < 3; ++frame)
            plain.names.push_back(std::string("balloon_") + colour + "_" + twoDigits(frame) +
                                  ".png");
    }
    sets.push_back(plain);
    sets.push_back({"plain bubble", {"bubble3.png"}});
    for (int n = 0; n < 12; ++n) {
        sets.push_back({"figure bubble " + std::to_string(n),
                        {"reward_bubbles1_0" + std::to_string(n) + ".png",
                         "reward_bubbles1_" + std::to_string(n) + ".png"}});
    }
    for (int burst : {1, 2, 4}) {
        PictureSet set{"bubble_burst_" + std::to_string(burst), {}};
        for (int frame = 0; frame < 3; ++frame)
            set.names.push_back(set.label + "_" + std::to_string(frame) + ".png");
        sets.push_back(set);
    }
    PictureSet fireworks{"fireworks", {}};
    for (int colour = 1; colour <= 4; ++colour) {
        for (int frame = 0; frame < 12; ++frame) {
            fireworks.names.push_back("reward_fireworks" + std::to_string(colour) + "_" +
                                      std::to_string(frame) + ".png");
        }
    }
    sets.push_back(fireworks);
    PictureSet jumping{"jumping monster", {}};
    for (int frame = 0; frame <= 6; ++frame)
        jumping.names.push_back("reward_monster1_" + twoDigits(frame) + ".png");
    sets.push_back(jumping);
    PictureSet clapping{"clapping monster", {}};
    for (int frame = 1; frame <= 9; ++frame)
        clapping.names.push_back("reward_monster3_" + std::to_string(frame) + ".png");
    sets.push_back(clapping);
    PictureSet blink{"blinking stars", {}};
    for (int frame = 0; frame < 8; ++frame)
        blink.names.push_back("stars_blink_large" + std::to_string(frame) + ".png");
    sets.push_back(blink);
    sets.push_back({"star circle", {"star_circle_background.png"}});
    return sets;
}

TEST(RewardArt, EverySpriteHasWholePicturesOfOneSize) {
    for (const PictureSet& set : rewardPictureSets()) {
        SCOPED_TRACE(set.label);
        const Shape first = shapeOf(set.names.front());
        for (const std::string& name : set.names) {
            ASSERT_TRUE(fs::exists(kResources / name)) << name;
            const Shape shape = shapeOf(name);
            EXPECT_EQ(shape.width, first.width) << name;
            EXPECT_EQ(shape.height, first.height) << name;
            EXPECT_FALSE(shape.touchesBorder) << name << " is cut by its edge";
            // Something a child can see: at least 1 % of the picture is drawn.
            EXPECT_GT(shape.solidPixels * 100, long{shape.width} * shape.height) << name;
        }
    }
}

// Where the game centres a popped balloon's burst, as a share of the picture's height above
// its centre, and how far down the touchable part reaches.
struct BalloonLayout {
    std::string name;
    double balloonAboveCentre;  // in pixels, or -1 for a share of the height below
    double balloonShareOfHeight;
    double touchableShare;  // below this share of the height only a string or rope
};

TEST(RewardArt, BalloonsSitWhereTheirBurstAndHitAreaExpectThem) {
    const std::vector<BalloonLayout> layouts = {
        // Kinds 0, 2 and 5 and the plain balloons: the burst is 53 points above the centre on
        // phones (about 2 pixels a point) and 140 on the iPad (about 1): 100 to 140 pixels.
        {"reward_balloon1_00.png", 120, 0, 1.0},
        {"reward_balloon2_01.png", 120, 0, 1.0},
        {"reward_balloon5_02.png", 120, 0, 1.0},
        {"balloon_green_00.png", 120, 0, 0.64},
        {"balloon_yellow_01.png", 120, 0, 0.64},
        {"balloon_red_02.png", 120, 0, 1.0},
        // Kinds 1 and 3: the burst is a fifth of the height above the centre, the rope below
        // three quarters does not react.
        {"reward_balloon6_00.png", -1, 0.3, 0.75},
        {"reward_balloon3_01.png", -1, 0.3, 0.75},
        // Kind 4: the burst is at the centre, the lowest fifth is string.
        {"reward_balloon4_00.png", -1, 0.5, 0.8},
    };
    for (const BalloonLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const Shape shape = shapeOf(layout.name);
        const double centre = shape.height / 2.0;
        const double expected = layout.balloonAboveCentre > 0
                                    ? centre - layout.balloonAboveCentre
                                    : shape.height * layout.balloonShareOfHeight;
        // The balloon is the widest thing in the upper part of the picture (for kind 4, in
        // the middle, below the figure sitting on it).
        const int from = layout.balloonShareOfHeight == 0.5 ? shape.height / 3 : 0;
        const double balloonRow = shape.widestRowIn(from, static_cast<int>(shape.height * 0.7));
        EXPECT_NEAR(balloonRow, expected, 24) << "balloon centre row of " << shape.height;
        if (layout.touchableShare < 1.0) {
            const int below = static_cast<int>(std::ceil(shape.height * layout.touchableShare));
            // A string or rope, and at most a little bow at its end.
            EXPECT_LE(shape.widestSpanIn(below, shape.height), 40);
        }
    }
}

TEST(RewardArt, FireworkBurstsAreCentredOnTheRocket) {
    for (int colour = 1; colour <= 4; ++colour) {
        for (int frame : {0, 4, 9, 10, 11}) {
            const std::string name =
                "reward_fireworks" + std::to_string(colour) + "_" + std::to_string(frame) + ".png";
            const Shape shape = shapeOf(name);
            // The rocket and its burst share the picture's centre, so the burst opens where
            // the rocket stopped.
            EXPECT_NEAR(shape.boxCentreX(), shape.width / 2.0, frame >= 9 ? 12 : 90) << name;
            EXPECT_NEAR(shape.boxCentreY(), shape.height / 2.0, frame >= 9 ? 30 : 90) << name;
        }
    }
}

TEST(RewardArt, MonstersStandOnOneGroundLine) {
    for (const PictureSet& set : rewardPictureSets()) {
        if (set.label.find("monster") == std::string::npos) continue;
        SCOPED_TRACE(set.label);
        // The lowest thing drawn is the ground shadow, which stays while the monster jumps.
        const int ground = shapeOf(set.names.front()).lowestDrawnRow;
        for (const std::string& name : set.names)
            EXPECT_NEAR(shapeOf(name).lowestDrawnRow, ground, 3) << name;
    }
}

TEST(RewardArt, PoppedPlainBalloonsAndBubblesHaveNoPicture) {
    EXPECT_FALSE(fs::exists(kResources / "noimage"));
    EXPECT_FALSE(fs::exists(kResources / "noimage.png"));
}

}  // namespace
