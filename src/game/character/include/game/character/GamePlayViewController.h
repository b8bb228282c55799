#pragma once

#include <string>

#include "game/character/GamePlayViewController_IP.h"

namespace jigsy {

// The character puzzle board on the iPad: the phone board with the iPad's device values
// and the catalogue's values for the iPad screen.
class GamePlayViewController : public GamePlayViewController_IP {
public:
    // Interface file "GamePlayViewController".
    GamePlayViewController();
    std::string className() const override { return "GamePlayViewController"; }

protected:
    character::Screen screen() const override { return character::Screen::Tablet; }
    void didSetDeviceValues() override;
};

}  // namespace jigsy
