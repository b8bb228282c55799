// The character board through its real controllers on the headless platform: touches on
// the window, sounds in the event log, time on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"
#include "platform/ui/Touch.h"

namespace {

using jigsy::GamePlayViewController_IP;
using jigsy::PuzzlePiece;
using jigsy::test::BoardHarness;
using jigsy::test::centerOf;
using platform::DeviceClass;
using platform::Point;
using platform::Rect;

const char* deviceName(DeviceClass device) {
    return device == DeviceClass::iPad      ? "ipad"
           : device == DeviceClass::iPhone5 ? "iphone5"
                                            : "iphone";
}

bool isPlaced(const GamePlayViewController_IP& board, const PuzzlePiece* piece) {
    const auto& done = board.completedImagesArray();
    return std::any_of(done.begin(), done.end(), [&](const auto& p) { return p.get() == piece; });
}

// A point `distance` points left of (or above) a piece's frame that no other piece's frame,
// grown by `margin` + 1, reaches: touching there can only mean this piece.
struct EdgeProbe {
    std::size_t piece;
    Point at;          // `distance` off the edge
    Point oneFurther;  // one point further out
};

std::optional<EdgeProbe> findEdgeProbe(GamePlayViewController_IP& board, int distance) {
    const auto& pieces = board.imagesArray();
    const Rect screen = board.view()->bounds();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect f = pieces[i]->frame();
        const float d = static_cast<float>(distance);
        const EdgeProbe candidates[] = {
            {i, {f.minX() - d, f.midY()}, {f.minX() - d - 1, f.midY()}},
            {i, {f.midX(), f.minY() - d}, {f.midX(), f.minY() - d - 1}},
        };
        for (const EdgeProbe& probe : candidates) {
            if (!screen.contains(probe.oneFurther)) continue;
            bool clear = true;
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                if (j == i) continue;
                for (const Point p : {probe.at, probe.oneFurther})
                    if (GamePlayViewController_IP::isPointInsideRectWithMargin(pieces[j]->frame(),
                                                                               p, distance + 1))
                        clear = false;
            }
            if (clear) return probe;
        }
    }
    return std::nullopt;
}

// --- View load and device values ---

struct DeviceValues {
    DeviceClass device;
    float scale;
    int placeMargin;
};

class BoardLoadTest : public testing::TestWithParam<DeviceValues> {};

TEST_P(BoardLoadTest, TellsItsOpenerOnceAfterItsDeviceValues) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(1);
    EXPECT_EQ(harness.menu->viewDidLoadCalls, 1);
    EXPECT_EQ(harness.menu->scaleWhenLoaded, GetParam().scale);
    EXPECT_EQ(harness.menu->placeMarginWhenLoaded, GetParam().placeMargin);
    EXPECT_FALSE(board.isLoading());
    EXPECT_EQ(board.imagesArray().size(), 7u);
    ASSERT_TRUE(board.background()->image());
    EXPECT_EQ(board.background()->image()->name(),
              std::string(deviceName(GetParam().device)) + "_2_puzzle1_background.png");
}

INSTANTIATE_TEST_SUITE_P(Devices, BoardLoadTest,
                         testing::Values(DeviceValues{DeviceClass::iPhone, 2.0f, 24},
                                         DeviceValues{DeviceClass::iPhone5, 2.0f, 24},
                                         DeviceValues{DeviceClass::iPad, 1.0f, 37}));

// --- Pick-up margin ---

struct MarginCase {
    DeviceClass device;
    int puzzle;  // 1 has 7 pieces, 6 has 6
    int margin;
};

class PickupMarginTest : public testing::TestWithParam<MarginCase> {};

TEST_P(PickupMarginTest, ATouchWithinTheMarginPicksUpAndOnePointFurtherDoesNot) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    const auto probe = findEdgeProbe(board, GetParam().margin);
    ASSERT_TRUE(probe) << "no piece with a clear edge";
    const PuzzlePiece* piece = board.imagesArray()[probe->piece].get();

    harness.down(1, probe->at);
    EXPECT_TRUE(board.isImageHold());
    EXPECT_EQ(board.touchedImage(), piece);
    harness.up(1, probe->at);
    harness.runFor(0.5);

    harness.down(1, probe->oneFurther);
    EXPECT_FALSE(board.isImageHold());
    harness.up(1, probe->oneFurther);
}

