// The scene board through its real controllers on the headless platform: touches on the
// window, sounds in the event log, time on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SceneBoardHarness.h"
#include "game/scene/SceneCatalogue.h"

namespace {

using jigsy::GamePlayLocationViewController_IP;
using jigsy::PuzzlePiece;
using jigsy::test::centerOf;
using jigsy::test::SceneBoardHarness;
using platform::DeviceClass;
using platform::Point;
using platform::Rect;

constexpr DeviceClass kDevices[] = {DeviceClass::iPhone, DeviceClass::iPhone5, DeviceClass::iPad};

const char* deviceName(DeviceClass device) {
    return device == DeviceClass::iPad      ? "ipad"
           : device == DeviceClass::iPhone5 ? "iphone5"
                                            : "iphone";
}

jigsy::scene::Screen screenOf(DeviceClass device) {
    return device == DeviceClass::iPad      ? jigsy::scene::Screen::Tablet
           : device == DeviceClass::iPhone5 ? jigsy::scene::Screen::Phone4Inch
                                            : jigsy::scene::Screen::Phone;
}

bool isPlaced(const GamePlayLocationViewController_IP& board, const PuzzlePiece* piece) {
    const auto& done = board.completedImagesArray();
    return std::any_of(done.begin(), done.end(), [&](const auto& p) { return p.get() == piece; });
}

// Moves every piece but `keep` into the bottom-right corner, out of the way of a probe.
void clearAround(GamePlayLocationViewController_IP& board, std::size_t keep) {
    const Rect screen = board.view()->bounds();
    for (std::size_t i = 0; i < board.puzzlePieces().size(); ++i)
        if (i != keep)
            board.puzzlePieces()[i]->setFrame(
                {screen.size.width - 2, screen.size.height - 2, 1, 1});
}

// Drags piece `index` from its centre onto its hole's centre.
void place(SceneBoardHarness& h, GamePlayLocationViewController_IP& board, std::size_t index) {
    const auto& piece = board.puzzlePieces()[index];
    h.drag(piece->center(), centerOf(piece->puzzleHole()->frame()));
}

class SceneBoardOnEveryScreen : public ::testing::TestWithParam<DeviceClass> {};

TEST_P(SceneBoardOnEveryScreen, ViewLoadSetsTheDeviceValuesBeforeTheSceneIsBuilt) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1, 4);
    const bool pad = GetParam() == DeviceClass::iPad;
    EXPECT_EQ(h.menu->viewDidLoadCalls, 1);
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
    auto at = [&](const platform::View* v) {
        return std::find_if(subviews.begin(), subviews.end(),
                            [&](const auto& s) { return s.get() == v; }) -
               subviews.begin();
    };
    for (std::size_t i = 0; i < board.puzzlePieces().size(); ++i) {
        const auto& piece = board.puzzlePieces()[i];
        EXPECT_EQ(piece->tag(), static_cast<int>(i) + 1);
        EXPECT_LT(at(piece->puzzleHole().get()), at(piece.get()));
        if (i > 0) {
            EXPECT_LT(at(board.puzzlePieces()[i - 1].get()), at(piece.get()));
        }
    }
    // A silent click readies the output.
    ASSERT_TRUE(board.theAudioPlayer());
    EXPECT_EQ(h.played("buttonclick.wav"), 1);
}

TEST_P(SceneBoardOnEveryScreen, ThreePieceScenesWidenThePickupMargin) {
    SceneBoardHarness h(GetParam());
    EXPECT_EQ(h.open(6).pickupMargin(), 25);
}

// With margin m a touch m points left of a loose piece's frame picks it up; m + 1 does not.
TEST_P(SceneBoardOnEveryScreen, PickupMarginEdges) {
    for (int scene : {1, 10}) {
        SCOPED_TRACE(scene);
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(scene);
        const int m = board.pickupMargin();
        clearAround(board, 0);
        PuzzlePiece& piece = *board.puzzlePieces()[0];
        piece.setFrame({{m + 20.0f, 40}, piece.frame().size});
        const Rect f = piece.frame();
        const Point miss{f.origin.x - m - 1, f.origin.y + f.size.height / 2};
        h.down(1, miss);
        h.step();
        EXPECT_FALSE(board.isImageHold());
        h.up(1, miss);
        h.step();
        const Point hit{f.origin.x - m, f.origin.y + f.size.height / 2};
        h.down(1, hit);
        h.step();
        EXPECT_TRUE(board.isImageHold());
        EXPECT_EQ(board.touchedImage(), &piece);
        EXPECT_EQ(board.lastRectPosition(), f);
        // Held, it takes its placed size around its centre.
        const float s = piece.puzzleHole()->sizeFactor();
        EXPECT_FLOAT_EQ(piece.frame().size.width,
                        piece.image()->width() / (board.deviceScaleFactor() * s));
        EXPECT_FLOAT_EQ(centerOf(piece.frame()).x, centerOf(f).x);
        h.up(1, hit);
        h.step();
    }
}

