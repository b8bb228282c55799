#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/sprites/UIBackButton.h"
#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace jigsy::board {

// Where the small back button sits on one screen, and the divisor its plate is shown at
// besides the device scale factor.
struct SmallBackButtonLayout {
    platform::Point origin;
    float extraScale = 1.0f;
};

// The small back button in the top corner: the face on the "back_button_background.png"
// plate, scaled by `deviceScaleFactor` x the layout's extra scale, moved (keeping its size)
// to the layout's origin and added to `board`'s view. Tapping it runs `action` while the
// board lives. Null when the button cannot be made.
std::shared_ptr<UIBackButton> addSmallBackButton(platform::ViewController& board,
                                                 platform::ImagePtr face, float deviceScaleFactor,
                                                 const SmallBackButtonLayout& layout,
                                                 std::function<void()> action);

// The big back button that fades in once a puzzle is done: picture `name` at its pixel size
// divided by `divisor`, centred on `center`, invisible, and not yet on screen. Touch-up
// inside runs `action` while the board lives.
std::shared_ptr<platform::Button> makeBigBackButton(const platform::ViewController& board,
                                                    const std::string& name, float divisor,
                                                    platform::Point center,
                                                    std::function<void()> action);

}  // namespace jigsy::board
