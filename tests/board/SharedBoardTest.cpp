// What both boards do alike, through their real controllers on every screen: the pick-up
// margin at its exact edge, the snap square, the second finger, overlapping pieces, the
// fly-back, the iPad's four-finger drop and leaving. One typed suite, so a rule cannot hold
// on one board and drift on the other.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "character/BoardTestSupport.h"
#include "platform/ui/Touch.h"
#include "scene/SceneBoardHarness.h"

namespace {

using jigsy::PuzzlePiece;
using jigsy::PuzzlePiecePtr;
using jigsy::test::centerOf;
using platform::DeviceClass;
using platform::Point;
using platform::Rect;

constexpr DeviceClass kDevices[] = {DeviceClass::iPhone, DeviceClass::iPhone5, DeviceClass::iPad};

struct MarginCase {
    DeviceClass device;
    int puzzle;
    int margin;
};

// The character board: pieces snap onto their place in the silhouette.
struct CharacterBoard : jigsy::test::CharacterBoards {
    using Harness = jigsy::test::BoardHarness;
    static constexpr int kPuzzle = 1;
    static constexpr const char* kBounce = "bounce4.mp3";
    static constexpr double kFlyBackDuration = 0.38;
    // Puzzle 1 has seven pieces, puzzle 6 six.
    static constexpr MarginCase kMargins[] = {
        {DeviceClass::iPhone, 1, 18}, {DeviceClass::iPhone, 6, 20}, {DeviceClass::iPhone5, 1, 18},
        {DeviceClass::iPad, 1, 20},   {DeviceClass::iPad, 6, 23},
    };
    static const std::vector<PuzzlePiecePtr>& pieces(const Board& board) {
        return board.imagesArray();
    }
    static Point placeCenter(const PuzzlePiece& piece) { return centerOf(piece.correctPosition()); }
    static platform::Size liftedSize(const Board&, const PuzzlePiece& piece) {
        return piece.correctPosition().size;
    }
    static void expectInPlace(const PuzzlePiece& piece) {
        EXPECT_EQ(piece.frame(), piece.correctPosition());
    }
};

// The scene board: pieces snap into their holes and show their placed picture.
struct SceneBoard : jigsy::test::SceneBoards {
    using Harness = jigsy::test::SceneBoardHarness;
    static constexpr int kPuzzle = 1;
    static constexpr const char* kBounce = "bounce1.mp3";
    static constexpr double kFlyBackDuration = 0.37;
    // Scene 6 has three pieces.
    static constexpr MarginCase kMargins[] = {
        {DeviceClass::iPhone, 1, 17}, {DeviceClass::iPhone5, 1, 17}, {DeviceClass::iPad, 1, 20},
        {DeviceClass::iPhone, 6, 25}, {DeviceClass::iPhone5, 6, 25}, {DeviceClass::iPad, 6, 25},
    };
    static const std::vector<PuzzlePiecePtr>& pieces(const Board& board) {
        return board.puzzlePieces();
    }
    static Point placeCenter(const PuzzlePiece& piece) {
        return centerOf(piece.puzzleHole()->frame());
    }
    static platform::Size liftedSize(const Board& board, const PuzzlePiece& piece) {
        const float s = piece.puzzleHole()->sizeFactor();
        return {piece.image()->width() / (board.deviceScaleFactor() * s),
                piece.image()->height() / (board.deviceScaleFactor() * s)};
    }
    static void expectInPlace(const PuzzlePiece& piece) {
        EXPECT_EQ(piece.center(), placeCenter(piece));
        EXPECT_EQ(piece.puzzleHole()->superview(), nullptr);
        EXPECT_EQ(piece.image(), piece.highlightedImage());
    }
};

template <class Kind>
class SharedBoardTest : public testing::Test {
protected:
    using Board = typename Kind::Board;
    using Harness = typename Kind::Harness;