// A piece whose centre is placeMargin from its hole's centre in both axes snaps while the
// finger still moves; one point more does not; a further move of that finger no longer
// moves it.
TEST_P(SceneBoardOnEveryScreen, SnapSquareIncludesItsBoundsAndSnapsDuringTheDrag) {
    struct Case {
        float beyond;
        bool snaps;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.beyond);
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(2);
        const auto& piece = board.puzzlePieces()[0];
        const Point hole = centerOf(piece->puzzleHole()->frame());
        const float m = static_cast<float>(board.placeMargin()) + c.beyond;
        const Point start = piece->center();
        h.down(1, start);
        h.step();
        h.move(1, {hole.x + m, hole.y - m});
        h.step();
        EXPECT_EQ(isPlaced(board, piece.get()), c.snaps);
        EXPECT_EQ(board.isImageHold(), !c.snaps);
        if (c.snaps) {
            EXPECT_EQ(piece->center(), hole);
            EXPECT_EQ(piece->puzzleHole()->superview(), nullptr);
            EXPECT_EQ(piece->image(), piece->highlightedImage());
            h.move(1, {hole.x + 100, hole.y + 50});
            h.step();
            EXPECT_EQ(piece->center(), hole);
        }
        h.up(1, {hole.x + 100, hole.y + 50});
        h.step();
    }
}

TEST_P(SceneBoardOnEveryScreen, OverlappingPiecesGoInPieceOrder) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1);
    const auto& first = board.puzzlePieces()[0];
    const auto& second = board.puzzlePieces()[1];
    // The second piece lies over the first and is drawn above it.
    second->setCenter(first->center());
    const Point touch = first->center();
    h.down(1, touch);
    h.step();
    EXPECT_EQ(board.touchedImage(), first.get());
    h.up(1, touch);
    h.step();
}

TEST_P(SceneBoardOnEveryScreen, ASecondFingerLeavesTheHoldAlone) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1);
    const auto& first = board.puzzlePieces()[0];
    const auto& second = board.puzzlePieces()[1];
    h.down(1, first->center());
    h.step();
    const Rect held = first->frame();
    h.down(2, second->center());
    h.step();
    EXPECT_EQ(board.touchedImage(), first.get());
    EXPECT_TRUE(board.isImageHold());
    EXPECT_EQ(first->frame(), held);
    // Moves of the second finger move nothing.
    h.move(2, {second->center().x + 30, second->center().y});
    h.step();
    EXPECT_EQ(first->frame(), held);
    h.up(2, second->center());
    h.up(1, first->center());
    h.step();
}

TEST_P(SceneBoardOnEveryScreen, LettingGoAwayFromTheHoleFliesBackWithABounce) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1);
    const auto& piece = board.puzzlePieces()[2];
    const Rect before = piece->frame();
    const Point start = piece->center();
    h.down(1, start);
    h.step();
    h.move(1, {start.x + 40, start.y + 20});
    h.step();
    const Rect dropped = piece->frame();
    h.up(1, {start.x + 40, start.y + 20});
    const double letGo = platform::Clock::now();
    EXPECT_EQ(h.played("bounce1.mp3", letGo - 1e-9), 1);
    EXPECT_FALSE(board.isImageHold());
    // Back to the exact frame it had before it was picked up, loose size, in 0.37 s.
    EXPECT_EQ(piece->frame(), before);
    EXPECT_EQ(piece->presentationFrame(letGo), dropped);
    EXPECT_NE(piece->presentationFrame(letGo + 0.18), before);
    EXPECT_TRUE(piece->isAnimatingAt(letGo + 0.36));
    EXPECT_EQ(piece->presentationFrame(letGo + 0.37), before);
    EXPECT_FALSE(piece->isAnimatingAt(letGo + 0.37));
    EXPECT_FALSE(isPlaced(board, piece.get()));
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
    const auto firstPlayer = board.theAudioPlayer();
    ASSERT_TRUE(firstPlayer->isPlaying());
    const double tap = platform::Clock::now();
    h.clearSounds();
    h.tap(piece->center());
    EXPECT_EQ(h.played("bounce1.mp3", tap), 1);
    EXPECT_FALSE(firstPlayer->isPlaying());
    EXPECT_NE(board.theAudioPlayer(), firstPlayer);
    const auto events = h.soundsCopy();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].type, "sound.stop");
    EXPECT_EQ(events[1].type, "sound.play");
}

