#pragma once

#include <string>
#include <vector>

// The kinds of balloon and bubble a reward sends up, and the pictures of each.
namespace jigsy::rewards {

// Kinds 0 to 5: balloons carrying a figure. 6 to 19: plain balloons in pairs per colour,
// the even kind swaying, the odd one still. 20: a plain bubble. 21 to 32: bubbles with one
// of twelve figures inside.
inline constexpr int kBubbleKinds = 33;
inline constexpr int kFirstPlainBalloon = 6;
inline constexpr int kPlainBubbleKind = 20;
inline constexpr int kFirstFigureBubble = 21;

struct BubbleKindPictures {
    std::string rest;                    // shown while rising
    std::string popped;                  // shown once popped; names no file for plain kinds
    std::vector<std::string> animation;  // the rising sequence; empty for none
    int spriteInterval = 0;
    std::vector<std::string> fallingDown;  // the figure's fall; empty for none
};

// The pictures of `kind`; `wind` is the sprite's wind, which paces a plain balloon's sway.
// Empty names for a kind outside 0 to 32.
BubbleKindPictures bubbleKindPictures(int kind, int wind);

// A plain balloon with the swaying picture pair.
bool isNormalBalloon(int kind);
bool isFigureBalloon(int kind);

// How far down, as a share of its height, a touch on the kind still counts: strings and
// the lower part of a balloon do not react.
double hitHeightShare(int kind);

}  // namespace jigsy::rewards