    static bool isPlaced(const Board& board, const PuzzlePiece* piece) {
        const auto& done = board.completedImagesArray();
        return std::any_of(done.begin(), done.end(),
                           [&](const auto& p) { return p.get() == piece; });
    }
    // Runs `check(harness, board, device)` on a fresh board of each screen.
    template <class Check>
    static void onEveryScreen(Check check) {
        for (const DeviceClass device : kDevices) {
            SCOPED_TRACE(jigsy::test::deviceName(device));
            Harness h(device);
            check(h, h.open(Kind::kPuzzle), device);
        }
    }
    // Moves every piece but `keep` into the bottom-right corner, out of the way of a probe.
    static void clearAround(Board& board, std::size_t keep) {
        const Rect screen = board.view()->bounds();
        const auto& pieces = Kind::pieces(board);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (i != keep)
                pieces[i]->setFrame({screen.size.width - 2, screen.size.height - 2, 1, 1});
    }
    // Four more fingers moving at once, as one event.
    static void fourFingerMove(Board& board) {
        std::vector<platform::TouchPtr> fingers;
        for (int id = 2; id <= 5; ++id)
            fingers.push_back(std::make_shared<platform::Touch>(id, Point{300, 300}, 0.0, 1));
        const platform::TouchSet four(fingers);
        board.touchesMoved(four, platform::TouchEvent(four, platform::Clock::now()));
    }
};

using Boards = testing::Types<CharacterBoard, SceneBoard>;
class BoardNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, CharacterBoard> ? "CharacterBoard" : "SceneBoard";
    }
};
TYPED_TEST_SUITE(SharedBoardTest, Boards, BoardNames);

// With margin m a touch m points left of a loose piece's frame picks it up, lifting it to
// its placed size around its centre; m + 1 points does not.
TYPED_TEST(SharedBoardTest, ATouchAtTheMarginPicksUpAndOnePointFurtherDoesNot) {
    for (const MarginCase& c : TypeParam::kMargins) {
        SCOPED_TRACE(testing::Message() << jigsy::test::deviceName(c.device) << " " << c.puzzle);
        typename TestFixture::Harness h(c.device);
        auto& board = h.open(c.puzzle);
        EXPECT_EQ(board.pickupMargin(), c.margin);
        TestFixture::clearAround(board, 0);
        PuzzlePiece& piece = *TypeParam::pieces(board)[0];
        piece.setFrame({{c.margin + 20.0f, 40}, piece.frame().size});
        const Rect f = piece.frame();
        const Point miss{f.minX() - c.margin - 1, f.midY()};
        h.down(1, miss);
        h.step();
        EXPECT_FALSE(board.isImageHold());
        h.up(1, miss);
        h.step();
        const Point hit{f.minX() - c.margin, f.midY()};
        h.down(1, hit);
        h.step();
        EXPECT_TRUE(board.isImageHold());
        EXPECT_EQ(board.touchedImage(), &piece);
        EXPECT_EQ(board.lastRectPosition(), f);
        EXPECT_EQ(piece.frame().size, TypeParam::liftedSize(board, piece));
        EXPECT_EQ(centerOf(piece.frame()), centerOf(f));
        h.up(1, hit);
        h.step();
    }
}