// A placed piece plays its sound on a tap until the last piece is in; during the last sound
// and the reward it is silent; after the reward it plays again once allowed to.
TEST_P(SceneBoardOnEveryScreen, LastPiecesSoundHandsOverToTheRewardAndBack) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(6, 0);
    const auto& pieces = board.puzzlePieces();
    pieces[0]->setSound("ItemSuccess.wav");
    pieces[2]->setSound("bounce1.mp3");
    place(h, board, 0);
    place(h, board, 1);
    h.runFor(5);
    double t = platform::Clock::now();
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", t), 1);
    h.runFor(2);
    place(h, board, 2);
    EXPECT_TRUE(board.inRewardAnimation());
    EXPECT_TRUE(board.shouldUseSoundDelegate());
    const double lastPlaced = platform::Clock::now();
    h.tap(pieces[0]->center());
    EXPECT_EQ(h.played("ItemSuccess.wav", lastPlaced), 0);
    EXPECT_TRUE(h.rewardStarts().empty());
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
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
    h.runFor(0.4);
    EXPECT_FALSE(board.enablePiecesSound());
    h.runFor(0.7);
    EXPECT_TRUE(board.enablePiecesSound());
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
    for (const auto& s : h.soundsCopy())
        if (s.type == "sound.play" && s.file == "buttonclick.wav" && s.t >= t)
            click = std::abs(s.volume - 0.9) < 1e-6;
    EXPECT_TRUE(click);
    h.runFor(1);
    ASSERT_EQ(h.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(h.menu->menuMusicTimes[0] - t, 0.3, 1.0 / 60.0 + 1e-6);
}

TEST_P(SceneBoardOnEveryScreen, AMissingLastSoundNeverStartsTheRewardButBackStillLeaves) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(8);
    board.puzzlePieces()[2]->setSound("no_such_sound.mp3");
    for (std::size_t i = 0; i < 3; ++i)
        place(h, board, i);
    h.runFor(10);
    EXPECT_TRUE(h.rewardStarts().empty());
    h.tap(centerOf(board.backButton()->frame()));
    h.runFor(1);
    EXPECT_EQ(h.navigation->viewControllers().size(), 1u);
}

