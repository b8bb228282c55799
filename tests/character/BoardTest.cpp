// The character board through its real controllers on the headless platform: touches on
// the window, sounds in the event log, time on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"

namespace {

using jigsy::GamePlayViewController_IP;
using jigsy::PuzzlePiece;
using jigsy::test::BoardHarness;
using jigsy::test::centerOf;
using jigsy::test::deviceName;
using platform::DeviceClass;
using platform::Point;
using platform::Rect;

// Looks for the very same piece object among the completed ones; a piece merely lying on its place
// does not count.
bool isPlaced(const GamePlayViewController_IP& board, const PuzzlePiece* piece) {
    const auto& done = board.completedImagesArray();
    return std::any_of(done.begin(), done.end(), [&](const auto& p) { return p.get() == piece; });
}

// --- View load and device values ---

struct DeviceValues {
    DeviceClass device;
    float scale;
    // How far, in points on either axis, a piece's centre may be from its place and still snap.
    int placeMargin;
};

class BoardLoadTest : public testing::TestWithParam<DeviceValues> {};

// Scale and margin are compared through what the menu recorded on being told, not through the
// board's present values. A board that reported before setting them would fail here even if it set
// them afterwards.
TEST_P(BoardLoadTest, TellsItsOpenerOnceAfterItsDeviceValues) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(1);
    EXPECT_EQ(harness.menu->viewDidLoadCalls, 1);
    EXPECT_EQ(harness.menu->scaleWhenLoaded, GetParam().scale);
    EXPECT_EQ(harness.menu->placeMarginWhenLoaded, GetParam().placeMargin);
    EXPECT_FALSE(board.isLoading());
    EXPECT_EQ(board.imagesArray().size(), 7u);
    // Asserted rather than expected, since the next check dereferences the image.
    ASSERT_TRUE(board.background()->image());
    EXPECT_EQ(board.background()->image()->name(),
              std::string(deviceName(GetParam().device)) + "_2_puzzle1_background.png");
}

INSTANTIATE_TEST_SUITE_P(Devices, BoardLoadTest,
                         testing::Values(DeviceValues{DeviceClass::iPhone, 2.0f, 24},
                                         DeviceValues{DeviceClass::iPhone5, 2.0f, 24},
                                         DeviceValues{DeviceClass::iPad, 1.0f, 37}));

// --- Dragging ---

TEST(BoardDragTest, APlacedPieceIsNotPickedUpAgain) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(1);
    PuzzlePiece& piece = *board.imagesArray()[4];
    // The first drag goes centre to centre, so it ends exactly on the piece's place and does not
    // depend on the snap margin.
    harness.drag(centerOf(piece.frame()), centerOf(piece.correctPosition()));
    ASSERT_TRUE(isPlaced(board, &piece));
    EXPECT_EQ(harness.soundsNamed("correctpiece1.mp3"), 1);
    const Rect placed = piece.frame();
    // Tries to pull the placed piece away to (60, 60). An unchanged frame alone could also mean it
    // was picked up and flew back, so the bounce count of zero is what shows it was not held.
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

// Places one piece and looks at the last entry of the sound log. The sound hangs on both the
// puzzle and the screen scale, which is why a case carries the two together.
TEST_P(PlacingSoundTest, APlacedPiecePlaysItsSoundAtTheVolumeForItsName) {
    BoardHarness harness(DeviceClass::iPhone, GetParam().screenScale);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    PuzzlePiece& piece = *board.imagesArray()[0];
    // Counted relative to this point, because sounds logged before the drag are not the test's
    // concern. Exactly one new entry means the snap neither stays silent nor plays a second sound.
    const std::size_t before = harness.sounds.size();
    harness.drag(centerOf(piece.frame()), centerOf(piece.correctPosition()));
    ASSERT_TRUE(isPlaced(board, &piece));
    ASSERT_EQ(harness.sounds.size(), before + 1);
    EXPECT_EQ(harness.sounds.back().file, GetParam().sound);
    // The tolerance allows for rounding if the volume has passed through a float on its way to the
    // log.
    EXPECT_NEAR(harness.sounds.back().volume, GetParam().volume, 1e-6);
    // Old phones get no star burst.
    EXPECT_EQ(board.inCorrectPieceAnimation(), GetParam().screenScale != 1);
}

