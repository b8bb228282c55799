#pragma once

#include <memory>
#include <string>
#include <utility>

#include "game/sprites/PuzzleHole.h"
#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"

namespace jigsy {

// A draggable puzzle piece. The screens do the dragging and snapping; the piece only
// carries what they need to know about it.
class PuzzlePiece : public platform::ImageView {
public:
    // Frame (0, 0, image pixel size), like the platform image view.
    explicit PuzzlePiece(platform::ImagePtr image);
    // Writes its log line, then lets go of its hole.
    ~PuzzlePiece() override;

    static std::shared_ptr<PuzzlePiece> initWithImage(platform::ImagePtr image);

    std::string className() const override { return "PuzzlePiece"; }
    void describe(platform::PropertyList& out) const override;

    // The frame the piece occupies in place (character puzzles).
    platform::Rect correctPosition() const { return correctPosition_; }
    void setCorrectPosition(const platform::Rect& rect) { correctPosition_ = rect; }

    // Touch location minus the centre when a touch picked the piece up; while dragging,
    // the centre follows the touch minus this offset.
    platform::Point touchedPositionRelativCenter() const { return touchedPositionRelativCenter_; }
    void setTouchedPositionRelativCenter(platform::Point offset) {
        touchedPositionRelativCenter_ = offset;
    }

    // Sound file played when the piece lands in place.
    const std::string& sound() const { return sound_; }
    void setSound(std::string sound) { sound_ = std::move(sound); }

    // The hole this piece fits (scene puzzles), held by the piece; null otherwise.
    const PuzzleHolePtr& puzzleHole() const { return puzzleHole_; }
    void setPuzzleHole(PuzzleHolePtr hole) { puzzleHole_ = std::move(hole); }

    // Kind of star burst started when the piece lands in place.
    int animation() const { return animation_; }
    void setAnimation(int animation) { animation_ = animation; }

    // The touch dragging the piece, not owned: null when none holds it or that touch
    // has gone, so a later touch can never be mistaken for it.
    platform::Touch* associatedTouch() const { return associatedTouch_.lock().get(); }
    void setAssociatedTouch(const platform::TouchPtr& touch) { associatedTouch_ = touch; }

private:
    platform::Rect correctPosition_;
    platform::Point touchedPositionRelativCenter_;
    std::string sound_;
    PuzzleHolePtr puzzleHole_;
    int animation_ = 0;
    std::weak_ptr<platform::Touch> associatedTouch_;
};

using PuzzlePiecePtr = std::shared_ptr<PuzzlePiece>;

}  // namespace jigsy
