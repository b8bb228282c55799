#include "game/scene/GamePlayLocationViewController.h"

#include "game/shell/Globals.h"

namespace jigsy {

GamePlayLocationViewController::GamePlayLocationViewController()
    : GamePlayLocationViewController_IP("GamePlayLocationViewController") {}

void GamePlayLocationViewController::viewDidLoad() {
    GamePlayLocationViewController_IP::viewDidLoad();
    placeMargin_ = 60;
    pickupMargin_ = 20;
    deviceScaleFactor_ = 1.0f;
    if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
}

void GamePlayLocationViewController::setPlaceAndPickupMarginFromNrOfPieces() {
    if (nrOfPieces_ <= 3) pickupMargin_ = 25;
}

void GamePlayLocationViewController::initPiece(PuzzlePiece& piece, int pieceId, PuzzleHole& hole) {
    GamePlayLocationViewController_IP::initPiece(piece, pieceId, hole);
    setPieceGeometry(piece, pieceId, hole, scene::Screen::Tablet);
}

void GamePlayLocationViewController::initBackbutton(platform::ImagePtr face) {
    GamePlayLocationViewController_IP::initBackbutton(std::move(face));
    if (backButton_) backButton_->setFrame({{890, 18}, backButton_->frame().size});
}

void GamePlayLocationViewController::initBigBackbuttonWithName(const std::string& name,
                                                               platform::Point center) {
    GamePlayLocationViewController_IP::initBigBackbuttonWithName(name, center);
    const platform::ImagePtr image = bigBackbutton_->image(platform::ControlState::Normal);
    const float f = puzzleNumber_ == 5 ? 1.1f : 1.09f;
    if (image)
        bigBackbutton_->setFrame({0, 0, static_cast<float>(image->width()) / f,
                                  static_cast<float>(image->height()) / f});
    bigBackbutton_->setCenter({144, Globals::screenHeight() * 0.5f});
}

}  // namespace jigsy
