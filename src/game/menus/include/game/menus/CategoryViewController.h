#pragma once

#include <memory>
#include <string>

#include "game/menus/CategoryViewController_IP.h"
#include "game/sprites/SpriteImageView.h"

namespace jigsy {

// The iPad category screen: the same screen with its background and buttons made in code.
class CategoryViewController : public CategoryViewController_IP,
                               public SelectionViewControllerIpadDelegate {
public:
    // Interface file "CategoryViewController" (the screen's view only).
    CategoryViewController();

    std::string className() const override { return "CategoryViewController"; }

    void viewDidLoad() override;
    // Background, "place" and "pieces", in that order.
    void loadButtonsAndBackground();

    void puzzleWillLoad() override { CategoryViewController_IP::puzzleWillLoad(); }

    const std::shared_ptr<SpriteImageView>& background() const { return background_; }

    static constexpr int kBackgroundImageTag = 10;

protected:
    std::shared_ptr<SelectionViewController_IP> makeSelectionScreen() override;
    void becomeDelegateOf(SelectionViewController_IP& selection) override;
    float menuMusicVolume() const override { return 0.7f; }

private:
    std::shared_ptr<SpriteImageView> background_;
};

}  // namespace jigsy