INSTANTIATE_TEST_SUITE_P(Devices, PickupMarginTest,
                         testing::Values(MarginCase{DeviceClass::iPhone, 1, 18},
                                         MarginCase{DeviceClass::iPhone, 6, 20},
                                         MarginCase{DeviceClass::iPhone5, 1, 18},
                                         MarginCase{DeviceClass::iPad, 1, 20},
                                         MarginCase{DeviceClass::iPad, 6, 23}));

// --- Snap window ---

struct SnapCase {
    DeviceClass device;
    int margin;
};

class SnapWindowTest : public testing::TestWithParam<SnapCase> {};

TEST_P(SnapWindowTest, SnapsExactlyAtThePlaceMarginOnBothAxesAndNotOnePointFurther) {
    const int m = GetParam().margin;
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& piece = *board.imagesArray()[2];
    const Point target = centerOf(piece.correctPosition());

    harness.down(1, centerOf(piece.frame()));
    ASSERT_EQ(board.touchedImage(), &piece);
    for (const Point outside :
         {Point{target.x + m + 1, target.y + m}, Point{target.x - m, target.y - m - 1},
          Point{target.x - m - 1, target.y}}) {
        harness.move(1, outside);
        EXPECT_FALSE(isPlaced(board, &piece)) << outside.x << ", " << outside.y;
    }
    harness.move(1, {target.x - m, target.y + m});
    EXPECT_TRUE(isPlaced(board, &piece));
    EXPECT_EQ(piece.frame(), piece.correctPosition());
    EXPECT_FALSE(board.isImageHold());
}

INSTANTIATE_TEST_SUITE_P(Devices, SnapWindowTest,
                         testing::Values(SnapCase{DeviceClass::iPhone, 24},
                                         SnapCase{DeviceClass::iPad, 37}));

// --- Dragging ---

TEST(BoardDragTest, ASecondFingerIsIgnoredAndTheFirstKeepsDragging) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& first = *board.imagesArray()[0];
    PuzzlePiece& other = *board.imagesArray()[3];
    const Point start = centerOf(first.frame());
    harness.down(1, start);
    harness.down(2, centerOf(other.frame()));
    EXPECT_EQ(board.touchedImage(), &first);
    const Rect otherFrame = other.frame();
    harness.move(2, {240, 160});
    EXPECT_EQ(other.frame(), otherFrame);
    EXPECT_EQ(centerOf(first.frame()), start);
    harness.move(1, {start.x + 10, start.y + 5});
    EXPECT_EQ(centerOf(first.frame()), (Point{start.x + 10, start.y + 5}));
}

TEST(BoardDragTest, ALoneTouchClearsAHoldWhoseTouchWasLost) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& lost = *board.imagesArray()[0];
    PuzzlePiece& next = *board.imagesArray()[1];
    harness.down(1, centerOf(lost.frame()));
    harness.window->cancelTouch(1);
    EXPECT_TRUE(board.isImageHold());  // the board has no handler for cancelled touches
    harness.down(2, centerOf(next.frame()));
    EXPECT_EQ(board.touchedImage(), &next);
    harness.move(2, {240, 300});
    EXPECT_EQ(centerOf(next.frame()), (Point{240, 300}));
}

TEST(BoardDragTest, ALetGoPieceFliesBackToItsStartFrameIn038SecondsWithABounce) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& piece = *board.imagesArray()[0];
    const Rect start = piece.frame();
    harness.down(1, centerOf(start));
    // Picked up, the piece grows to its placed size around the finger.
    EXPECT_EQ(piece.frame().size, piece.correctPosition().size);
    harness.move(1, {240, 300});
    const Rect dropped = piece.frame();
    harness.up(1, {240, 300});
    const double released = platform::Clock::now();

    EXPECT_EQ(piece.frame(), start);
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 1);
    EXPECT_EQ(piece.presentationFrame(released), dropped);
    const Rect halfway = piece.presentationFrame(released + 0.19);
    EXPECT_NE(halfway, dropped);
    EXPECT_NE(halfway, start);
    EXPECT_EQ(piece.presentationFrame(released + 0.38), start);
    EXPECT_FALSE(piece.isAnimatingAt(released + 0.38));
    EXPECT_FALSE(board.isImageHold());
}

