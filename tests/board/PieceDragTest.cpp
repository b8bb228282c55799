/*
 * Checks the drag state machine directly, with no controller, window or input queue between the
 * test and the drag object. The fixture puts three overlapping 50-point pieces on a plain view and
 * lets the tests choose which count as placed. A test asks mayPickUp about an event, then calls
 * pickUp, then move or letGo with a set of fingers, and reads the hold flag and piece frames after
 * these calls. The last test also runs the main loop on the virtual clock until the flight back
 * has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/board/PieceDrag.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

namespace {

using jigsy::PuzzlePiece;
using jigsy::PuzzlePiecePtr;
using jigsy::board::PieceDrag;
using platform::Point;
using platform::Rect;

// A board view with three pieces and touches made by hand, so each rule of the drag shows
// on its own; the two boards run the same code through their controllers.
class PieceDragTest : public testing::Test {
protected:
    void SetUp() override {
        // Virtual time comes first because touches and events are stamped from this clock, and the
        // fly-back test moves it forward without real waiting.
        platform::Clock::useVirtualTime();
        platform::RunLoop::markCurrentAsMain();
        board = std::make_shared<platform::View>(Rect{0, 0, 480, 320});
        // The frames are staggered by 10 points, so (5, 5) hits the first piece alone while (30,
        // 30) lies in all three. The last one added is drawn on top.
        for (const Rect& frame : {Rect{0, 0, 50, 50}, Rect{10, 10, 50, 50}, Rect{20, 20, 50, 50}}) {
            auto piece = std::make_shared<PuzzlePiece>(nullptr);
            piece->setFrame(frame);
            board->addSubview(piece);
            pieces.push_back(piece);
        }
    }

    platform::TouchPtr touch(int id, Point at) {
        auto t = std::make_shared<platform::Touch>(id, at, platform::Clock::now(), 1);
        // The fixture keeps its own reference, so a touch made inline in a call still lives until
        // the test ends.
        touches.push_back(t);
        return t;
    }
    static platform::TouchEvent eventOf(std::vector<platform::TouchPtr> down) {
        return {platform::TouchSet(std::move(down)), platform::Clock::now()};
    }
    // The callbacks capture the fixture, so the returned rules must not outlive it. With
    // placedPieces left empty, all three pieces count as loose.
    PieceDrag::PickUp rules() {
        return {0, [this](const PuzzlePiece& p) { return isPlaced(p); },
                [](const PuzzlePiece&) {
                    return platform::Size{60, 60};
                },
                [this](PuzzlePiece& p) { placedTouched.push_back(&p); }};
    }
    bool isPlaced(const PuzzlePiece& p) const {
        // Compares addresses, not frames, so two pieces lying in the same spot are still told
        // apart.
        for (const PuzzlePiece* placed : placedPieces)
            if (placed == &p) return true;
        return false;
    }

    std::shared_ptr<platform::View> board;
    std::vector<PuzzlePiecePtr> pieces;
    std::vector<platform::TouchPtr> touches;
    std::vector<const PuzzlePiece*> placedPieces;
    // Filled by the rules' last callback in call order, which lets a test see which placed pieces
    // a touch passed over.
    std::vector<PuzzlePiece*> placedTouched;
    PieceDrag drag;
};

TEST_F(PieceDragTest, PicksTheLowestLoosePieceNumberAndLiftsItToTheFront) {
    placedPieces = {pieces[0].get()};
    // The point lies in all three frames. The first piece is placed, so it is reported and
    // skipped, and the second wins over the third although the third is drawn higher.
    const platform::TouchEvent down = eventOf({touch(1, {30, 30})});
    ASSERT_TRUE(drag.mayPickUp(down));
    EXPECT_EQ(drag.pickUp(down, *board, pieces, rules()), pieces[1].get());
    EXPECT_EQ(placedTouched, std::vector<PuzzlePiece*>{pieces[0].get()});
    EXPECT_EQ(board->subviews().back().get(), pieces[1].get());
    EXPECT_EQ(drag.lastRectPosition(), (Rect{10, 10, 50, 50}));
    EXPECT_EQ(pieces[1]->frame(), (Rect{5, 5, 60, 60}));  // lifted size, same centre
    // The finger's offset from the centre: (30, 30) less (35, 35) gives (-5, -5). Lifting keeps
    // the centre, so the offset holds for both sizes.
    EXPECT_EQ(pieces[1]->touchedPositionRelativCenter(), (Point{-5, -5}));
    EXPECT_EQ(drag.isImageHold(), 1);
}

TEST_F(PieceDragTest, ATouchOutsideEveryPieceHoldsNothing) {
    const platform::TouchEvent down = eventOf({touch(1, {300, 300})});
    ASSERT_TRUE(drag.mayPickUp(down));
    EXPECT_EQ(drag.pickUp(down, *board, pieces, rules()), nullptr);
    EXPECT_EQ(drag.isImageHold(), 0);
}

TEST_F(PieceDragTest, ASecondFingerLeavesTheHoldAndALoneTouchClearsALostOne) {
    const auto first = touch(1, {5, 5});
    drag.pickUp(eventOf({first}), *board, pieces, rules());
    EXPECT_FALSE(drag.mayPickUp(eventOf({first, touch(2, {40, 40})})));
    EXPECT_EQ(drag.isImageHold(), 1);
    // The old hold is cleared by mayPickUp itself, before any pickUp call; a single finger in the
    // event means the earlier one is gone.
    EXPECT_TRUE(drag.mayPickUp(eventOf({touch(3, {300, 300})})));
    EXPECT_EQ(drag.isImageHold(), 0);
}

TEST_F(PieceDragTest, OnlyTheHoldingFingerDragsAndTheSnapEndsTheHold) {
    const auto finger = touch(1, {5, 5});
    drag.pickUp(eventOf({finger}), *board, pieces, rules());
    bool asked = false;
    const auto snaps = [&] {
        asked = true;
        return false;
    };
    // A finger that does not hold the piece must be turned away before the snap question is asked,
    // hence the check on the flag.
    EXPECT_EQ(drag.move(platform::TouchSet({touch(2, {200, 200})}), *board, false, snaps),
              PieceDrag::Move::Ignored);
    EXPECT_FALSE(asked);
    EXPECT_EQ(pieces[0]->center(), (Point{25, 25}));
    // The centre follows the finger, less where the finger held the piece.
    EXPECT_EQ(drag.move(platform::TouchSet({finger}), *board, false, snaps),
              PieceDrag::Move::Dragged);
    EXPECT_TRUE(asked);
    // The finger is still at (5, 5) and its offset is (-20, -20), so the centre works out at (25,
    // 25) again.
    EXPECT_EQ(pieces[0]->center(), (Point{25, 25}));
    EXPECT_EQ(drag.move(platform::TouchSet({finger}), *board, false, [] { return true; }),
              PieceDrag::Move::Snapped);
    EXPECT_EQ(drag.isImageHold(), 0);
    // After the snap, lifting the finger does not fly the piece back.
    EXPECT_FALSE(drag.letGo(platform::TouchSet({finger}), 0.38));
}

TEST_F(PieceDragTest, FourFingersDropThePieceWhereItIsOnlyWhereTheBoardSaysSo) {
    const auto finger = touch(1, {5, 5});
    drag.pickUp(eventOf({finger}), *board, pieces, rules());
    const platform::TouchSet four({finger, touch(2, {1, 1}), touch(3, {2, 2}), touch(4, {3, 3})});
    EXPECT_NE(drag.move(four, *board, false, [] { return false; }), PieceDrag::Move::Dropped);
    EXPECT_EQ(drag.isImageHold(), 1);
    const Rect lifted = pieces[0]->frame();
    // The snap callback would say yes here, yet the result is Dropped: the four-finger rule takes
    // precedence over snapping.
    EXPECT_EQ(drag.move(four, *board, true, [] { return true; }), PieceDrag::Move::Dropped);
    EXPECT_EQ(drag.isImageHold(), 0);
    EXPECT_EQ(pieces[0]->frame(), lifted);
}

TEST_F(PieceDragTest, LettingGoFliesThePieceBackToItsStartFrame) {
    const auto finger = touch(1, {35, 35});
    drag.pickUp(eventOf({finger}), *board, pieces, rules());
    // Lifting a different finger must leave the hold alone, or the next call would have nothing to
    // send back.
    EXPECT_FALSE(drag.letGo(platform::TouchSet({touch(2, {0, 0})}), 0.38));
    EXPECT_TRUE(drag.letGo(platform::TouchSet({finger}), 0.38));
    EXPECT_EQ(drag.isImageHold(), 0);
    // 0.4 s goes just past the 0.38 s flight. The frame must then have its loose 50-point size
    // again, not the lifted 60.
    platform::RunLoop::main().runUntil(platform::Clock::now() + 0.4);
    EXPECT_EQ(pieces[0]->frame(), (Rect{0, 0, 50, 50}));
}

}  // namespace
