// The scene board through its real controllers on the headless platform: touches on the
// window, sounds in the event log, time on the virtual clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "SceneBoardHarness.h"
#include "board/ScriptReplay.h"
#include "game/scene/SceneCatalogue.h"
#include "platform/store/Folders.h"

namespace {

using jigsy::GamePlayLocationViewController_IP;
using jigsy::PuzzlePiece;
using jigsy::test::centerOf;
using jigsy::test::deviceName;
using jigsy::test::SceneBoardHarness;
using platform::DeviceClass;
using platform::Point;
using platform::Rect;

// The parameter values of the suite below: each TEST_P runs once for each of these.
constexpr DeviceClass kDevices[] = {DeviceClass::iPhone, DeviceClass::iPhone5, DeviceClass::iPad};

// Picks the catalogue's index for a device, used to look up a piece's start and hole positions. A
// class other than iPad and iPhone5 falls to Phone.
jigsy::scene::Screen screenOf(DeviceClass device) {
    return device == DeviceClass::iPad      ? jigsy::scene::Screen::Tablet
           : device == DeviceClass::iPhone5 ? jigsy::scene::Screen::Phone4Inch
                                            : jigsy::scene::Screen::Phone;
}

// Looks for this very object, by address, among the board's completed pieces; a null or unknown
// piece gives false.
bool isPlaced(const GamePlayLocationViewController_IP& board, const PuzzlePiece* piece) {
    const auto& done = board.completedImagesArray();
    return std::any_of(done.begin(), done.end(), [&](const auto& p) { return p.get() == piece; });
}

// Drags piece `index` from its centre onto its hole's centre.
void place(SceneBoardHarness& h, GamePlayLocationViewController_IP& board, std::size_t index) {
    // The index is not checked here, so it must be below puzzlePieces().size().
    const auto& piece = board.puzzlePieces()[index];
    h.drag(piece->center(), centerOf(piece->puzzleHole()->frame()));
}

// Carries just the device class. Each test builds its own harness from GetParam(), so no board
// state passes from one test to the next.
class SceneBoardOnEveryScreen : public ::testing::TestWithParam<DeviceClass> {};

TEST_P(SceneBoardOnEveryScreen, ViewLoadSetsTheDeviceValuesBeforeTheSceneIsBuilt) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1, 4);
    const bool pad = GetParam() == DeviceClass::iPad;
    EXPECT_EQ(h.menu->viewDidLoadCalls, 1);
    // The menu's WhenLoaded values are what the board had at view load, so a value set later would
    // not pass. The iPad works at factor 1 with a margin of 60, the phones at factor 2 with half
    // of that, 30.
    EXPECT_EQ(h.menu->scaleWhenLoaded, pad ? 1.0f : 2.0f);
    EXPECT_EQ(h.menu->placeMarginWhenLoaded, pad ? 60 : 30);
    EXPECT_EQ(board.pickupMargin(), pad ? 20 : 17);
    EXPECT_EQ(board.balloonOrBubbleTag(), 100);
    EXPECT_EQ(board.typeOfRewardShade(), 1);
    EXPECT_EQ(board.typeOfReward(), 1);  // position 4
    EXPECT_EQ(h.rewardPreparations(), 1);
    EXPECT_FALSE(board.isLoading());
    EXPECT_TRUE(board.isAudioThreadRunning());
    EXPECT_EQ(board.nrOfPieces(), 4);
    ASSERT_TRUE(board.mainPuzzleImage()->image());
    EXPECT_EQ(board.mainPuzzleImage()->image()->name(),
              std::string(deviceName(GetParam())) + "_1_puzzle1_background.png");
    // Every piece lies above its own hole and above all earlier pieces.
    const auto& subviews = board.view()->subviews();
    // Gives a view's index among the subviews, where a higher index lies further in front. A view
    // that is not there gives subviews.size().
    auto at = [&](const platform::View* v) {
        return std::find_if(subviews.begin(), subviews.end(),
                            [&](const auto& s) { return s.get() == v; }) -
               subviews.begin();
    };
    for (std::size_t i = 0; i < board.puzzlePieces().size(); ++i) {
        const auto& piece = board.puzzlePieces()[i];
        // Tags count from 1: the piece at index 0 has tag 1.
        EXPECT_EQ(piece->tag(), static_cast<int>(i) + 1);
        EXPECT_LT(at(piece->puzzleHole().get()), at(piece.get()));
        if (i > 0) {
            EXPECT_LT(at(board.puzzlePieces()[i - 1].get()), at(piece.get()));
        }
    }
    // A silent click readies the output.
    ASSERT_TRUE(board.theAudioPlayer());
    // Opening a board leaves exactly one click in the log. Other tests here count on it, either
    // expecting that one or counting from a later time.
    EXPECT_EQ(h.played("buttonclick.wav"), 1);
}

