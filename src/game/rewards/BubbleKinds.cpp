/*
 * Turns a balloon or bubble kind into the names of its pictures, and into the share of its height
 * that takes touches. Kinds form consecutive ranges: figure balloons from 0, then plain balloons,
 * the one plain bubble and the figure bubbles. bubbleKindPictures picks its branch by range and
 * returns names, leaving the loading to its caller.
 */
#include "game/rewards/BubbleKinds.h"

#include <array>

#include "game/resources/SharedResources.h"
#include "game/rewards/RewardNames.h"

namespace jigsy::rewards {

namespace {

struct FigureBalloon {
    int pictureSet;
    int spriteInterval;
    std::vector<int> fallingDown;
};

// The balloons with a figure, by kind 0 to 5.
const std::array<FigureBalloon, 6>& figureBalloons() {
    static const std::array<FigureBalloon, 6> balloons{{
        {1, 18, {6, 5, 6, 5, 4, 5}},
        {6, 14, {3, 4, 3, 4, 5, 4}},
        {2, 14, {4, 5, 4, 5}},
        {3, 14, {4, 5, 4, 5, 6, 5}},
        {4, 13, {4, 5, 4, 5, 6, 5}},
        {5, 15, {4, 5, 4, 5, 6, 5}},
    }};
    return balloons;
}

// Rest, swaying up, rest, swaying up, leaning, swaying up.
constexpr std::array<int, 6> kFigureBalloonRise{0, 1, 0, 1, 2, 1};
constexpr int kFigureBalloonPopped = 3;
// A plain balloon in still air sways at this pace.
constexpr int kPlainBalloonCalmInterval = 18;

}  // namespace

BubbleKindPictures bubbleKindPictures(int kind, int wind) {
    BubbleKindPictures p;
    if (isFigureBalloon(kind)) {
        // The kind is the index, so kFirstPlainBalloon must not exceed the six rows of the table.
        const FigureBalloon& b = figureBalloons()[static_cast<std::size_t>(kind)];
        p.rest = figureBalloonPicture(b.pictureSet, 0);
        p.popped = figureBalloonPicture(b.pictureSet, kFigureBalloonPopped);
        for (int i : kFigureBalloonRise)
            p.animation.push_back(figureBalloonPicture(b.pictureSet, i));
        p.spriteInterval = b.spriteInterval;
        for (int i : b.fallingDown)
            p.fallingDown.push_back(figureBalloonPicture(b.pictureSet, i));
    } else if (kind >= kFirstPlainBalloon && kind < kPlainBubbleKind) {
        // Two neighbouring kinds share a colour: offsets 0 and 1 from kFirstPlainBalloon give
        // colour 0, offsets 2 and 3 colour 1.
        const std::string& colour =
            balloonColours()[static_cast<std::size_t>((kind - kFirstPlainBalloon) / 2)];
        p.popped = res::kNoImage;
        if (isNormalBalloon(kind)) {
            p.rest = plainBalloonPicture(colour, 0);
            p.animation = {plainBalloonPicture(colour, 1), plainBalloonPicture(colour, 0)};
            // A wind other than 0 doubles as the picture interval, so the pictures change at the
            // pace at which the balloon changes direction.
            p.spriteInterval = wind == 0 ? kPlainBalloonCalmInterval : wind;
        } else {
            // The other kind of the colour pair has one still picture and no animation.
            p.rest = plainBalloonPicture(colour, 2);
        }
    } else if (kind == kPlainBubbleKind) {
        p.rest = kPlainBubble;
        p.popped = res::kNoImage;
    } else if (kind >= kFirstFigureBubble && kind < kBubbleKinds) {
        p.rest = figureBubblePicture(kind - kFirstFigureBubble);
        p.popped = figureBubblePoppedPicture(kind - kFirstFigureBubble);
    }
    // A kind outside the ranges comes back with the values BubbleKindPictures starts with.
    return p;
}

bool isNormalBalloon(int kind) {
    return kind >= kFirstPlainBalloon && kind < kPlainBubbleKind && kind % 2 == 0;
}

bool isFigureBalloon(int kind) {
    return kind >= 0 && kind < kFirstPlainBalloon;
}

double hitHeightShare(int kind) {
    if (kind == 1 || kind == 3) return 0.75;
    if (kind == 4) return 0.8;
    if (isNormalBalloon(kind)) return 0.64;
    return 1.0;
}

}  // namespace jigsy::rewards