// A piece whose centre is placeMargin from its place on both axes snaps while the finger
// still moves; one point more on either axis does not; the finger then moves it no more.
TYPED_TEST(SharedBoardTest, SnapsExactlyAtThePlaceMarginAndNotOnePointFurther) {
    TestFixture::onEveryScreen([](auto& h, auto& board, DeviceClass) {
        PuzzlePiece& piece = *TypeParam::pieces(board)[2];
        const Point target = TypeParam::placeCenter(piece);
        const auto m = static_cast<float>(board.placeMargin());
        h.down(1, piece.center());
        h.step();
        ASSERT_EQ(board.touchedImage(), &piece);
        for (const Point outside :
             {Point{target.x + m + 1, target.y + m}, Point{target.x - m, target.y - m - 1},
              Point{target.x - m - 1, target.y}}) {
            h.move(1, outside);
            h.step();
            EXPECT_FALSE(TestFixture::isPlaced(board, &piece)) << outside.x << ", " << outside.y;
        }
        h.move(1, {target.x - m, target.y + m});
        h.step();
        EXPECT_TRUE(TestFixture::isPlaced(board, &piece));
        EXPECT_FALSE(board.isImageHold());
        TypeParam::expectInPlace(piece);
        const Rect placed = piece.frame();
        h.move(1, {target.x + 100, target.y + 50});
        h.step();
        EXPECT_EQ(piece.frame(), placed);
        h.up(1, {target.x + 100, target.y + 50});
        h.step();
        EXPECT_EQ(h.played(TypeParam::kBounce), 0) << "lifting after the snap bounced";
    });
}

TYPED_TEST(SharedBoardTest, ASecondFingerLeavesTheHoldAndTheFirstKeepsDragging) {
    typename TestFixture::Harness h(DeviceClass::iPhone);
    auto& board = h.open(TypeParam::kPuzzle);
    PuzzlePiece& first = *TypeParam::pieces(board)[0];
    PuzzlePiece& other = *TypeParam::pieces(board)[1];
    const Point start = first.center();
    h.down(1, start);
    h.step();
    const Rect held = first.frame();
    const Rect otherFrame = other.frame();
    h.down(2, other.center());
    h.step();
    EXPECT_EQ(board.touchedImage(), &first);
    EXPECT_TRUE(board.isImageHold());
    h.move(2, {other.center().x + 30, other.center().y});
    h.step();
    EXPECT_EQ(first.frame(), held);
    EXPECT_EQ(other.frame(), otherFrame);
    h.move(1, {start.x + 10, start.y + 5});
    h.step();
    EXPECT_EQ(first.center(), (Point{start.x + 10, start.y + 5}));
}

TYPED_TEST(SharedBoardTest, ALoneTouchClearsAHoldWhoseTouchWasLost) {
    typename TestFixture::Harness h(DeviceClass::iPhone);
    auto& board = h.open(TypeParam::kPuzzle);
    PuzzlePiece& lost = *TypeParam::pieces(board)[0];
    PuzzlePiece& next = *TypeParam::pieces(board)[1];
    h.down(1, lost.center());
    h.window->cancelTouch(1);
    EXPECT_TRUE(board.isImageHold());  // the boards have no handler for cancelled touches
    h.down(2, next.center());
    EXPECT_EQ(board.touchedImage(), &next);
    h.move(2, {240, 300});
    EXPECT_EQ(next.center(), (Point{240, 300}));
}

// Of two overlapping loose pieces the lower-numbered one is picked up, whichever is drawn on
// top, and it comes to the front.
TYPED_TEST(SharedBoardTest, OverlappingPiecesGiveTheLowerNumberBroughtToTheFront) {
    TestFixture::onEveryScreen([](auto& h, auto& board, DeviceClass) {
        PuzzlePiece& low = *TypeParam::pieces(board)[0];
        PuzzlePiece& high = *TypeParam::pieces(board)[1];
        // The higher-numbered piece lies over the lower one and is drawn above it.
        high.setCenter(low.center());
        board.view()->bringSubviewToFront(&high);
        h.down(1, low.center());
        h.step();
        EXPECT_EQ(board.touchedImage(), &low);
        EXPECT_EQ(board.view()->subviews().back().get(), &low);
        h.up(1, low.center());
        h.step();
    });
}