TEST_P(SceneBoardOnEveryScreen, PlacingPlaysThePiecesSoundOrItemSuccess) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(10);
    const auto& cow = board.puzzlePieces()[0];
    place(h, board, 0);
    ASSERT_TRUE(isPlaced(board, cow.get()));
    EXPECT_EQ(h.played("puzzle10_cow2.mp3"), 1);
    // The placed picture, at its hole's size and centred on it.
    const float s = cow->puzzleHole()->sizeFactor();
    // The picture's width is divided by both factors: one 300 wide, at device factor 2 and size
    // factor 1.5, would be shown 100 wide.
    EXPECT_FLOAT_EQ(cow->frame().size.width,
                    cow->highlightedImage()->width() / (board.deviceScaleFactor() * s));
    EXPECT_EQ(cow->frame(), cow->puzzleHole()->frame());
    // A piece with no sound of its own chimes.
    board.puzzlePieces()[1]->setSound("");
    place(h, board, 1);
    EXPECT_EQ(h.played("ItemSuccess.wav"), 1);
}

// A new request stops the sound of the previous one before it starts.
TEST_P(SceneBoardOnEveryScreen, TappingPlacedPiecesCutsOffTheRequestPlayer) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(3);
    const auto& piece = board.puzzlePieces()[0];
    piece->setSound("bounce1.mp3");
    place(h, board, 0);
    ASSERT_TRUE(isPlaced(board, piece.get()));
    // Held in a variable of its own, so the first player can still be asked and compared after the
    // board has switched to another.
    const auto firstPlayer = board.theAudioPlayer();
    ASSERT_TRUE(firstPlayer->isPlaying());
    const double tap = platform::Clock::now();
    // Empties the record after the time is noted, so events[0] and events[1] below come from the
    // tap and not from placing the piece.
    h.clearSounds();
    h.tap(piece->center());
    EXPECT_EQ(h.played("bounce1.mp3", tap), 1);
    EXPECT_FALSE(firstPlayer->isPlaying());
    EXPECT_NE(board.theAudioPlayer(), firstPlayer);
    const auto events = h.soundsCopy();
    ASSERT_GE(events.size(), 2u);
    // The order is the point here: the stop of the old sound is logged before the play of the new
    // one.
    EXPECT_EQ(events[0].type, "sound.stop");
    EXPECT_EQ(events[1].type, "sound.play");
}

