/*
 * Builds the hole's image view and logs its destruction; the size factor stays 0 until an owner
 * sets it.
 */
#include "game/sprites/PuzzleHole.h"

#include <utility>

#include "platform/core/Log.h"

namespace jigsy {

PuzzleHole::PuzzleHole(platform::ImagePtr image) : ImageView(std::move(image)) {}

PuzzleHole::~PuzzleHole() {
    platform::Log::write("DEALLOC IN PUZZLE HOLE");
}

std::shared_ptr<PuzzleHole> PuzzleHole::initWithImage(platform::ImagePtr image) {
    return std::make_shared<PuzzleHole>(std::move(image));
}

}  // namespace jigsy
