#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/Image.h"
#include "platform/render/DrawList.h"
#include "platform/render/PixelArea.h"

namespace platform {

// Works out which output pixels two frames may differ in, from their drawing calls alone:
// the frame after can then be drawn only there, over the pixels of the frame before.
//
// Calls that match from the start and from the end of both lists draw the same pixels in
// the same order. Between them, lists of one length are compared call by call and those of
// different lengths count as changed throughout. A changed call counts with the pixels it
// covered and covers; where only its picture changed, with the parts of the picture whose
// pixels differ (worked out once for each pair of pictures met, so that a looping animation
// compares its pictures only on its first turn).
class FrameDamage {
public:
    void find(const DrawList& before, const DrawList& after, PixelArea& area);

    // Grows `area` until it holds whole every call of `frame` that it meets and that would
    // draw other pixels when cut (see DrawCall::keepsPixelsWhenCut).
    static void keepWhole(const DrawList& frame, PixelArea& area);

private:
    struct ChangedParts {
        uint64_t first = 0, second = 0;
        std::vector<Image::PixelBox> parts;
        uint64_t lastUse = 0;
    };

    void addChange(const DrawCall& before, const DrawCall& after, PixelArea& area);
    // The parts of two pictures of one size whose pixels differ, in picture pixels.
    const std::vector<Image::PixelBox>& changedParts(const Image& before, const Image& after);

    std::vector<ChangedParts> known_;
    uint64_t uses_ = 0;
    PixelArea scratch_;
};

}  // namespace platform