// Puzzle 1 appears twice to show the effect of the screen: scale 2 gives its own sound at 0.53,
// scale 1 the general one at full volume. Puzzle 3 gets that general sound at scale 2 as well.
INSTANTIATE_TEST_SUITE_P(Sounds, PlacingSoundTest,
                         testing::Values(PlacingSoundCase{1, 2, "correctpiece1.mp3", 0.53},
                                         PlacingSoundCase{8, 2, "carwash_dring.mp3", 0.6},
                                         PlacingSoundCase{6, 2, "dring2.mp3", 0.7},
                                         PlacingSoundCase{3, 2, "ItemSuccess.wav", 1.0},
                                         PlacingSoundCase{1, 1, "ItemSuccess.wav", 1.0}));

// --- Completion and leaving ---

// Drags every piece of the board from its start to its place.
void solve(BoardHarness& harness, GamePlayViewController_IP& board) {
    // Walks the board's own array while placing its pieces, which relies on placed pieces staying
    // in it; the completed ones are listed in a separate array. The starting point is read from
    // the piece's frame just before its drag.
    for (const auto& piece : board.imagesArray())
        harness.drag(centerOf(piece->frame()), centerOf(piece->correctPosition()));
}

// Lets the character's finale play to its end and the big back button fade in.
void runUntilTheFinaleHasEnded(BoardHarness& harness, GamePlayViewController_IP& board) {
    // The end of the finale is recognised by the big back button being added to a view. The limit
    // of 1200 steps, 20 s at 60 steps a second, stops the loop if that does not happen, and the
    // callers' checks on the button then fail.
    for (int i = 0; i < 20 * 60 && board.bigBackbutton()->superview() == nullptr; ++i)
        harness.step();
    // The button is added before it has faded in, so the 0.8 s fade is run as well, with 0.05 s to
    // spare for the step size.
    harness.runFor(0.8 + 0.05);
}

