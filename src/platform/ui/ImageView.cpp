/*
 * Decides which picture a view shows at a given time: a frame of the running animation, or else
 * the highlighted or plain picture. No counter is advanced; displayedImage works the frame out
 * from the start time. Alongside, a stepped activity gives DisplayChanges the start, step and end
 * of the animation, and it is replaced when the animation settings change during a run. Setters
 * that alter the picture call noteVisibleChange.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Clock.h"

namespace platform {

namespace {

PropertyValue imageName(const ImagePtr& image) {
    if (!image) return nullptr;
    return image->name();
}

Rect frameFor(const ImagePtr& image) {
    return image ? Rect({0, 0}, image->size()) : Rect();
}

// Pictures per second when no duration is set, as on the platform.
constexpr double kDefaultFrameRate = 30;

}  // namespace

// All constructors leave user interaction off; it has to be switched on explicitly for a picture
// that should take touches.
ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image) : ImageView(std::move(image), nullptr) {}

// The base class is initialised before the members, so frameFor reads `image` before it is moved
// into image_. A null picture gives an empty frame.
ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage)
    : View(frameFor(image)),
      image_(std::move(image)),
      highlightedImage_(std::move(highlightedImage)) {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    endActivity();
}

void ImageView::describe(PropertyList& out) const {
    View::describe(out);
    out.emplace_back("image", imageName(image_));
    out.emplace_back("highlightedImage", imageName(highlightedImage_));
}

void ImageView::setImage(ImagePtr image) {
    // Compares pointers, not contents. Button sets the picture on every state change, and this
    // keeps unchanged ones from being reported.
    if (image == image_) return;
    image_ = std::move(image);
    noteVisibleChange();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    if (image == highlightedImage_) return;
    highlightedImage_ = std::move(image);
    noteVisibleChange();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    noteVisibleChange();
}

void ImageView::setBrightness(float brightness) {
    if (brightness == brightness_) return;
    brightness_ = brightness;
    noteVisibleChange();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    animationImages_ = std::move(images);
    // The start time is kept, so new pictures join at the elapsed time instead of beginning with
    // the first. An empty list ends the activity but leaves animating_ set, and a later list
    // resumes.
    if (animating_) restartActivity();
    noteVisibleChange();
}

void ImageView::setAnimationDuration(double seconds) {
    animationDuration_ = std::max(0.0, seconds);
    if (animating_) restartActivity();
}

void ImageView::setAnimationRepeatCount(int count) {
    animationRepeatCount_ = std::max(0, count);
    if (animating_) restartActivity();
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animating_ = true;
    // Must come before restartActivity, which reads it. Starting again during a run goes back to
    // the first picture.
    animationStart_ = Clock::now();
    restartActivity();
    noteVisibleChange();
}

void ImageView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    endActivity();
    noteVisibleChange();
}

// Turns false by itself once the repeats are used up, although animating_ stays set until
// stopAnimating.
bool ImageView::isAnimating() const {
    return animating_ && !animationImages_.empty() && Clock::now() < animationEndTime();
}

double ImageView::effectiveDuration() const {
    if (animationDuration_ > 0) return animationDuration_;
    return static_cast<double>(animationImages_.size()) / kDefaultFrameRate;
}

// A repeat count of 0 means endless. With 15 pictures, no duration and 3 repeats, one round takes
// 0.5 s and the end is 1.5 s after the start.
double ImageView::animationEndTime() const {
    if (animationRepeatCount_ == 0) return std::numeric_limits<double>::infinity();
    return animationStart_ + effectiveDuration() * animationRepeatCount_;
}

ImagePtr ImageView::displayedImage(double time) const {
    if (animating_ && !animationImages_.empty() && time >= animationStart_ &&
        time < animationEndTime()) {
        // With 4 pictures over 2 s, 3 s after the start gives floor(3 / 2 * 4) = 6, and 6 mod 4 =
        // 2 selects the third picture in the second round.
        const double duration = effectiveDuration();
        const double n = static_cast<double>(animationImages_.size());
        // The small epsilon keeps a picture change exactly on its due time.
        const double frames = std::floor((time - animationStart_) / duration * n + 1e-9);
        const auto index = static_cast<std::size_t>(std::fmod(frames, n));
        return animationImages_[std::min(index, animationImages_.size() - 1)];
    }
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

ImagePtr ImageView::displayedImage() const {
    return displayedImage(Clock::now());
}

// The old activity ends first, so a view holds at most one. The step matches displayedImage: 4
// pictures over 2 s change every 0.5 s.
void ImageView::restartActivity() {
    endActivity();
    if (animationImages_.empty()) return;
    // A single picture never changes while it "animates"; more change once per picture.
    const double period = animationImages_.size() > 1
                              ? effectiveDuration() / static_cast<double>(animationImages_.size())
                              : std::numeric_limits<double>::infinity();
    activity_ = DisplayChanges::beginSteppedActivity(animationStart_, period, animationEndTime());
}

// Zero stands for no activity, which makes repeated calls harmless.
void ImageView::endActivity() {
    if (activity_) DisplayChanges::endActivity(activity_);
    activity_ = 0;
}

}  // namespace platform