// A placed piece plays its sound on a tap until the last piece is in; during the last sound
// and the reward it is silent; after the reward it plays again once allowed to.
TEST_P(SceneBoardOnEveryScreen, LastPiecesSoundHandsOverToTheRewardAndBack) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(6, 0);
    const auto& pieces = board.puzzlePieces();
    // Two known sounds that differ: pieces[0] is the one tapped throughout, and pieces[2] goes in
    // last, so its sound is the one that leads to the reward.
    pieces[0]->setSound("ItemSuccess.wav");
    pieces[2]->setSound("bounce1.mp3");
    place(h, board, 0);
    place(h, board, 1);
    h.runFor(5);
    // This mark is set again before each later tap, so played() counts just the sounds from that
    // tap on.
    double t = platform::Clock::now();
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", t), 1);
    h.runFor(2);
    place(h, board, 2);
    EXPECT_TRUE(board.inRewardAnimation());
    EXPECT_TRUE(board.shouldUseSoundDelegate());
    const double lastPlaced = platform::Clock::now();
    // The clock is not run between the placing and this tap, so the last piece's sound is still
    // going.
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", lastPlaced), 0);
    EXPECT_TRUE(h.rewardStarts().empty());
    // The wait comes from the player's own duration, with 0.1 s added to get past its end, so it
    // still fits if the sound file changes length.
    const double bounce = board.theAudioPlayer()->duration();
    h.runFor(bounce + 0.1);
    ASSERT_EQ(h.rewardStarts().size(), 1u);
    EXPECT_FALSE(board.shouldUseSoundDelegate());
    EXPECT_FALSE(board.backButton()->isUserInteractionEnabled());
    // During the reward a tap does nothing.
    t = platform::Clock::now();
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", t), 0);
    // The reward ends (position 0: a monster reward, which is not balloons or bubbles).
    board.removeCompletedAnimation();
    // The big back button joins the view only now; a board that has just been opened keeps it
    // without a superview.
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
    // The two checks bracket the moment the pieces get their sounds back: still off 0.4 s after
    // the reward's end, on by 0.4 + 0.7 = 1.1 s.
    h.runFor(0.4);
    EXPECT_FALSE(board.enablePiecesSound());
    h.runFor(0.7);
    EXPECT_TRUE(board.enablePiecesSound());
    // The two back buttons have changed places by now: the big one is fully visible and the small
    // one is faded out.
    EXPECT_FLOAT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(board.backButton()->alpha(), 0.0f);
    t = platform::Clock::now();
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", t), 1);
    // The big back button leaves with a click at 0.9 and the menu music 0.3 s later.
    const Point big = board.bigBackbutton()->center();
    t = platform::Clock::now();
    h.tap(big);
    bool click = false;
    // The time test leaves out the click from opening the board. If several clicks match, the last
    // one decides.
    for (const auto& s : h.soundsCopy())
        if (s.type == "sound.play" && s.file == "buttonclick.wav" && s.t >= t)
            click = std::abs(s.volume - 0.9) < 1e-6;
    EXPECT_TRUE(click);
    h.runFor(1);
    ASSERT_EQ(h.menu->menuMusicTimes.size(), 1u);
    // The tolerance is one frame at 60 per second, so a delay from about 0.283 to 0.317 s passes.
    EXPECT_NEAR(h.menu->menuMusicTimes[0] - t, 0.3, 1.0 / 60.0 + 1e-6);
}

TEST_P(SceneBoardOnEveryScreen, AMissingLastSoundNeverStartsTheRewardButBackStillLeaves) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(8);
    board.puzzlePieces()[2]->setSound("no_such_sound.mp3");
    // Goes in index order, so the piece with the missing sound, index 2, is the last one placed.
    // The reward waits for the end of that sound, which never comes.
    for (std::size_t i = 0; i < 3; ++i)
        place(h, board, i);
    h.runFor(10);
    EXPECT_TRUE(h.rewardStarts().empty());
    h.tap(centerOf(board.backButton()->frame()));
    h.runFor(1);
    // One controller left on the stack means the board has been popped.
    EXPECT_EQ(h.navigation->viewControllers().size(), 1u);
}

