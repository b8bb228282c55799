/*
 * Builds the iPad's category screen in code: a full background with two picture buttons, one
 * leading to the scene puzzles and one to the character puzzles. The button actions, sounds and
 * music come from CategoryViewController_IP, which calls back into the two overrides at the end to
 * make the iPad selection screen and to connect to it.
 */
#include "game/menus/CategoryViewController.h"

#include "game/menus/SelectionViewController.h"
#include "game/resources/SharedResources.h"
#include "game/shell/Utils.h"

namespace jigsy {

namespace {

// Both buttons sit at half the height of the iPad's 1024 by 768 layout, one on each side of the
// middle.
constexpr platform::Point kPlaceButtonCentre{262, 384};
constexpr platform::Point kPiecesButtonCentre{772, 384};

std::shared_ptr<platform::Button> buttonWithImage(platform::ImagePtr image,
                                                  platform::Point centre) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    platform::Size size{0, 0};
    // The size is read before the image is moved into the button. A picture that fails to load
    // leaves a button of size 0 by 0 instead of a null pointer, so callers need no check.
    if (image) size = {static_cast<float>(image->width()), static_cast<float>(image->height())};
    button->setImage(std::move(image), platform::ControlState::Normal);
    button->setFrame({{0, 0}, size});
    button->setCenter(centre);
    return button;
}

}  // namespace

CategoryViewController::CategoryViewController()
    : CategoryViewController_IP("CategoryViewController") {}

void CategoryViewController::viewDidLoad() {
    // The base class prepares the click sound that both button actions play.
    CategoryViewController_IP::viewDidLoad();
    loadButtonsAndBackground();
}

void CategoryViewController::loadButtonsAndBackground() {
    placeButton_ = buttonWithImage(Utils::load(res::kPlaceButton), kPlaceButtonCentre);
    placeButton_->addTarget(
        lifetimeTarget(), [this] { placeButtonAction(); }, platform::ControlEventTouchUpInside);
    piecesButton_ = buttonWithImage(Utils::load(res::kPiecesButton), kPiecesButtonCentre);
    piecesButton_->addTarget(
        lifetimeTarget(), [this] { piecesButtonAction(); }, platform::ControlEventTouchUpInside);
    background_ = std::make_shared<SpriteImageView>(Utils::load(res::kIpadStartBackground));
    background_->setImageTag(kBackgroundImageTag);
    // Later subviews lie on top, so the background goes in first; added last, it would cover both
    // buttons.
    view()->addSubview(background_);
    view()->addSubview(placeButton_);
    view()->addSubview(piecesButton_);
}

std::shared_ptr<SelectionViewController_IP> CategoryViewController::makeSelectionScreen() {
    return std::make_shared<SelectionViewController>();
}

void CategoryViewController::becomeDelegateOf(SelectionViewController_IP& selection) {
    auto* ipadSelection = dynamic_cast<SelectionViewController*>(&selection);
    // The iPad delegate can only be set on the iPad selection screen; with another kind of screen
    // no link is made.
    if (!ipadSelection) return;
    // This pointer shares ownership with the controller itself but points at its delegate part, so
    // no second owner is created for the same object.
    ipadSelection->setIpadDelegate(std::shared_ptr<SelectionViewControllerIpadDelegate>(
        shared_from_this(), static_cast<SelectionViewControllerIpadDelegate*>(this)));
}

}  // namespace jigsy