// Follows one board from the last snap through the finale to the menu. The order matters: the
// picture and the removed pieces are checked straight after solving, the button only after the
// finale has run.
TEST(BoardCompletionTest, TheLastSnapShowsTheCharacterAndLiftingTheFingerDoesNotBounce) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(2);
    solve(harness, board);
    EXPECT_TRUE(board.puzzleSolved());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(), "2_puzzle2_crocodile_1.png");
    for (const auto& piece : board.imagesArray())
        EXPECT_EQ(piece->superview(), nullptr);
    // Each drag ends by lifting the finger after the piece has snapped, so a bounce here would
    // mean the lift was still treated as letting go of a held piece.
    EXPECT_EQ(harness.soundsNamed("bounce4.mp3"), 0);
    EXPECT_EQ(harness.soundsNamed("correctpiece1.mp3"), 4);

    // After the finale: success sound once, the big back button fades in over 0.8 s.
    EXPECT_EQ(board.bigBackbutton()->superview(), nullptr);
    runUntilTheFinaleHasEnded(harness, board);
    EXPECT_EQ(harness.soundsNamed("success_applauds.mp3"), 1);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    // The two back buttons change places: the small one has to be invisible by the time the big
    // one is fully shown.
    EXPECT_EQ(board.backButton()->alpha(), 0.0f);
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
    EXPECT_EQ(board.mainPuzzleImage()->center().x, 294.0f);
    EXPECT_TRUE(board.mainPuzzleImage()->isUserInteractionEnabled());

    const Point bigButton = centerOf(board.bigBackbutton()->frame());
    harness.down(1, bigButton);
    harness.up(1, bigButton);
    // Read right after the finger lifts, with no step in between, so it is the exact moment of
    // leaving. That is what allows the 0.3 s delay below to be checked to 1e-9 instead of to one
    // frame.
    const double left = platform::Clock::now();
    // Counts clicks from just before the lift onwards, so the one found belongs to this press.
    EXPECT_EQ(harness.soundsNamed("buttonclick.wav", left - 0.01), 1);
    harness.runFor(1);
    ASSERT_EQ(harness.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(harness.menu->menuMusicTimes[0], left + 0.3, 1e-9);
    // One controller left on the stack means the board has been popped and the menu remains.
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
    // A weak reference watches the board without keeping it alive, so the test can tell later
    // whether it was destroyed.
    std::weak_ptr<GamePlayViewController_IP> watch = harness.menu->board;
    // Copies the pointer, not a reference into the board: the button is examined after the board
    // has gone, and this copy keeps it alive until then.
    auto bigButton = board.bigBackbutton();
    const Point back = centerOf(board.backButton()->frame());
    harness.down(1, back);
    harness.up(1, back);
    const double left = platform::Clock::now();
    // Gives up the menu's strong reference, so that it cannot keep the board alive. From here on
    // the board variable may dangle once the loop runs, which is why the later checks use the
    // harness, the button and the weak pointer.
    harness.menu->board.reset();
    const std::size_t soundsAtLeaving = harness.sounds.size();

    // Three seconds of virtual time give pending finale steps the chance to fire. A leftover step
    // would show up as a new sound or as the big button appearing.
    harness.runFor(3);
    ASSERT_EQ(harness.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(harness.menu->menuMusicTimes[0], left + 0.3, 1e-9);
    EXPECT_EQ(harness.sounds.size(), soundsAtLeaving);
    EXPECT_EQ(bigButton->superview(), nullptr);
    EXPECT_EQ(bigButton->alpha(), 0.0f);
    // A timer or callback still holding the board would keep this from expiring.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(harness.navigation->viewControllers().size(), 1u);
}

TEST(BoardLeavingTest, AnUnknownPuzzleNumberGivesAnEmptyBoardThatCanBeLeft) {
    BoardHarness harness(DeviceClass::iPhone);
    // The number has no puzzle behind it. Opening must still finish loading and build the back
    // button, or the child would be stuck on an empty screen.
    GamePlayViewController_IP& board = harness.open(16);
    EXPECT_TRUE(board.imagesArray().empty());
    EXPECT_FALSE(board.isLoading());
    ASSERT_TRUE(board.backButton());
    const Point back = centerOf(board.backButton()->frame());
    harness.down(1, back);
    harness.up(1, back);
    harness.runFor(1);
    EXPECT_EQ(harness.navigation->viewControllers().size(), 1u);
    // Leaving the empty board asks for the menu music once, just as leaving a real one does.
    EXPECT_EQ(harness.menu->menuMusicTimes.size(), 1u);
}

// --- Catalogue on the board ---

TEST(BoardCatalogueTest, ElephantPiecesLieShrunkAndArePlacedSmallerOnTheSmallPhone) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(5);
    EXPECT_FLOAT_EQ(board.holeScaleFact(), 1.12f);
    for (const auto& piece : board.imagesArray()) {
        // The shrink is a divisor, so a larger value gives a smaller loose piece, and the pieces
        // tagged 3 and 4 lie slightly larger than the others.
        const float shrink = piece->tag() == 3 || piece->tag() == 4 ? 1.16f : 1.26f;
        // The 2 turns pixels into points on this screen. An image 252 pixels wide lies loose at
        // 252 / (2 * 1.26) = 100 points and is placed at 252 / (2 * 1.12) = 112.5.
        EXPECT_FLOAT_EQ(piece->frame().size.width, piece->image()->width() / (2 * shrink));
        EXPECT_FLOAT_EQ(piece->frame().size.height, piece->image()->height() / (2 * shrink));
        EXPECT_FLOAT_EQ(piece->correctPosition().size.width, piece->image()->width() / (2 * 1.12f));
    }
    // The silhouette is divided by the same 1.12 as the placed pieces; with another factor they
    // would no longer fit its outline.
    EXPECT_FLOAT_EQ(board.mainPuzzleImage()->frame().size.width,
                    board.mainPuzzleImage()->image()->width() / (2 * 1.12f));
}

struct SilhouetteCase {
    DeviceClass device;
    int puzzle;
    const char* silhouette;
};

class SilhouetteTest : public testing::TestWithParam<SilhouetteCase> {};

// Reads the picture straight after opening, before any piece is moved, because solving the board
// replaces the silhouette in this same view.
TEST_P(SilhouetteTest, ShowsTheOutlineOfItsDevice) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    ASSERT_TRUE(board.mainPuzzleImage()->image());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(), GetParam().silhouette);
}

// Puzzle 1 uses a different outline file on phone and iPad, while puzzle 13 uses one file for
// both, so a rule based on the device alone would fail one of the pairs.
INSTANTIATE_TEST_SUITE_P(
    Puzzles, SilhouetteTest,
    testing::Values(SilhouetteCase{DeviceClass::iPhone, 1, "2_puzzle1_deer_0_3.png"},
                    SilhouetteCase{DeviceClass::iPad, 1, "2_puzzle1_deer_0.png"},
                    SilhouetteCase{DeviceClass::iPhone, 13, "2_puzzle13_zorbi_0_1.png"},
                    SilhouetteCase{DeviceClass::iPad, 13, "2_puzzle13_zorbi_0_1.png"}));

