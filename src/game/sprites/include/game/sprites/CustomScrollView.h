#pragma once

#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/ScrollView.h"

namespace jigsy {

// The selection screen's scroll view: momentum decays a little faster than the
// platform's normal rate, so a flick of the icon row does not run on too far.
class CustomScrollView : public platform::ScrollView {
public:
    // Per-millisecond velocity decay on both axes: fast + (normal - fast) x 0.76.
    static constexpr float kDecelerationFactor = platform::ScrollView::kDecelerationRateFast +
                                                 (platform::ScrollView::kDecelerationRateNormal -
                                                  platform::ScrollView::kDecelerationRateFast) *
                                                     0.76f;

    explicit CustomScrollView(const platform::Rect& frame);

    static std::shared_ptr<CustomScrollView> initWithFrame(const platform::Rect& frame);

    std::string className() const override { return "CustomScrollView"; }
};

using CustomScrollViewPtr = std::shared_ptr<CustomScrollView>;

}  // namespace jigsy
