#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/Image.h"
#include "platform/ui/View.h"

namespace platform {

// A view that shows a picture stretched to its bounds, or cycles through a list of
// pictures by itself (its frame animation). User interaction is off by default.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Frame (0, 0, image pixel width, image pixel height); zero size for no image.
    explicit ImageView(ImagePtr image);
    ImageView(ImagePtr image, ImagePtr highlightedImage);
    ~ImageView() override;

    std::string className() const override { return "ImageView"; }
    void describe(PropertyList& out) const override;

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Multiplies the colour channels when drawn (1 = as is); buttons darken with it.
    float brightness() const { return brightness_; }
    void setBrightness(float brightness);

    // --- Frame animation ---
    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    // Seconds for one pass through the list; 0 means 1/30 s per picture.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds);
    // Passes to play; 0 repeats without end.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count);
    // Starts from the first picture (again, if already running).
    void startAnimating();
    void stopAnimating();
    // False once a counted run has played all its passes.
    bool isAnimating() const;

    // The picture to draw at clock time `time`: the frame animation's current picture
    // while it runs, else the highlighted image when highlighted and set, else the image.
    ImagePtr displayedImage(double time) const;
    ImagePtr displayedImage() const;

private:
    double effectiveDuration() const;
    double animationEndTime() const;
    void restartActivity();
    void endActivity();

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    float brightness_ = 1;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    uint64_t activity_ = 0;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace platform