TEST(BoardDragTest, APlacedPieceIsNotPickedUpAgain) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& piece = *board.imagesArray()[4];
    harness.drag(centerOf(piece.frame()), centerOf(piece.correctPosition()));
    ASSERT_TRUE(isPlaced(board, &piece));
    EXPECT_EQ(harness.soundsNamed("correctpiece1.mp3"), 1);
    const Rect placed = piece.frame();
    harness.drag(centerOf(placed), {60, 60});
    EXPECT_EQ(piece.frame(), placed);
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 0);
}

struct PlacingSoundCase {
    int puzzle;
    float screenScale;  // 1: an old phone
    const char* sound;
    double volume;
};

class PlacingSoundTest : public testing::TestWithParam<PlacingSoundCase> {};

TEST_P(PlacingSoundTest, APlacedPiecePlaysItsSoundAtTheVolumeForItsName) {
    BoardHarness harness(DeviceClass::iPhone, GetParam().screenScale);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    PuzzlePiece& piece = *board.imagesArray()[0];
    const std::size_t before = harness.sounds.size();
    harness.drag(centerOf(piece.frame()), centerOf(piece.correctPosition()));
    ASSERT_TRUE(isPlaced(board, &piece));
    ASSERT_EQ(harness.sounds.size(), before + 1);
    EXPECT_EQ(harness.sounds.back().file, GetParam().sound);
    EXPECT_NEAR(harness.sounds.back().volume, GetParam().volume, 1e-6);
    // Old phones get no star burst.
    EXPECT_EQ(board.inCorrectPieceAnimation(), GetParam().screenScale != 1);
}

INSTANTIATE_TEST_SUITE_P(Sounds, PlacingSoundTest,
                         testing::Values(PlacingSoundCase{1, 2, "correctpiece1.mp3", 0.53},
                                         PlacingSoundCase{8, 2, "carwash_dring.mp3", 0.6},
                                         PlacingSoundCase{6, 2, "dring2.mp3", 0.7},
                                         PlacingSoundCase{3, 2, "ItemSuccess.wav", 1.0},
                                         PlacingSoundCase{1, 1, "ItemSuccess.wav", 1.0}));

// Two loose pieces on top of each other: the lower number is taken, even when the other is
// drawn above it, and comes to the front. The iPad's four-finger swipe leaves a held piece
// where it is, which is how the two come to overlap.
TEST(BoardDragTest, OverlappingPiecesGiveTheLowerNumberAndAFourFingerSwipeDropsInPlace) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& low = *board.imagesArray()[0];
    PuzzlePiece& high = *board.imagesArray()[1];
    const Point overlap = centerOf(low.frame());

    harness.down(1, centerOf(high.frame()));
    ASSERT_EQ(board.touchedImage(), &high);
    harness.move(1, overlap);
    ASSERT_FALSE(isPlaced(board, &high));
    std::vector<platform::TouchPtr> fingers;
    for (int id = 2; id <= 5; ++id)
        fingers.push_back(std::make_shared<platform::Touch>(id, Point{500, 300}, 0.0, 1));
    const platform::TouchSet four(fingers);
    board.touchesMoved(four, platform::TouchEvent(four, platform::Clock::now()));
    EXPECT_FALSE(board.isImageHold());
    harness.up(1, overlap);
    harness.runFor(0.5);
    EXPECT_EQ(centerOf(high.frame()), overlap);
    EXPECT_EQ(high.frame().size, high.correctPosition().size);
    EXPECT_FALSE(isPlaced(board, &high));
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 0);
    EXPECT_EQ(board.view()->subviews().back().get(), &high);

    harness.down(1, overlap);
    EXPECT_EQ(board.touchedImage(), &low);
    EXPECT_EQ(board.view()->subviews().back().get(), &low);
}

// --- Completion and leaving ---

// Drags every piece of the board from its start to its place.
void solve(BoardHarness& harness, GamePlayViewController_IP& board) {
    for (const auto& piece : board.imagesArray())
        harness.drag(centerOf(piece->frame()), centerOf(piece->correctPosition()));
}

// Lets the character's finale play to its end and the big back button fade in.
void runUntilTheFinaleHasEnded(BoardHarness& harness, GamePlayViewController_IP& board) {
    for (int i = 0; i < 20 * 60 && board.bigBackbutton()->superview() == nullptr; ++i)
        harness.step();
    harness.runFor(0.8 + 0.05);
}