TEST_P(SceneBoardOnEveryScreen, OneShotSoundsStartOnTheAudioThread) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(1);
    board.playSoundOnThread("ItemSuccess.wav");
    board.playSoundOnThread(jigsy::SoundInfo("bounce1.mp3", 0.4f));
    for (int i = 0; i < 100 && (h.played("ItemSuccess.wav") == 0 || h.played("bounce1.mp3") == 0);
         ++i)
        platform::RunLoop::waitForOtherLoopsIdle();
    const auto events = h.soundsCopy();
    int onAudio = 0;
    for (const auto& s : events)
        if (s.type == "sound.play" && (s.file == "ItemSuccess.wav" || s.file == "bounce1.mp3")) {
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

TEST_P(SceneBoardOnEveryScreen, BackDuringPlayLeavesAndEndsTheAudioThread) {
    SceneBoardHarness h(GetParam());
    GamePlayLocationViewController_IP& board = h.open(4);
    const auto& piece = board.puzzlePieces()[0];
    piece->setSound("bounce1.mp3");
    place(h, board, 0);
    ASSERT_TRUE(board.theAudioPlayer()->isPlaying());
    const double back = platform::Clock::now();
    h.tap(centerOf(board.backButton()->frame()));
    EXPECT_FALSE(board.theAudioPlayer()->isPlaying());
    // No click while playing: that belongs to leaving after the reward.
    EXPECT_EQ(h.played("buttonclick.wav", back), 0);
    EXPECT_TRUE(board.puzzlePieces().empty());
    EXPECT_EQ(board.touchedImage(), nullptr);
    board.joinAudioThread();
    EXPECT_FALSE(board.isAudioThreadRunning());
    h.runFor(1);
    EXPECT_EQ(h.navigation->viewControllers().size(), 1u);
    ASSERT_EQ(h.menu->menuMusicTimes.size(), 1u);
    EXPECT_NEAR(h.menu->menuMusicTimes[0] - back, 0.3, 1.0 / 60.0 + 1e-6);
}

// For every scene: the loose pieces and holes lie where the catalogue puts them, a drag of
// each piece onto its hole places it, each placed piece covers its hole exactly, and the
// last one's sound (or the chime in its place) hands over to the reward.
TEST_P(SceneBoardOnEveryScreen, EverySceneIsSolvedByDraggingEachPieceOntoItsHole) {
    for (const jigsy::scene::Scene& scene : jigsy::scene::scenes()) {
        SCOPED_TRACE(scene.number);
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(scene.number);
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
        board.puzzlePieces().back()->setSound("ItemSuccess.wav");
        for (std::size_t i = 0; i < scene.pieces.size(); ++i) {
            place(h, board, i);
            const auto& piece = board.puzzlePieces()[i];
            ASSERT_TRUE(isPlaced(board, piece.get())) << "piece " << i + 1;
            const Rect hole = piece->puzzleHole()->frame();
            EXPECT_NEAR(piece->frame().origin.x, hole.origin.x, 1e-3);
            EXPECT_NEAR(piece->frame().origin.y, hole.origin.y, 1e-3);
            EXPECT_NEAR(piece->frame().size.width, hole.size.width, 1e-3);
            EXPECT_NEAR(piece->frame().size.height, hole.size.height, 1e-3);
        }
        h.runFor(3);
        EXPECT_EQ(h.rewardStarts().size(), 1u);
    }
}

#ifdef JIGSY_SCENE_SCRIPTS
// The generated solve scripts, replayed command by command, place every piece.
TEST_P(SceneBoardOnEveryScreen, TheSolveScriptOfEverySceneCompletesIt) {
    for (const jigsy::scene::Scene& scene : jigsy::scene::scenes()) {
        SCOPED_TRACE(scene.number);
        const std::filesystem::path path = std::filesystem::path(JIGSY_SCENE_SCRIPTS) /
                                           deviceName(GetParam()) /
                                           ("scene" + std::to_string(scene.number) + ".script");
        std::ifstream script(path);
        ASSERT_TRUE(script) << path;
        SceneBoardHarness h(GetParam());
        GamePlayLocationViewController_IP& board = h.open(scene.number);
        board.puzzlePieces().back()->setSound("ItemSuccess.wav");
        std::string line;
        int drags = 0;
        while (std::getline(script, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command == "wait") {
                double seconds = 0;
                words >> seconds;
                h.runFor(seconds);
            } else if (command == "drag") {
                float x1, y1, x2, y2, seconds;
                words >> x1 >> y1 >> x2 >> y2 >> seconds;
                h.drag({x1, y1}, {x2, y2}, static_cast<int>(std::lround(seconds * 60)));
                ++drags;
            }
        }
        EXPECT_EQ(drags, scene.nrOfPieces());
        EXPECT_EQ(board.completedImagesArray().size(), scene.pieces.size());
        EXPECT_EQ(h.rewardStarts().size(), 1u);
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Screens, SceneBoardOnEveryScreen, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(deviceName(info.param)); });

TEST(SceneBoard, ASceneNumberOutsideTheCatalogueGivesAnEmptyScreen) {
    SceneBoardHarness h(DeviceClass::iPhone);
    GamePlayLocationViewController_IP& board = h.open(20);
    EXPECT_EQ(board.nrOfPieces(), 0);
    EXPECT_TRUE(board.puzzlePieces().empty());
    EXPECT_EQ(board.backButton(), nullptr);
}

TEST(SceneBoard, IPadFourFingerMoveLetsGoWhereThePieceIs) {
    SceneBoardHarness h(DeviceClass::iPad);
    GamePlayLocationViewController_IP& board = h.open(1);
    const auto& piece = board.puzzlePieces()[0];
    h.down(1, piece->center());
    h.step();
    ASSERT_TRUE(board.isImageHold());
    const Point dropped{piece->center().x + 200, piece->center().y};
    h.move(1, dropped);
    std::vector<platform::TouchPtr> fingers;
    for (int id = 2; id <= 5; ++id)
        fingers.push_back(
            std::make_shared<platform::Touch>(id, Point{600.0f + id * 30, 700}, 0.0, 1));
    const platform::TouchSet four(fingers);
    board.touchesMoved(four, platform::TouchEvent(four, platform::Clock::now()));
    EXPECT_FALSE(board.isImageHold());
    // Let go now, it stays where it is: no fly-back, no bounce.
    h.up(1, dropped);
    h.runFor(0.5);
    EXPECT_EQ(piece->center(), dropped);
    EXPECT_EQ(h.played("bounce1.mp3"), 0);
}

// The scene's position in the selection row chooses its reward; the firework (7) is never
// chosen for the oldest devices.
TEST(SceneBoard, RewardFromTheRowPosition) {
    struct Case {
        int position;
        int reward;
        int rewardOnAnOldPhone;
    };
    const Case cases[] = {{0, 9, 9},  {3, 7, 4},  {4, 1, 1}, {9, 7, 6},
                          {10, 0, 0}, {18, 2, 2}, {19, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        {
            SceneBoardHarness h(DeviceClass::iPhone5);
            EXPECT_EQ(h.open(1, c.position).typeOfReward(), c.reward);
        }
        SceneBoardHarness h(DeviceClass::iPhone);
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
        EXPECT_FLOAT_EQ(board.bigBackbutton()->alpha(), 0.0f);
        EXPECT_EQ(board.bigBackbutton()->superview(), nullptr);
        const auto image = board.bigBackbutton()->image(platform::ControlState::Normal);
        ASSERT_TRUE(image);
        EXPECT_NEAR(board.bigBackbutton()->frame().size.width, image->width() / c.bigDivisor, 1e-3);
    }
}

}  // namespace
