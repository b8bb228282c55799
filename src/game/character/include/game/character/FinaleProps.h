#pragma once

#include <memory>

#include "game/sprites/SpriteImageView.h"
#include "platform/ui/ImageView.h"

namespace jigsy::character {

// The pictures a finale adds to the board besides the character; none where the
// character's finale has no use for them.
struct FinaleProps {
    std::shared_ptr<SpriteImageView> carShine;
    std::shared_ptr<SpriteImageView> washedCar;
    std::shared_ptr<SpriteImageView> windowCrack;
    std::shared_ptr<SpriteImageView> golfballGrass;
    std::shared_ptr<platform::ImageView> cutOutScene;
};

}  // namespace jigsy::character
