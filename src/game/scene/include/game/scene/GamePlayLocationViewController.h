#pragma once

#include <string>

#include "game/scene/GamePlayLocationViewController_IP.h"

namespace jigsy {

// The scene puzzle board on the iPad: the phone board with the iPad's device values and the
// catalogue's values for the iPad screen.
class GamePlayLocationViewController : public GamePlayLocationViewController_IP {
public:
    // Interface file "GamePlayLocationViewController".
    GamePlayLocationViewController();
    std::string className() const override { return "GamePlayLocationViewController"; }

protected:
    scene::Screen screen() const override { return scene::Screen::Tablet; }
    void didSetDeviceValues() override;
};

}  // namespace jigsy
