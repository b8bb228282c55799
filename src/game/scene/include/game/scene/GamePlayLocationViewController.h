#pragma once

#include <string>

#include "game/scene/GamePlayLocationViewController_IP.h"

namespace jigsy {

// The scene puzzle board on the iPad: the phone board with the iPad's margins, scale,
// positions and back buttons.
class GamePlayLocationViewController : public GamePlayLocationViewController_IP {
public:
    // Interface file "GamePlayLocationViewController".
    GamePlayLocationViewController();
    std::string className() const override { return "GamePlayLocationViewController"; }

    void viewDidLoad() override;

protected:
    scene::Screen screen() const override { return scene::Screen::Tablet; }
    void setPlaceAndPickupMarginFromNrOfPieces() override;
    void initPiece(PuzzlePiece& piece, int pieceId, PuzzleHole& hole) override;
    void initBackbutton(platform::ImagePtr face) override;
    void initBigBackbuttonWithName(const std::string& name, platform::Point center) override;
};

}  // namespace jigsy
