#pragma once

#include <memory>
#include <string>

#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"

namespace jigsy {

// The cut-out outline a scene-puzzle piece drops into.
class PuzzleHole : public platform::ImageView {
public:
    // Frame (0, 0, image pixel size), like the platform image view.
    explicit PuzzleHole(platform::ImagePtr image);
    ~PuzzleHole() override;

    static std::shared_ptr<PuzzleHole> initWithImage(platform::ImagePtr image);

    std::string className() const override { return "PuzzleHole"; }

    // A piece seated in this hole is shown at its image size divided by
    // (deviceScaleFactor x sizeFactor), centred on the hole.
    float sizeFactor() const { return sizeFactor_; }
    void setSizeFactor(float factor) { sizeFactor_ = factor; }

private:
    float sizeFactor_ = 0;
};

using PuzzleHolePtr = std::shared_ptr<PuzzleHole>;

}  // namespace jigsy
