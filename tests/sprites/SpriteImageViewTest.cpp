/*
 * Drives a sprite one tick at a time through updateViewDoTransform, whose first argument applies
 * rotation and scale and whose second allows a picture step. On a tick that steps, the sprite
 * tells its delegate, shows the picture at the current index and advances the index; with or
 * without a step it then moves and counts the tick. The tests compare pictures, index, counter,
 * position and recorded callbacks after each stage. The helper runningSprite gives the usual
 * starting state, and RecordingDelegate can also act on the sprite in the middle of a tick.
 * Sprites hold their delegate weakly, so each test keeps its own pointer to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SpriteTestSupport.h"
#include "game/sprites/SpriteImageView.h"
#include "platform/ui/Window.h"

using namespace jigsy;
using jigsy::test::LogCapture;
using jigsy::test::picture;
using jigsy::test::pictures;
using platform::AffineTransform;
using platform::Point;

namespace {

// Writes each callback as text with its tag, so a call from a sprite with the wrong tag does not
// match. The two hooks let a test change or drop the sprite from inside a callback; an empty hook
// does nothing.
class RecordingDelegate : public SpriteImageViewDelegate {
public:
    void getImageTag(int tag) override { calls.push_back("touch " + std::to_string(tag)); }
    void willUpdateSprite(int tag) override {
        // Recorded before the hook runs, so the call is on record whatever the hook does to the
        // sprite.
        calls.push_back("will " + std::to_string(tag));
        if (onWillUpdate) onWillUpdate();
    }
    void animationFinished(int tag) override {
        calls.push_back("finished " + std::to_string(tag));
        if (onFinished) onFinished();
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::string> calls;
    std::function<void()> onWillUpdate;
    std::function<void()> onFinished;
};

// Index of the shown picture in `list`, -1 when it is none of them.
int shownIndex(const SpriteImageView& sprite, const std::vector<platform::ImagePtr>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Compares the picture objects themselves, not their names or content. If a list held the
        // same picture twice, the earlier index would be returned.
        if (sprite.image() == list[i]) return static_cast<int>(i);
    }
    return -1;
}

// A sprite as the screens set one up: initSprite, a list, running, at (100, 100).
std::shared_ptr<SpriteImageView> runningSprite(const std::vector<platform::ImagePtr>& list,
                                               int interval = 1) {
    // The list must not be empty. The first picture is on show before any tick, so seeing it after
    // tick 1 does not prove a step; didUpdateSprite does.
    auto sprite = std::make_shared<SpriteImageView>(list.front());
    sprite->setCenter({100, 100});
    // Has to come before the interval and the run flag are set, because it puts them back to 1 and
    // false. The centre survives it.
    sprite->initSprite();
    sprite->setAnimationArray(list);
    sprite->setSpriteInterval(interval);
    sprite->setShouldAnimate(true);
    return sprite;
}

}  // namespace

TEST(SpriteImageView, StartsAllZeroAndInitSpriteSetsTheRunValuesOnly) {
    LogCapture quiet;
    auto delegate = std::make_shared<RecordingDelegate>();
    const auto list = pictures("p", 2);
    SpriteImageView sprite(list[1]);
    // Before initSprite the speed, scale and interval are zero, so such a sprite would neither
    // move nor step through its pictures.
    EXPECT_EQ(sprite.speed(), 0);
    EXPECT_EQ(sprite.cosTheta(), 0);
    EXPECT_EQ(sprite.scaleX(), 0);
    EXPECT_EQ(sprite.spriteInterval(), 0);
    EXPECT_FALSE(sprite.isUserInteractionEnabled());

    // Each value is set away from what initSprite gives, so a field that it forgot to reset, or
    // reset by mistake, shows up below.
    sprite.setImageTag(7);
    sprite.setDelegate(delegate);
    sprite.setAnimationArray(list);
    sprite.setCurrentSpriteIdx(3);
    sprite.setFrameCounter(9);
    sprite.setSpeed(4);
    sprite.setAngle(90);
    sprite.setRotation(45);
    sprite.setScaleX(3);
    sprite.setScaleY(3);
    sprite.setShouldAnimate(true);
    sprite.setDoAnimationOnlyOnce(true);
    sprite.setSpriteInterval(5);
    sprite.setState(2);
    sprite.setEventCounter(6);
    sprite.setSpriteIntervalPrevious(8);
    sprite.setStartPositionCenter({1, 2});
    sprite.setStartingRect({1, 2, 3, 4});
    sprite.initSprite();

    EXPECT_EQ(sprite.currentSpriteIdx(), 0);
    EXPECT_EQ(sprite.frameCounter(), 0);
    EXPECT_EQ(sprite.speed(), 1.0f);
    EXPECT_EQ(sprite.angle(), 0);
    // The angle of 90 set above had changed the stored cosine and sine, so they must be reset
    // together with the angle: 1 and 0 belong to angle 0.
    EXPECT_EQ(sprite.cosTheta(), 1.0f);
    EXPECT_EQ(sprite.sinTheta(), 0);
    EXPECT_EQ(sprite.rotation(), 0);
    EXPECT_EQ(sprite.scaleX(), 1.0f);
    EXPECT_EQ(sprite.scaleY(), 1.0f);
    EXPECT_FALSE(sprite.shouldAnimate());
    EXPECT_FALSE(sprite.doAnimationOnlyOnce());
    EXPECT_EQ(sprite.spriteInterval(), 1);
    // Untouched: identity, delegate, pictures and the owner's scratch values.
    EXPECT_EQ(sprite.imageTag(), 7);
    // Setting the image tag also sets the view's own tag.
    EXPECT_EQ(sprite.tag(), 7);
    EXPECT_EQ(sprite.delegate(), delegate);
    EXPECT_EQ(sprite.animationArray(), list);
    EXPECT_EQ(sprite.image(), list[1]);
    EXPECT_EQ(sprite.state(), 2);
    EXPECT_EQ(sprite.eventCounter(), 6);
    EXPECT_EQ(sprite.spriteIntervalPrevious(), 8);
    EXPECT_EQ(sprite.startPositionCenter(), (Point{1, 2}));
    EXPECT_EQ(sprite.startingRect(), (platform::Rect{1, 2, 3, 4}));
}

TEST(SpriteImageView, LoopingSequenceStepsOnTicksOneAndEveryIntervalAfter) {
    struct Case {
        int interval;
        int ticks;
        // A tick steps when the count of ticks before it divides by the interval. With 13, ticks
        // 1, 14, 27 and 40 find the counter at 0, 13, 26 and 39.
        std::set<int> stepTicks;
        std::vector<std::pair<int, int>> shownAfterTick;  // (tick, picture index)
    };
    const Case cases[] = {
        {1, 6, {1, 2, 3, 4, 5, 6}, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {6, 1}}},
        {13, 41, {1, 14, 27, 40}, {{1, 0}, {13, 0}, {14, 1}, {26, 1}, {27, 2}, {40, 3}}},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE("interval " + std::to_string(c.interval));
        const auto list = pictures("p", 4);
        auto sprite = runningSprite(list, c.interval);
        for (int tick = 1; tick <= c.ticks; ++tick) {
            sprite->updateViewDoTransform(false, true);
            // Checked on each tick, so an extra step fails as surely as a missing one.
            EXPECT_EQ(sprite->didUpdateSprite(), c.stepTicks.count(tick) == 1) << "tick " << tick;
            for (const auto& [when, index] : c.shownAfterTick) {
                if (when == tick) {
                    EXPECT_EQ(shownIndex(*sprite, list), index) << "tick " << tick;
                }
            }
        }
        // Default speed 1 at angle 0: one point right per tick.
        EXPECT_FLOAT_EQ(sprite->center().x, 100.0f + static_cast<float>(c.ticks));
        EXPECT_FLOAT_EQ(sprite->center().y, 100.0f);
        EXPECT_TRUE(sprite->shouldAnimate());
        // In a looping sequence the counter runs on past the wraps and is not set back.
        EXPECT_EQ(sprite->frameCounter(), c.ticks);
    }
}

TEST(SpriteImageView, PlayOnceEndsOnItsLastPictureAndLeavesItShown) {
    struct Case {
        int pictureCount;
        int interval;
        // The tick of the last step, 1 + (pictures - 1) x interval: for 4 pictures at interval 3
        // that is 1 + 3 x 3 = 10.
        int endTick;
    };
    const Case cases[] = {{4, 1, 4}, {1, 1, 1}, {4, 3, 10}};
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureCount) + " pictures, interval " +
                     std::to_string(c.interval));
        const auto list = pictures("p", c.pictureCount);
        auto sprite = runningSprite(list, c.interval);
        sprite->setImageTag(5);
        sprite->setDoAnimationOnlyOnce(true);
        auto delegate = std::make_shared<RecordingDelegate>();
        sprite->setDelegate(delegate);

        // Counts steps, not ticks: the first step must show picture 0, the next picture 1,
        // whatever the interval.
        int step = 0;
        for (int tick = 1; tick < c.endTick; ++tick) {
            sprite->updateViewDoTransform(false, true);
            if (sprite->didUpdateSprite()) {
                EXPECT_EQ(shownIndex(*sprite, list), step++);
            }
            ASSERT_TRUE(sprite->shouldAnimate()) << "tick " << tick;
        }
        EXPECT_EQ(delegate->count("finished 5"), 0);

        // The last step ends the run in the same tick that shows the last picture; no further tick
        // is needed.
        sprite->updateViewDoTransform(false, true);
        EXPECT_TRUE(sprite->didUpdateSprite());
        EXPECT_FALSE(sprite->shouldAnimate());
        EXPECT_EQ(sprite->currentSpriteIdx(), 0);
        EXPECT_EQ(sprite->frameCounter(), 1);  // reset inside the tick, then counted
        // Only the index goes back to 0. The last picture stays on show, and a new run would begin
        // from the first one.
        EXPECT_EQ(shownIndex(*sprite, list), c.pictureCount - 1);
        EXPECT_EQ(delegate->count("finished 5"), 1);
        // The step that ends the run is announced like the others, so there is one call for each
        // picture.
        EXPECT_EQ(delegate->count("will 5"), c.pictureCount);
    }
}

TEST(SpriteImageView, MovesByItsAngleAndSpeedEachTick) {
    struct Case {
        float angle;
        float speed;
        // Screen y grows downwards, so the step is speed x cos to the right and -speed x sin down:
        // 90 degrees at speed 2 gives (0, -2), which is up. 45 degrees at the square root of 2
        // gives (1, -1).
        float dx;
        float dy;
    };
    const Case cases[] = {
        {0, 1, 1, 0}, {90, 2, 0, -2}, {180, 2, -2, 0}, {270, 3, 0, 3}, {45, std::sqrt(2.0f), 1, -1},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        auto sprite = runningSprite(pictures("p", 1));
        sprite->setSpeed(c.speed);
        sprite->setAngle(c.angle);
        for (int tick = 0; tick < 3; ++tick)
            sprite->updateViewDoTransform(false, false);
        // The tolerance allows for float cosines such as that of 90 degrees, which are not exactly
        // zero and add up over three ticks.
        EXPECT_NEAR(sprite->center().x, 100 + 3 * c.dx, 1e-4);
        EXPECT_NEAR(sprite->center().y, 100 + 3 * c.dy, 1e-4);
        EXPECT_NEAR(sprite->speedX(), c.dx, 1e-6);
        // speedY counts upwards as positive, the reverse of the movement on screen, hence the
        // minus.
        EXPECT_NEAR(sprite->speedY(), -c.dy, 1e-6);
    }
}

TEST(SpriteImageView, TransformingTickAppliesAbsoluteRotationAfterScale) {
    LogCapture quiet;
    auto sprite = runningSprite(pictures("p", 1));
    sprite->setSpeed(0);
    sprite->setRotation(30);
    sprite->setScaleX(2);
    // Unequal scales make the order visible. Rotating first takes (1, 0) to (0.866, 0.5) and then
    // to (1.732, 0.25); scaling first would end at (1.732, 1).
    sprite->setScaleY(0.5f);
    sprite->updateViewDoTransform(true, true);
    sprite->updateViewDoTransform(true, true);

    // Rotated by 30 degrees first, then scaled; not 60 degrees after two ticks.
    const AffineTransform t = sprite->transform();
    const Point x = t.apply({1, 0});
    const Point y = t.apply({0, 1});
    EXPECT_NEAR(x.x, 2 * 0.8660254, 1e-5);
    EXPECT_NEAR(x.y, 0.5 * 0.5, 1e-5);
    EXPECT_NEAR(y.x, 2 * -0.5, 1e-5);
    EXPECT_NEAR(y.y, 0.5 * 0.8660254, 1e-5);

    // A tick without the transform leaves whatever transform the owner set.
    const AffineTransform own = AffineTransform::makeTranslation(3, 4);
    // A translation is something that rotation and scale could not produce, so any rewrite by the
    // tick would be noticed.
    sprite->setTransform(own);
    sprite->updateViewDoTransform(false, true);
    EXPECT_EQ(sprite->transform(), own);
}

TEST(SpriteImageView, TicksWithoutAFrameStepStillMoveAndCount) {
    struct Case {
        const char* name;
        bool hasPictures;
        bool doSprite;
        int interval;
    };
    // No list; frame stepping switched off; an interval of 0 (no step instead of a
    // division by zero).
    const Case cases[] = {{"no pictures", false, true, 1},
                          {"doSprite off", true, false, 1},
                          {"interval 0", true, true, 0}};
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = pictures("p", 3);
        // Starts without a picture, so a null image at the end proves that no step put one there.
        auto sprite = std::make_shared<SpriteImageView>(platform::ImagePtr{});
        sprite->setCenter({10, 10});
        // The run flag is still false after this and is not set here; the sprite moves and counts
        // its ticks all the same.
        sprite->initSprite();
        if (c.hasPictures) sprite->setAnimationArray(list);
        sprite->setSpriteInterval(c.interval);
        auto delegate = std::make_shared<RecordingDelegate>();
        sprite->setDelegate(delegate);
        for (int tick = 0; tick < 3; ++tick) {
            sprite->updateViewDoTransform(false, c.doSprite);
            EXPECT_FALSE(sprite->didUpdateSprite());
        }
        EXPECT_EQ(sprite->image(), nullptr);
        EXPECT_EQ(sprite->currentSpriteIdx(), 0);
        EXPECT_EQ(sprite->frameCounter(), 3);
        EXPECT_FLOAT_EQ(sprite->center().x, 13);
        // A tick without a step does not announce one either.
        EXPECT_TRUE(delegate->calls.empty());
    }
}

TEST(SpriteImageView, StepThatLeavesTheIndexAtZeroMarksTheWrap) {
    struct Case {
        int pictureCount;
        int interval;
        // The wrap falls on the step that shows the last picture. Three pictures at interval 2
        // step on ticks 1, 3, 5, 7, 9 and 11, so the third and sixth steps wrap, on 5 and 11. With
        // a single picture each step is a wrap.
        std::vector<int> wrapTicks;
    };
    const Case cases[] = {{4, 1, {4, 8, 12}}, {3, 2, {5, 11}}, {1, 3, {1, 4, 7, 10}}};
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureCount) + " pictures, interval " +
                     std::to_string(c.interval));
        auto sprite = runningSprite(pictures("p", c.pictureCount), c.interval);
        std::vector<int> wraps;
        for (int tick = 1; tick <= 12; ++tick) {
            sprite->updateViewDoTransform(false, true);
            // The index alone is not enough: it stays 0 until the next step, so at interval 2 tick
            // 6 would be counted again after the wrap on tick 5.
            if (sprite->didUpdateSprite() && sprite->currentSpriteIdx() == 0) wraps.push_back(tick);
        }
        EXPECT_EQ(wraps, c.wrapTicks);
    }
}

TEST(SpriteImageView, ChangesInWillUpdateSpriteDecideTheSameStep) {
    LogCapture quiet;
    const auto first = pictures("a", 4);
    const auto second = pictures("b", 2);
    auto sprite = runningSprite(first);
    sprite->setImageTag(3);
    auto delegate = std::make_shared<RecordingDelegate>();
    sprite->setDelegate(delegate);
    sprite->updateViewDoTransform(false, true);
    sprite->updateViewDoTransform(false, true);
    // Two steps have shown pictures 0 and 1, so the index now stands at 2 and the next step would
    // show first[2].
    ASSERT_EQ(sprite->image(), first[1]);

    // A new list and index, and a new speed: this very step shows second[0] and moves 5.
    delegate->onWillUpdate = [&] {
        sprite->setAnimationArray(second);
        sprite->setCurrentSpriteIdx(0);
        sprite->setSpeed(5);
        sprite->setSpriteInterval(3);
        delegate->onWillUpdate = nullptr;
    };
    const float x = sprite->center().x;
    sprite->updateViewDoTransform(false, true);
    EXPECT_EQ(sprite->image(), second[0]);
    // Set to 0 in the callback and then advanced by the step itself.
    EXPECT_EQ(sprite->currentSpriteIdx(), 1);
    EXPECT_FLOAT_EQ(sprite->center().x, x + 5);

    // The new interval counts from the next tick: frameCounter is 3 now, so the next
    // tick steps again, then every third one.
    std::vector<int> steps;
    for (int tick = 4; tick <= 10; ++tick) {
        sprite->updateViewDoTransform(false, true);
        if (sprite->didUpdateSprite()) steps.push_back(tick);
    }
    EXPECT_EQ(steps, (std::vector<int>{4, 7, 10}));
    // Ticks 1, 2 and 3 at interval 1, then 4, 7 and 10 at interval 3.
    EXPECT_EQ(delegate->count("will 3"), 6);
}

TEST(SpriteImageView, IndexKeptAcrossListChangesAndWrappedWhenOutside) {
    LogCapture quiet;
    const auto first = pictures("a", 4);
    const auto second = pictures("b", 4);
    const auto shorter = pictures("c", 2);
    auto sprite = runningSprite(first);
    sprite->updateViewDoTransform(false, true);
    sprite->updateViewDoTransform(false, true);
    // Changing the list does not rewind it. An owner that wants the new list from its start must
    // also set the index to 0.
    sprite->setAnimationArray(second);
    EXPECT_EQ(sprite->currentSpriteIdx(), 2);
    sprite->updateViewDoTransform(false, true);
    EXPECT_EQ(sprite->image(), second[2]);

    // Index 3 on a 2-picture list wraps to picture 1 instead of reading past the list.
    sprite->setAnimationArray(shorter);
    sprite->updateViewDoTransform(false, true);
    EXPECT_EQ(sprite->image(), shorter[1]);
    // The step used 3 % 2 = 1, then advanced to 2, which wraps to 0.
    EXPECT_EQ(sprite->currentSpriteIdx(), 0);
}

TEST(SpriteImageView, DelegateThatHasGoneIsNotTold) {
    LogCapture quiet;
    auto sprite = runningSprite(pictures("p", 2));
    sprite->setDoAnimationOnlyOnce(true);
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        sprite->setDelegate(delegate);
    }
    EXPECT_EQ(sprite->delegate(), nullptr);
    sprite->updateViewDoTransform(false, true);
    sprite->updateViewDoTransform(false, true);
    // With nobody to tell, the run still ends on its second step.
    EXPECT_FALSE(sprite->shouldAnimate());
}

TEST(SpriteImageView, LogsItsTagWhenItReallyGoes) {
    LogCapture log;
    auto parent = std::make_shared<platform::View>();
    auto sprite = std::make_shared<SpriteImageView>(picture("p"));
    sprite->setImageTag(12);
    parent->addSubview(sprite);
    sprite.reset();
    EXPECT_TRUE(log.lines.empty());  // the parent still holds it
    // Taken as a weak pointer before the removal, so that the check itself does not keep the
    // sprite alive.
    std::weak_ptr<platform::View> child = parent->subviews().front();
    child.lock()->removeFromSuperview();
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"DEALLOC SPRITE IMAGE VIEW CALLED tag = 12"}));
}

TEST(SpriteImageView, SurvivesItsOwnerDroppingItFromTheFinishedCallback) {
    LogCapture log;
    auto parent = std::make_shared<platform::View>();
    auto list = pictures("p", 1);
    std::weak_ptr<SpriteImageView> weak;
    {
        auto sprite = runningSprite(list);
        sprite->setDoAnimationOnlyOnce(true);
        sprite->setImageTag(4);
        parent->addSubview(sprite);
        weak = sprite;
    }
    auto delegate = std::make_shared<RecordingDelegate>();
    // One picture played once finishes on the first tick, so this runs while that tick is still on
    // the stack. The sprite has to hold on to itself until the tick is over.
    delegate->onFinished = [&] { weak.lock()->removeFromSuperview(); };
    weak.lock()->setDelegate(delegate);

    // A raw pointer on purpose: a shared one held here would keep the sprite alive by itself and
    // hide the case being tested.
    SpriteImageView* raw = weak.lock().get();
    raw->updateViewDoTransform(false, true);  // the tick finishes before the sprite goes
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"DEALLOC SPRITE IMAGE VIEW CALLED tag = 4"}));
    EXPECT_EQ(delegate->count("finished 4"), 1);
}

TEST(SpriteImageView, DumpAddsRunFlagAndImageTag) {
    LogCapture quiet;
    SpriteImageView sprite(picture("frame_3.png"));
    sprite.setImageTag(9);
    sprite.setShouldAnimate(true);
    platform::PropertyList fields;
    sprite.describe(fields);
    // Returns a pointer into fields, or null when the key is missing. The pointers are good only
    // while fields is unchanged, and they are tested for null before they are read.
    auto find = [&](const std::string& key) -> const platform::PropertyValue* {
        for (const auto& [name, value] : fields) {
            if (name == key) return &value;
        }
        return nullptr;
    };
    ASSERT_NE(find("shouldAnimate"), nullptr);
    ASSERT_NE(find("imageTag"), nullptr);
    ASSERT_NE(find("image"), nullptr);
    EXPECT_EQ(std::get<bool>(*find("shouldAnimate")), true);
    // The tag is set as an int but dumped as a 64-bit value; std::get accepts only the type that
    // is actually stored.
    EXPECT_EQ(std::get<int64_t>(*find("imageTag")), 9);
    EXPECT_EQ(std::get<std::string>(*find("image")), "frame_3.png");
    EXPECT_EQ(sprite.className(), "SpriteImageView");
}

TEST(SpriteImageView, TouchReachesTheDelegateOnlyWithUserInteraction) {
    LogCapture quiet;
    for (bool interaction : {true, false}) {
        SCOPED_TRACE(interaction ? "interaction on" : "interaction off");
        auto window = std::make_shared<platform::Window>(platform::Rect{0, 0, 480, 320});
        window->makeKeyAndVisible();
        auto sprite = std::make_shared<SpriteImageView>(picture("p", 40, 40));
        sprite->setFrame({100, 100, 40, 40});
        sprite->setImageTag(6);
        // Set in both rounds, because a new sprite has interaction off.
        sprite->setUserInteractionEnabled(interaction);
        auto delegate = std::make_shared<RecordingDelegate>();
        sprite->setDelegate(delegate);
        window->addSubview(sprite);

        window->sendTouch(1, platform::TouchPhase::Began, {110, 110});
        window->sendTouch(1, platform::TouchPhase::Ended, {110, 110});
        // Compares the whole record: one call for the Began and Ended pair together, and none at
        // all when interaction is off.
        EXPECT_EQ(delegate->calls,
                  interaction ? std::vector<std::string>{"touch 6"} : std::vector<std::string>{});
    }
}
