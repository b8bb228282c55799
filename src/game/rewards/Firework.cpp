/*
 * A sprite view for one rocket, which writes a log line when it is destroyed.
 */
#include "game/rewards/Firework.h"

#include "platform/core/Log.h"

namespace jigsy {

Firework::Firework() = default;

Firework::Firework(platform::ImagePtr image) : SpriteImageView(std::move(image)) {}

Firework::~Firework() {
    platform::Log::write("DEALLOC IN FIREWORK");
}

}  // namespace jigsy
