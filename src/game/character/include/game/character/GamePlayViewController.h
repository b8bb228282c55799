#pragma once

#include <string>

#include "game/character/GamePlayViewController_IP.h"

namespace jigsy {

// The character puzzle board on the iPad: the phone board with the iPad's layout values,
// margins and positions.
class GamePlayViewController : public GamePlayViewController_IP {
public:
    // Interface file "GamePlayViewController".
    GamePlayViewController();
    std::string className() const override { return "GamePlayViewController"; }

    void viewDidLoad() override;

protected:
    character::Screen screen() const override { return character::Screen::Tablet; }
    void initPuzzle() override;
    void setPlaceAndPickupMarginFromNrOfPieces() override;
    void initPiece(PuzzlePiece& piece, int pieceId) override;
    bool useThinLine() const override { return true; }
    void initBackbutton(platform::ImagePtr face) override;
    float backButtonScaleExtraFactor() const override { return 1.0f; }
    void initBigBackbuttonWithName(const std::string& name, platform::Point center) override;
};

}  // namespace jigsy