TEST(BoardCatalogueTest, TheTwoCarPuzzlesLoadTheirOwnFiles) {
    // Both puzzles have names ending in "_car", so the number in the prefix is all that separates
    // their files: "2_puzzle6_car_0_3.png" against "2_puzzle8_car_0_3.png".
    for (const int puzzle : {6, 8}) {
        BoardHarness harness(DeviceClass::iPhone5);
        GamePlayViewController_IP& board = harness.open(puzzle);
        const std::string prefix = "2_puzzle" + std::to_string(puzzle) + "_car";
        EXPECT_EQ(board.mainPuzzleImage()->image()->name(), prefix + "_0_3.png");
        for (const auto& piece : board.imagesArray()) {
            ASSERT_TRUE(piece->image()) << puzzle;
            // The file number comes from the piece's tag, not from its index in the array. The
            // piece tagged 3 in puzzle 6 must show "2_puzzle6_car3.png".
            EXPECT_EQ(piece->image()->name(), prefix + std::to_string(piece->tag()) + ".png");
        }
    }
}

// --- Every puzzle on every screen ---

struct StartBounds {
    // Limits for the top-left corner of a loose piece's frame, in points. maxX and maxY therefore
    // do not bound its right and bottom edges.
    double minX, maxX, minY, maxY;
};

// The lower limits for y are negative on the phones, since a piece may start slightly above the
// top edge: -4.5 on the iPhone, -1 on the iPhone5.
StartBounds startBounds(DeviceClass device) {
    switch (device) {
        case DeviceClass::iPhone:
            return {1.5, 423.5, -4.5, 268};
        case DeviceClass::iPhone5:
            return {4, 506, -1, 260.5};
        case DeviceClass::iPad:
            return {33.5, 903, 19.5, 652};
    }
    // Reached only by a value outside the three cases; the zero bounds then accept nothing but a
    // corner at (0, 0).
    return {};
}

class EveryBoardTest : public testing::TestWithParam<std::tuple<DeviceClass, int>> {};

TEST_P(EveryBoardTest, LoosePiecesLieOnScreenAndDraggingEachHomeSolvesIt) {
    const auto [device, number] = GetParam();
    BoardHarness harness(device);
    GamePlayViewController_IP& board = harness.open(number);
    const auto& catalogue = jigsy::character::characterPuzzle(number);
    // Asserted before the loop, because an empty board would pass the checks on single pieces
    // without testing anything.
    ASSERT_EQ(static_cast<int>(board.imagesArray().size()), catalogue.nrOfPieces);
    const StartBounds bounds = startBounds(device);
    const Rect screen = board.view()->bounds();
    for (const auto& piece : board.imagesArray()) {
        const Rect f = piece->frame();
        EXPECT_GE(f.minX(), bounds.minX) << "piece " << piece->tag();
        EXPECT_LE(f.minX(), bounds.maxX) << "piece " << piece->tag();
        EXPECT_GE(f.minY(), bounds.minY) << "piece " << piece->tag();
        EXPECT_LE(f.minY(), bounds.maxY) << "piece " << piece->tag();
        // Overlapping the screen is enough, as the limits above let a frame begin outside it. The
        // check for an empty frame catches a piece left without a size.
        EXPECT_TRUE(f.intersects(screen)) << "piece " << piece->tag();
        EXPECT_FALSE(f.isEmpty()) << "piece " << piece->tag();
    }
    solve(harness, board);
    EXPECT_EQ(board.completedImagesArray().size(), board.imagesArray().size());
    // The expected name comes from the catalogue, so a puzzle added there is covered without a new
    // case here.
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(),
              jigsy::character::fullColourImage(catalogue));
    runUntilTheFinaleHasEnded(harness, board);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
}

// Runs every pairing of the three screens with the puzzle numbers. The upper end of Range is
// exclusive, hence the + 1 to take in the last puzzle.
INSTANTIATE_TEST_SUITE_P(AllPuzzles, EveryBoardTest,
                         testing::Combine(testing::Values(DeviceClass::iPhone, DeviceClass::iPhone5,
                                                          DeviceClass::iPad),
                                          testing::Range(1, jigsy::character::kPuzzleCount + 1)),
                         [](const testing::TestParamInfo<std::tuple<DeviceClass, int>>& info) {
                             // Builds a readable test name from screen and puzzle number. The
                             // names must be unique within the suite, and the pair guarantees that
                             // as long as the screens' names differ.
                             return std::string(deviceName(std::get<0>(info.param))) + "_puzzle" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
