#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"

namespace jigsy {

// Told about three moments of a sprite's life; every operation is optional and gets the
// sprite's imageTag.
class SpriteImageViewDelegate {
public:
    virtual ~SpriteImageViewDelegate() = default;
    // A touch has begun on the sprite.
    virtual void getImageTag(int /*imageTag*/) {}
    // The sprite is about to show its next picture. Changing its animationArray or
    // currentSpriteIdx here decides the picture of this very step; speed and angle take
    // effect in this tick's motion; spriteInterval counts from the next tick.
    virtual void willUpdateSprite(int /*imageTag*/) {}
    // A play-once sequence has shown its last picture and stopped.
    virtual void animationFinished(int /*imageTag*/) {}
};

// The animated element every screen builds its animations from: an image view that, each
// time its owner ticks it, may step to the next picture of its frame sequence and moves
// its centre by a fixed velocity, optionally re-applying a scale and a rotation. It has no
// clock of its own: owners tick it from their 1/30 s timers, so a speed of 1 is 30 points
// a second and an interval of n shows 30/n pictures a second.
class SpriteImageView : public platform::ImageView {
public:
    SpriteImageView();
    explicit SpriteImageView(const platform::Rect& frame);
    // Frame (0, 0, image pixel size), like the platform image view.
    explicit SpriteImageView(platform::ImagePtr image);
    ~SpriteImageView() override;

    std::string className() const override { return "SpriteImageView"; }
    void describe(platform::PropertyList& out) const override;

    // Start values of a run: index and counter 0, speed 1, angle and rotation 0, scale 1,
    // not animating, looping, one tick per picture. Leaves the tag, delegate, pictures and
    // the owner's scratch fields alone.
    void initSprite();

    // --- One tick ---
    // Frame step when pictures are set, doSprite is on and the counter is on the interval;
    // then the motion step; then the counter moves on.
    void updateViewDoTransform(bool doTransform, bool doSprite);
    // The motion step: optionally re-applies scale and rotation, then moves the centre.
    void updateView(bool doTransform);
    // The frame step: shows the current picture and moves the index on (or ends a
    // play-once run on its last picture).
    void updateSprite();
    // Whether the most recent tick performed a frame step.
    bool didUpdateSprite() const { return didUpdateSprite_; }

    // --- Identity and delegate ---
    int imageTag() const { return imageTag_; }
    // Also sets the view's tag to the same value.
    void setImageTag(int imageTag);
    // Not owned: a delegate that has gone is simply not told.
    std::shared_ptr<SpriteImageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SpriteImageViewDelegate> delegate);

    // --- Frame sequence ---
    // Empty means no sequence: ticks never step the picture.
    const std::vector<platform::ImagePtr>& animationArray() const { return animationArray_; }
    // Replaces the sequence; the index is kept. A list handed over by reference is copied into
    // the sprite's own storage, which keeps its capacity: handing the same list over again
    // (a looping intro at each turn) does not allocate.
    void setAnimationArray(const std::vector<platform::ImagePtr>& pictures);
    void setAnimationArray(std::vector<platform::ImagePtr>&& pictures);
    int currentSpriteIdx() const { return currentSpriteIdx_; }
    void setCurrentSpriteIdx(int index) { currentSpriteIdx_ = index; }
    int frameCounter() const { return frameCounter_; }
    void setFrameCounter(int counter) { frameCounter_ = counter; }
    int spriteInterval() const { return spriteInterval_; }
    void setSpriteInterval(int interval) { spriteInterval_ = interval; }
    bool doAnimationOnlyOnce() const { return doAnimationOnlyOnce_; }
    void setDoAnimationOnlyOnce(bool once) { doAnimationOnlyOnce_ = once; }
    // The owner's run flag; the view itself only clears it when a play-once run ends.
    bool shouldAnimate() const { return shouldAnimate_; }
    void setShouldAnimate(bool animate) { shouldAnimate_ = animate; }

    // --- Motion ---
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    // Direction in degrees: 0 right, 90 up, 180 left, 270 down.
    float angle() const { return angle_; }
    void setAngle(float degrees);
    float cosTheta() const { return cosTheta_; }
    float sinTheta() const { return sinTheta_; }
    float speedX() const { return cosTheta_ * speed_; }
    float speedY() const { return sinTheta_ * speed_; }
    // Absolute rotation in degrees and scale factors applied by a transforming tick.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float scaleX() const { return scaleX_; }
    void setScaleX(float scale) { scaleX_ = scale; }
    float scaleY() const { return scaleY_; }
    void setScaleY(float scale) { scaleY_ = scale; }

    // --- Owner's scratch values, never read by the view ---
    int state() const { return state_; }
    void setState(int state) { state_ = state; }
    int eventCounter() const { return eventCounter_; }
    void setEventCounter(int counter) { eventCounter_ = counter; }
    int spriteIntervalPrevious() const { return spriteIntervalPrevious_; }
    void setSpriteIntervalPrevious(int interval) { spriteIntervalPrevious_ = interval; }
    platform::Point startPositionCenter() const { return startPositionCenter_; }
    void setStartPositionCenter(platform::Point center) { startPositionCenter_ = center; }
    platform::Rect startingRect() const { return startingRect_; }
    void setStartingRect(const platform::Rect& rect) { startingRect_ = rect; }

    // The platform's handling first, then the delegate's getImageTag.
    void touchesBegan(const platform::TouchSet& touches,
                      const platform::TouchEvent& event) override;

private:
    int imageTag_ = 0;
    std::weak_ptr<SpriteImageViewDelegate> delegate_;
    std::vector<platform::ImagePtr> animationArray_;
    int currentSpriteIdx_ = 0;
    int frameCounter_ = 0;
    int spriteInterval_ = 0;
    bool doAnimationOnlyOnce_ = false;
    bool shouldAnimate_ = false;
    bool didUpdateSprite_ = false;
    float speed_ = 0;
    float angle_ = 0;
    float cosTheta_ = 0;
    float sinTheta_ = 0;
    float rotation_ = 0;
    float scaleX_ = 0;
    float scaleY_ = 0;
    int state_ = 0;
    int eventCounter_ = 0;
    int spriteIntervalPrevious_ = 0;
    platform::Point startPositionCenter_;
    platform::Rect startingRect_;
};

using SpriteImageViewPtr = std::shared_ptr<SpriteImageView>;

}  // namespace jigsy
