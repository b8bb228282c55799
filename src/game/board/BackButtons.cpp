/*
 * Builds the two kinds of back button a board uses, both sized from their picture's pixels through
 * imageSize and both tied to the board's lifetime target. The small one is placed and added to the
 * board's view here. The big one is only prepared and returned, so the caller has to add it to a
 * view and raise its alpha before it can be seen.
 */
#include "game/board/BackButtons.h"

#include "game/board/BoardGeometry.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Utils.h"

namespace jigsy::board {

namespace {
// The frame the button is made with, before it moves to its screen's corner.
constexpr platform::Point kSmallBackButtonMakingOrigin{509, 10};
}  // namespace

std::shared_ptr<UIBackButton> addSmallBackButton(platform::ViewController& board,
                                                 platform::ImagePtr face, float deviceScaleFactor,
                                                 const SmallBackButtonLayout& layout,
                                                 std::function<void()> action) {
    const platform::ImagePtr plate = Utils::load(res::kBackButtonBackground);
    const float scale = deviceScaleFactor * layout.extraScale;
    // With a device factor of 2 and an extra scale of 1.5 the divisor is 3, so a plate of 150 x 90
    // pixels is shown at 50 x 30 points.
    const platform::Size size = imageSize(plate, scale);
    auto button = UIBackButton::initWithBackground(plate, std::move(face),
                                                   {kSmallBackButtonMakingOrigin, size}, scale);
    if (!button) return nullptr;
    // Only the origin changes: the size is the one the button was made with.
    button->setFrame({layout.origin, size});
    button->addTarget(board.lifetimeTarget(), std::move(action));
    board.view()->addSubview(button);
    return button;
}

std::shared_ptr<platform::Button> makeBigBackButton(const platform::ViewController& board,
                                                    const std::string& name, float divisor,
                                                    platform::Point center,
                                                    std::function<void()> action) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    const platform::ImagePtr image = Utils::load(name);
    button->setImage(image, platform::ControlState::Normal);
    // The size has to be set before the centre, because setting a frame at (0, 0) also moves the
    // centre. A missing picture gives a zero size.
    button->setFrame({{0, 0}, imageSize(image, divisor)});
    button->setCenter(center);
    button->setAlpha(0);
    button->addTarget(board.lifetimeTarget(), std::move(action),
                      platform::ControlEventTouchUpInside);
    return button;
}

}  // namespace jigsy::board