// A piece let go away from its place flies back to the frame it had when picked up (its
// start place and loose size) with the board's bounce.
TYPED_TEST(SharedBoardTest, ALetGoPieceFliesBackToItsStartFrameWithABounce) {
    TestFixture::onEveryScreen([](auto& h, auto& board, DeviceClass) {
        PuzzlePiece& piece = *TypeParam::pieces(board)[2];
        const Rect before = piece.frame();
        const Point start = piece.center();
        h.down(1, start);
        h.step();
        h.move(1, {start.x + 40, start.y + 20});
        h.step();
        const Rect dropped = piece.frame();
        h.up(1, {start.x + 40, start.y + 20});
        const double letGo = platform::Clock::now();
        const double d = TypeParam::kFlyBackDuration;
        EXPECT_EQ(h.played(TypeParam::kBounce, letGo - 1e-9), 1);
        EXPECT_FALSE(board.isImageHold());
        EXPECT_EQ(piece.frame(), before);
        EXPECT_EQ(piece.presentationFrame(letGo), dropped);
        const Rect halfway = piece.presentationFrame(letGo + d / 2);
        EXPECT_NE(halfway, dropped);
        EXPECT_NE(halfway, before);
        EXPECT_TRUE(piece.isAnimatingAt(letGo + d - 0.01));
        EXPECT_EQ(piece.presentationFrame(letGo + d), before);
        EXPECT_FALSE(piece.isAnimatingAt(letGo + d));
        EXPECT_FALSE(TestFixture::isPlaced(board, &piece));
    });
}

// On the iPad four or five fingers moving at once let go of the held piece where it is, at
// its lifted size, neither placed nor returned; a phone board keeps holding it.
TYPED_TEST(SharedBoardTest, FourFingersDropTheHeldPieceWhereItIsOnTheIpadOnly) {
    TestFixture::onEveryScreen([](auto& h, auto& board, DeviceClass device) {
        PuzzlePiece& piece = *TypeParam::pieces(board)[0];
        h.down(1, piece.center());
        h.step();
        ASSERT_TRUE(board.isImageHold());
        const Point dropped{piece.center().x + 60, piece.center().y + 10};
        h.move(1, dropped);
        h.step();
        const Rect lifted = piece.frame();
        TestFixture::fourFingerMove(board);
        const bool pad = device == DeviceClass::iPad;
        EXPECT_EQ(board.isImageHold(), !pad);
        h.up(1, dropped);
        h.runFor(0.5);
        if (pad) {
            EXPECT_EQ(piece.frame(), lifted);
            EXPECT_EQ(h.played(TypeParam::kBounce), 0);
        } else {
            EXPECT_EQ(h.played(TypeParam::kBounce), 1);
        }
        EXPECT_FALSE(TestFixture::isPlaced(board, &piece));
    });
}

// The small back button during play: the current sound stops, no click, the board goes and
// the menu is asked for its music 0.3 s later.
TYPED_TEST(SharedBoardTest, LeavingDuringPlayStopsTheSoundAndAsksForMenuMusic03SecondsLater) {
    TestFixture::onEveryScreen([](auto& h, auto& board, DeviceClass) {
        PuzzlePiece& piece = *TypeParam::pieces(board)[0];
        h.drag(piece.center(), TypeParam::placeCenter(piece));
        ASSERT_TRUE(TestFixture::isPlaced(board, &piece));
        ASSERT_TRUE(board.theAudioPlayer()->isPlaying());
        std::weak_ptr<typename TestFixture::Board> watch = h.menu->board;
        const double back = platform::Clock::now();
        h.tap(centerOf(board.backButton()->frame()));
        EXPECT_FALSE(board.theAudioPlayer()->isPlaying());
        EXPECT_EQ(h.played("buttonclick.wav", back), 0);
        // A second tap while the board slides out does nothing more.
        h.tap(centerOf(board.backButton()->frame()));
        h.menu->board.reset();
        h.runFor(1);
        EXPECT_EQ(h.navigation->viewControllers().size(), 1u);
        ASSERT_EQ(h.menu->menuMusicTimes.size(), 1u);
        EXPECT_NEAR(h.menu->menuMusicTimes[0] - back, 0.3, 1.0 / 60.0 + 1e-6);
        EXPECT_TRUE(watch.expired());
    });
}

}  // namespace