TEST(BoardCompletionTest, TheLastSnapShowsTheCharacterAndLiftingTheFingerDoesNotBounce) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(2);
    solve(harness, board);
    EXPECT_TRUE(board.puzzleSolved());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(), "2_puzzle2_crocodile_1.png");
    for (const auto& piece : board.imagesArray())
        EXPECT_EQ(piece->superview(), nullptr);
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 0);
    EXPECT_EQ(harness.soundsNamed("correctpiece1.mp3"), 4);

    // After the finale: success sound once, the big back button fades in over 0.8 s.
    EXPECT_EQ(board.bigBackbutton()->superview(), nullptr);
    runUntilTheFinaleHasEnded(harness, board);
    EXPECT_EQ(harness.soundsNamed("success_applauds.mp3"), 1);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_EQ(board.backButton()->alpha(), 0.0f);
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
    EXPECT_EQ(board.mainPuzzleImage()->center().x, 294.0f);
    EXPECT_TRUE(board.mainPuzzleImage()->isUserInteractionEnabled());

    const Point bigButton = centerOf(board.bigBackbutton()->frame());
    harness.down(1, bigButton);
    harness.up(1, bigButton);
    const double left = platform::Clock::now();
    EXPECT_EQ(harness.soundsNamed("buttonclick.wav", left - 0.01), 1);
    harness.runFor(1);
    ASSERT_EQ(harness.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(harness.menu->menuMusicTimes[0], left + 0.3, 1e-9);
    EXPECT_EQ(harness.navigation->viewControllers().size(), 1u);
}

TEST(BoardLeavingTest, LeavingDuringPlayStopsEveryStepAndAsksForMenuMusic03SecondsLater) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(11);
    // The last piece goes in; the finale steps are pending when the child leaves.
    for (std::size_t i = 0; i + 1 < board.imagesArray().size(); ++i)
        harness.drag(centerOf(board.imagesArray()[i]->frame()),
                     centerOf(board.imagesArray()[i]->correctPosition()));
    const auto& last = board.imagesArray().back();
    harness.drag(centerOf(last->frame()), centerOf(last->correctPosition()));
    ASSERT_TRUE(board.puzzleSolved());
    std::weak_ptr<GamePlayViewController_IP> watch = harness.menu->board;
    auto bigButton = board.bigBackbutton();
    const Point back = centerOf(board.backButton()->frame());
    harness.down(1, back);
    harness.up(1, back);
    const double left = platform::Clock::now();
    harness.menu->board.reset();
    const std::size_t soundsAtLeaving = harness.sounds.size();

    harness.runFor(3);
    ASSERT_EQ(harness.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(harness.menu->menuMusicTimes[0], left + 0.3, 1e-9);
    EXPECT_EQ(harness.sounds.size(), soundsAtLeaving);
    EXPECT_EQ(bigButton->superview(), nullptr);
    EXPECT_EQ(bigButton->alpha(), 0.0f);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(harness.navigation->viewControllers().size(), 1u);
}

TEST(BoardLeavingTest, AnUnknownPuzzleNumberGivesAnEmptyBoardThatCanBeLeft) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(16);
    EXPECT_TRUE(board.imagesArray().empty());
    EXPECT_FALSE(board.isLoading());
    ASSERT_TRUE(board.backButton());
    const Point back = centerOf(board.backButton()->frame());
    harness.down(1, back);
    harness.up(1, back);
    harness.runFor(1);
    EXPECT_EQ(harness.navigation->viewControllers().size(), 1u);
    EXPECT_EQ(harness.menu->menuMusicTimes.size(), 1u);
}

// --- Catalogue on the board ---

TEST(BoardCatalogueTest, ElephantPiecesLieShrunkAndArePlacedSmallerOnTheSmallPhone) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(5);
    EXPECT_FLOAT_EQ(board.holeScaleFact(), 1.12f);
    for (const auto& piece : board.imagesArray()) {
        const float shrink = piece->tag() == 3 || piece->tag() == 4 ? 1.16f : 1.26f;
        EXPECT_FLOAT_EQ(piece->frame().size.width, piece->image()->width() / (2 * shrink));
        EXPECT_FLOAT_EQ(piece->frame().size.height, piece->image()->height() / (2 * shrink));
        EXPECT_FLOAT_EQ(piece->correctPosition().size.width, piece->image()->width() / (2 * 1.12f));
    }
    EXPECT_FLOAT_EQ(board.mainPuzzleImage()->frame().size.width,
                    board.mainPuzzleImage()->image()->width() / (2 * 1.12f));
}