TEST_P(SceneBoardOnEveryScreen, OneShotSoundsStartOnTheAudioThread) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1);
    board.playSoundOnThread("ItemSuccess.wav");
    board.playSoundOnThread(jigsy::SoundInfo("bounce1.mp3", 0.4f));
    // The sounds start on another thread, so the test waits until both are in the log. The limit
    // of 100 rounds makes a lost sound fail the count below instead of hanging the test.
    for (int i = 0; i < 100 && (h.played("ItemSuccess.wav") == 0 || h.played("bounce1.mp3") == 0);
         ++i)
        platform::RunLoop::waitForOtherLoopsIdle();
    const auto events = h.soundsCopy();
    int onAudio = 0;
    for (const auto& s : events)
        if (s.type == "sound.play" && (s.file == "ItemSuccess.wav" || s.file == "bounce1.mp3")) {
            // The event carries the name of the thread that started the sound; starting it on the
            // main thread would fail here.
            EXPECT_EQ(s.thread, "audio") << s.file;
            if (s.file == "bounce1.mp3") {
                EXPECT_NEAR(s.volume, 0.4, 1e-6);
            }
            ++onAudio;
        }
    EXPECT_EQ(onAudio, 2);
    // Overlapping: the request player is not touched by them.
    EXPECT_EQ(h.played("buttonclick.wav"), 1);
}

TEST_P(SceneBoardOnEveryScreen, BackDuringPlayReleasesThePiecesAndEndsTheAudioThread) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(4);
    // This reference points into the board's piece list, which the back button empties, so it must
    // not be used after that tap.
    const auto& piece = board.puzzlePieces()[0];
    piece->setSound("bounce1.mp3");
    place(h, board, 0);
    ASSERT_TRUE(board.theAudioPlayer()->isPlaying());
    const double back = platform::Clock::now();
    h.tap(centerOf(board.backButton()->frame()));
    // Checked without running the clock, so the sound has to stop within the tap itself.
    EXPECT_FALSE(board.theAudioPlayer()->isPlaying());
    // No click while playing: that belongs to leaving after the reward.
    EXPECT_EQ(h.played("buttonclick.wav", back), 0);
    EXPECT_TRUE(board.puzzlePieces().empty());
    EXPECT_EQ(board.touchedImage(), nullptr);
    // The audio thread finishes in its own time; joining it first makes the check below
    // independent of thread timing.
    board.joinAudioThread();
    EXPECT_FALSE(board.isAudioThreadRunning());
}

// For every scene: the loose pieces and holes lie where the catalogue puts them, a drag of
// each piece onto its hole places it, each placed piece covers its hole exactly, and the
// last one's sound (or the chime in its place) hands over to the reward.
TEST_P(SceneBoardOnEveryScreen, EverySceneIsSolvedByDraggingEachPieceOntoItsHole) {
    for (const jigsy::scene::Scene& scene : jigsy::scene::scenes()) {
        SCOPED_TRACE(scene.number);
        // A new harness for each scene, so completed pieces, sounds and reward starts count from
        // zero.
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(scene.number);
        // Must hold before going on, since the loops below index the board's pieces by the
        // catalogue's count.
        ASSERT_EQ(board.nrOfPieces(), scene.nrOfPieces());
        const jigsy::scene::Screen screen = screenOf(GetParam());
        for (std::size_t i = 0; i < scene.pieces.size(); ++i) {
            const auto& piece = board.puzzlePieces()[i];
            EXPECT_NEAR(piece->frame().origin.x, scene.pieces[i].start[screen].x, 1e-3);
            EXPECT_NEAR(piece->frame().origin.y, scene.pieces[i].start[screen].y, 1e-3);
            EXPECT_NEAR(piece->puzzleHole()->frame().origin.x, scene.pieces[i].hole[screen].x,
                        1e-3);
            EXPECT_NEAR(piece->puzzleHole()->frame().origin.y, scene.pieces[i].hole[screen].y,
                        1e-3);
            ASSERT_TRUE(piece->image());
            ASSERT_TRUE(piece->highlightedImage());
            ASSERT_TRUE(piece->puzzleHole()->image());
        }
        // Gives the last piece a sound that is known to exist and is short enough for the 3 s run
        // below, so the hand-over does not depend on the scene's own sound file.
        board.puzzlePieces().back()->setSound("ItemSuccess.wav");
        for (std::size_t i = 0; i < scene.pieces.size(); ++i) {
            place(h, board, i);
            const auto& piece = board.puzzlePieces()[i];
            // Stops at the first piece that misses its hole; the message counts from 1, as the
            // tags do.
            ASSERT_TRUE(isPlaced(board, piece.get())) << "piece " << i + 1;
            const Rect hole = piece->puzzleHole()->frame();
            EXPECT_NEAR(piece->frame().origin.x, hole.origin.x, 1e-3);
            EXPECT_NEAR(piece->frame().origin.y, hole.origin.y, 1e-3);
            EXPECT_NEAR(piece->frame().size.width, hole.size.width, 1e-3);
            EXPECT_NEAR(piece->frame().size.height, hole.size.height, 1e-3);
        }
        h.runFor(3);
        // Exactly one: a hand-over that came twice would fail as well as one that never came.
        EXPECT_EQ(h.rewardStarts().size(), 1u);
    }
}

