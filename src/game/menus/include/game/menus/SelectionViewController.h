#pragma once

#include <memory>
#include <string>

#include "game/menus/SelectionViewController_IP.h"

namespace jigsy {

// The iPad selection screen: the iPad's row, layout values and puzzle screens.
class SelectionViewController : public SelectionViewController_IP {
public:
    // Interface file "SelectionViewController".
    SelectionViewController();

    std::string className() const override { return "SelectionViewController"; }

    void setIpadDelegate(std::weak_ptr<SelectionViewControllerIpadDelegate> delegate) {
        ipadDelegate_ = std::move(delegate);
    }

protected:
    bool isIpadLayout() const override { return true; }
    std::shared_ptr<GamePlayViewController_IP> makeCharacterPuzzleScreen() override;
    std::shared_ptr<GamePlayLocationViewController_IP> makeScenePuzzleScreen() override;
    void tellPuzzleWillLoad() override;

private:
    std::weak_ptr<SelectionViewControllerIpadDelegate> ipadDelegate_;
};

}  // namespace jigsy
