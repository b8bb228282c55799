#include "game/sprites/PuzzlePiece.h"

#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace jigsy {

PuzzlePiece::PuzzlePiece(platform::ImagePtr image) : ImageView(std::move(image)) {}

PuzzlePiece::~PuzzlePiece() {
    // The hole member goes after this line, so its own line (if this was its last holder)
    // follows the piece's.
    platform::Log::write("DEALLOC in Puzzle Piece!");
}

std::shared_ptr<PuzzlePiece> PuzzlePiece::initWithImage(platform::ImagePtr image) {
    return std::make_shared<PuzzlePiece>(std::move(image));
}

void PuzzlePiece::describe(platform::PropertyList& out) const {
    ImageView::describe(out);
    const platform::Rect& r = correctPosition_;
    out.emplace_back("correctPosition",
                     std::vector<double>{r.origin.x, r.origin.y, r.size.width, r.size.height});
}

}  // namespace jigsy