#ifdef JIGSY_SCENE_SCRIPTS
// The generated solve scripts, replayed command by command, place every piece.
TEST_P(SceneBoardOnEveryScreen, TheSolveScriptOfEverySceneCompletesIt) {
    for (const jigsy::scene::Scene& scene : jigsy::scene::scenes()) {
        SCOPED_TRACE(scene.number);
        // One folder per device and one file per scene, so scene 3 is read from scene3.script in
        // the folder named by deviceName.
        const std::filesystem::path path = std::filesystem::path(JIGSY_SCENE_SCRIPTS) /
                                           deviceName(GetParam()) /
                                           ("scene" + std::to_string(scene.number) + ".script");
        app::Script script;
        ASSERT_TRUE(jigsy::test::parseScriptFile(path, script));
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(scene.number);
        board.puzzlePieces().back()->setSound("ItemSuccess.wav");
        EXPECT_TRUE(jigsy::test::replayScript(*h.window, script));
        // One drag for each piece: a script that needed a second try at a piece would fail here
        // even if it solved the scene.
        const int drags = jigsy::test::dragsIn(script);
        EXPECT_EQ(drags, scene.nrOfPieces());
        EXPECT_EQ(board.completedImagesArray().size(), scene.pieces.size());
        // The clock is not run after the replay, so the script itself has to last beyond the end
        // of the last sound.
        EXPECT_EQ(h.rewardStarts().size(), 1u);
    }
}
#endif

// The last argument turns the device name into the end of each test's name. Such names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, SceneBoardOnEveryScreen, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(deviceName(info.param)); });