struct SilhouetteCase {
    DeviceClass device;
    int puzzle;
    const char* silhouette;
};

class SilhouetteTest : public testing::TestWithParam<SilhouetteCase> {};

TEST_P(SilhouetteTest, ShowsTheOutlineOfItsDevice) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    ASSERT_TRUE(board.mainPuzzleImage()->image());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(), GetParam().silhouette);
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, SilhouetteTest,
    testing::Values(SilhouetteCase{DeviceClass::iPhone, 1, "2_puzzle1_deer_0_3.png"},
                    SilhouetteCase{DeviceClass::iPad, 1, "2_puzzle1_deer_0.png"},
                    SilhouetteCase{DeviceClass::iPhone, 13, "2_puzzle13_zorbi_0_1.png"},
                    SilhouetteCase{DeviceClass::iPad, 13, "2_puzzle13_zorbi_0_1.png"}));

TEST(BoardCatalogueTest, TheTwoCarPuzzlesLoadTheirOwnFiles) {
    for (const int puzzle : {6, 8}) {
        BoardHarness harness(DeviceClass::iPhone5);
        GamePlayViewController_IP& board = harness.open(puzzle);
        const std::string prefix = "2_puzzle" + std::to_string(puzzle) + "_car";
        EXPECT_EQ(board.mainPuzzleImage()->image()->name(), prefix + "_0_3.png");
        for (const auto& piece : board.imagesArray()) {
            ASSERT_TRUE(piece->image()) << puzzle;
            EXPECT_EQ(piece->image()->name(), prefix + std::to_string(piece->tag()) + ".png");
        }
    }
}

// --- Every puzzle on every screen ---

struct StartBounds {
    double minX, maxX, minY, maxY;
};

StartBounds startBounds(DeviceClass device) {
    switch (device) {
        case DeviceClass::iPhone:
            return {1.5, 423.5, -4.5, 268};
        case DeviceClass::iPhone5:
            return {4, 506, -1, 260.5};
        case DeviceClass::iPad:
            return {33.5, 903, 19.5, 652};
    }
    return {};
}

class EveryBoardTest : public testing::TestWithParam<std::tuple<DeviceClass, int>> {};

TEST_P(EveryBoardTest, LoosePiecesLieOnScreenAndDraggingEachHomeSolvesIt) {
    const auto [device, number] = GetParam();
    BoardHarness harness(device);
    GamePlayViewController_IP& board = harness.open(number);
    const auto& catalogue = jigsy::character::characterPuzzle(number);
    ASSERT_EQ(static_cast<int>(board.imagesArray().size()), catalogue.nrOfPieces);
    const StartBounds bounds = startBounds(device);
    const Rect screen = board.view()->bounds();
    for (const auto& piece : board.imagesArray()) {
        const Rect f = piece->frame();
        EXPECT_GE(f.minX(), bounds.minX) << "piece " << piece->tag();
        EXPECT_LE(f.minX(), bounds.maxX) << "piece " << piece->tag();
        EXPECT_GE(f.minY(), bounds.minY) << "piece " << piece->tag();
        EXPECT_LE(f.minY(), bounds.maxY) << "piece " << piece->tag();
        EXPECT_TRUE(f.intersects(screen)) << "piece " << piece->tag();
        EXPECT_FALSE(f.isEmpty()) << "piece " << piece->tag();
    }
    solve(harness, board);
    EXPECT_EQ(board.completedImagesArray().size(), board.imagesArray().size());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(),
              jigsy::character::fullColourImage(catalogue));
    runUntilTheFinaleHasEnded(harness, board);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
}

INSTANTIATE_TEST_SUITE_P(AllPuzzles, EveryBoardTest,
                         testing::Combine(testing::Values(DeviceClass::iPhone, DeviceClass::iPhone5,
                                                          DeviceClass::iPad),
                                          testing::Range(1, jigsy::character::kPuzzleCount + 1)),
                         [](const testing::TestParamInfo<std::tuple<DeviceClass, int>>& info) {
                             return std::string(deviceName(std::get<0>(info.param))) + "_puzzle" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
