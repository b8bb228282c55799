#pragma once

#include <span>

#include "game/rewards/RewardChoice.h"

// The crowds of balloons and bubbles of rewards 0 to 6: for each reward and screen, the
// sprites in the order they are built (later ones are drawn above earlier ones).
namespace jigsy::rewards {

struct BubbleEntry {
    int kind;            // see BubbleKinds.h
    double sizeDivider;  // picture size / divisor = frame size
    int splashType;      // burst picture set, 0 to 2
    int wind;            // ticks between two changes of sway; 0 never changes
    double windAngle;    // degrees the sway leans from straight up
    double speed;        // points per tick at the start
    struct {
        double x, y;
    } startCenter;  // below the bottom edge of the screen
};

// Empty for a reward that has no balloons or bubbles.
std::span<const BubbleEntry> bubbleLayout(int reward, RewardScreen screen);

}  // namespace jigsy::rewards