// A resource folder in which one loose-piece picture is damaged and another is gone: the
// board leaves those pieces (and their holes) out, and placing the others ends the scene.
TEST(SceneBoard, ASceneWithAMissingOrBrokenPiecePictureCanStillBeFinished) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path damaged =
        fs::temp_directory_path() / ("jigsy-damaged-scene-" + std::to_string(::getpid()));
    fs::create_directories(damaged);
    const std::string broken = jigsy::scene::loosePieceImage(1, 1);
    const std::string missing = jigsy::scene::loosePieceImage(1, 3);
    for (const auto& entry : fs::directory_iterator(JIGSY_RESOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        // The other files are linked, not copied. The two chosen pictures must not be linked:
        // writing the broken one below would then go through the link and overwrite the real
        // resource.
        if (name != broken && name != missing) fs::create_symlink(entry.path(), damaged / name);
    }
    // A right PNG signature with no image data after it, so the file is found and looks like a PNG
    // but cannot be decoded.
    std::ofstream(damaged / broken, std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";

    SceneBoardHarness h(DeviceClass::iPad);
    // Switched after the harness is made and before open() builds the scene, so the board loads
    // its pictures from the damaged folder.
    platform::Folders::setResourceFolder(damaged.string());
    GamePlayLocationViewController_IP& board = h.open(1);
    const std::size_t shown = board.puzzlePieces().size();
    // Two fewer than the catalogue lists: piece 1 is broken and piece 3 is missing.
    EXPECT_EQ(shown, static_cast<std::size_t>(jigsy::scene::findScene(1)->nrOfPieces() - 2));
    for (std::size_t i = 0; i < shown; ++i)
        place(h, board, i);
    h.runFor(10);
    EXPECT_EQ(board.completedImagesArray().size(), shown);
    // The board has to count the pieces it really shows; waiting for the catalogue's number would
    // never start the reward.
    EXPECT_EQ(h.rewardStarts().size(), 1u);
    // The resource folder is a static setting, so it is put back for the tests that follow, and
    // before the folder it points to is deleted.
    platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
    // Removes the links themselves and does not follow them, so the real resources stay.
    fs::remove_all(damaged);
}

TEST(SceneBoard, ASceneNumberOutsideTheCatalogueGivesAnEmptyScreen) {
    SceneBoardHarness h(DeviceClass::iPhone);
    GamePlayLocationViewController_IP& board = h.open(20);
    EXPECT_EQ(board.nrOfPieces(), 0);
    EXPECT_TRUE(board.puzzlePieces().empty());
    // Not even a back button is made, so code that uses it must allow for null.
    EXPECT_EQ(board.backButton(), nullptr);
}

// The scene's position in the selection row chooses its reward; the firework (7) is never
// chosen for the oldest devices.
TEST(SceneBoard, RewardFromTheRowPosition) {
    struct Case {
        int position;
        int reward;
        int rewardOnAnOldPhone;
    };
    // Positions 3 and 9 both give the firework on the newer phone, yet 4 and 6 on the old one, so
    // the replacement depends on the position. The other rows are the same on both.
    const Case cases[] = {{0, 9, 9},  {3, 7, 4},  {4, 1, 1}, {9, 7, 6},
                          {10, 0, 0}, {18, 2, 2}, {19, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        {
            SceneBoardHarness h(DeviceClass::iPhone5);
            EXPECT_EQ(h.open(1, c.position).typeOfReward(), c.reward);
        }
        SceneBoardHarness h(DeviceClass::iPhone);
        // Starts from the usual iPhone profile, so the screen scale is the one thing that differs.
        // It is configured after the harness is made and before open(), where the reward is
        // chosen.
        platform::DeviceProfile old = platform::DeviceProfile::forClass(DeviceClass::iPhone);
        old.screenScale = 1;  // a phone without a retina screen
        platform::Device::configure(old);
        EXPECT_EQ(h.open(1, c.position).typeOfReward(), c.rewardOnAnOldPhone);
    }
}

TEST(SceneBoard, BackButtonGeometry) {
    struct Case {
        DeviceClass device;
        Point backOrigin;
        Point bigCentre;
        // What the picture's width is divided by to get the button's width: on the iPhone 1.09 * 2
        // = 2.18, so a picture 218 wide would give a button 100 wide.
        float bigDivisor;
    };
    const Case cases[] = {{DeviceClass::iPhone, {422, 8}, {81, 160}, 1.09f * 2},
                          {DeviceClass::iPhone5, {503, 8}, {88, 160}, 1.04f * 2},
                          {DeviceClass::iPad, {890, 18}, {144, 384}, 1.09f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(deviceName(c.device));
        SceneBoardHarness h(c.device);
        GamePlayLocationViewController_IP& board = h.open(1);
        EXPECT_NEAR(board.backButton()->frame().origin.x, c.backOrigin.x, 1e-3);
        EXPECT_NEAR(board.backButton()->frame().origin.y, c.backOrigin.y, 1e-3);
        EXPECT_EQ(board.bigBackbutton()->center(), c.bigCentre);
        // Until a reward has ended the big button is both transparent and outside the view tree,
        // but its place and size are already set.
        EXPECT_FLOAT_EQ(board.bigBackbutton()->alpha(), 0.0f);
        EXPECT_EQ(board.bigBackbutton()->superview(), nullptr);
        const auto image = board.bigBackbutton()->image(platform::ControlState::Normal);
        ASSERT_TRUE(image);
        EXPECT_NEAR(board.bigBackbutton()->frame().size.width, image->width() / c.bigDivisor, 1e-3);
    }
}

}  // namespace
