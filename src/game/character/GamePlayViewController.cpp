#include "game/character/GamePlayViewController.h"

#include "game/character/CharacterCatalogue.h"
#include "game/shell/Globals.h"

namespace jigsy {

namespace {

using character::Screen;

platform::Point point(character::ScreenPoint p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

}  // namespace

GamePlayViewController::GamePlayViewController()
    : GamePlayViewController_IP("GamePlayViewController") {}

void GamePlayViewController::viewDidLoad() {
    GamePlayViewController_IP::viewDidLoad();
    deviceScaleFactor_ = 1.0f;
    placeMargin_ = 37;
    pickupMargin_ = 20;
    if (auto delegate = delegate_.lock()) delegate->puzzleViewDidLoad();
}

void GamePlayViewController::initPuzzle() {
    GamePlayViewController_IP::initPuzzle();
    const character::CharacterPuzzle& p = puzzle();
    bigBackbutton_->setCenter({200, Globals::screenHeight() / 2.0f});
    mainPuzzleImageWhenBigBackbuttonCords_ = {0, 0};
    mainPuzzleImage_->setCenter(point(p.silhouetteCentre[Screen::Tablet]));
    bigBackbutton_->setCenter(point(p.bigBackButtonCentre[Screen::Tablet]));
    if (p.restingX[Screen::Tablet])
        mainPuzzleImageWhenBigBackbuttonCords_ = {static_cast<float>(*p.restingX[Screen::Tablet]),
                                                  mainPuzzleImage_->center().y};
    if (mainPuzzleImageWhenBigBackbuttonCords_ == platform::Point{0, 0})
        mainPuzzleImageWhenBigBackbuttonCords_ = mainPuzzleImage_->center();
}

void GamePlayViewController::setPlaceAndPickupMarginFromNrOfPieces() {
    if (nrOfPieces_ <= 6) pickupMargin_ = 23;
}

void GamePlayViewController::initPiece(PuzzlePiece& piece, int pieceId) {
    GamePlayViewController_IP::initPiece(piece, pieceId);
    setPieceGeometry(piece, pieceId, Screen::Tablet);
}

void GamePlayViewController::initBackbutton(platform::ImagePtr face) {
    GamePlayViewController_IP::initBackbutton(std::move(face));
    if (backButton_) backButton_->setFrame({{890, 18}, backButton_->frame().size});
}

void GamePlayViewController::initBigBackbuttonWithName(const std::string& name,
                                                       platform::Point center) {
    GamePlayViewController_IP::initBigBackbuttonWithName(name, center);
    const platform::ImagePtr image = bigBackbutton_->image(platform::ControlState::Normal);
    if (!image) return;
    bigBackbutton_->setFrame({0, 0, image->width() / 1.07f, image->height() / 1.07f});
}

}  // namespace jigsy
