// The characters' finales through the real board on the virtual clock: which frame shows
// on which tick, which sound starts when, on which player and how loud, where the
// character goes, and what a tap or leaving does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "game/character/CharacterCatalogue.h"
#include "game/character/CharacterResources.h"

namespace {

using jigsy::GamePlayViewController_IP;
using jigsy::SpriteImageView;
using jigsy::test::BoardHarness;
using jigsy::test::centerOf;
using platform::DeviceClass;
using platform::Point;

constexpr double kTick = 1.0 / 30.0;
constexpr double kEps = 1e-6;

struct HeardSound {
    double t;
    std::string file;
    double volume;
    bool current;  // on the board's current player, not a fresh one of its own
};

// Every sound that starts, with the player it starts on.
class SoundLog {
public:
    explicit SoundLog(const std::shared_ptr<GamePlayViewController_IP>& board) : board_(board) {
        observer_ = platform::EventLog::addObserver([this](const platform::Event& event) {
            if (event.type != "sound.play") return;
            const auto id = std::get<int64_t>(*event.field("player"));
            auto board = board_.lock();
            const bool current =
                board && board->theAudioPlayer() && board->theAudioPlayer()->playerId() == id;
            sounds.push_back({event.t, std::get<std::string>(*event.field("file")),
                              std::get<double>(*event.field("volume")), current});
        });
    }
    ~SoundLog() { platform::EventLog::removeObserver(observer_); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    std::vector<HeardSound> since(double t) const {
        std::vector<HeardSound> out;
        for (const HeardSound& s : sounds)
            if (s.t > t + 1e-9) out.push_back(s);
        return out;
    }

    std::vector<HeardSound> sounds;

private:
    std::weak_ptr<GamePlayViewController_IP> board_;
    int observer_ = 0;
};

// Places every piece but the last; the last snaps (finger still down) and the time of that
// snap is returned.
double solveHoldingTheLastPiece(BoardHarness& harness, GamePlayViewController_IP& board) {
    const auto& pieces = board.imagesArray();
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        harness.drag(centerOf(pieces[i]->frame()), centerOf(pieces[i]->correctPosition()));
    const auto& last = *pieces.back();
    harness.down(1, centerOf(last.frame()));
    harness.step();
    harness.move(1, centerOf(last.correctPosition()));
    const double solvedAt = platform::Clock::now();
    harness.up(1, centerOf(last.correctPosition()));
    return solvedAt;
}

// One frame step of the character, seen between two looks a frame of the window apart:
// it happened on a tick in (before, at].
struct FrameStep {
    double before;
    double at;
    int position;
    const platform::Image* image;
    Point center;  // of the character just after the step
    platform::Size size;
};

// Watches the character until its frames stop (or `seconds` pass).
std::vector<FrameStep> watchFrames(BoardHarness& harness, const SpriteImageView& sprite,
                                   double seconds, bool untilStopped = true) {
    std::vector<FrameStep> steps;
    int index = sprite.currentSpriteIdx();
    const platform::Image* image = sprite.image().get();
    bool started = false;
    const double end = platform::Clock::now() + seconds;
    int position = 0;
    while (platform::Clock::now() < end) {
        const double before = platform::Clock::now();
        harness.step();
        if (sprite.shouldAnimate()) started = true;
        if (sprite.currentSpriteIdx() != index || sprite.image().get() != image) {
            steps.push_back({before, platform::Clock::now(), position++, sprite.image().get(),
                             sprite.center(), sprite.frame().size});
            index = sprite.currentSpriteIdx();
            image = sprite.image().get();
        }
        if (untilStopped && started && !sprite.shouldAnimate()) break;
    }
    return steps;
}

void tap(BoardHarness& harness, Point at) {
    harness.down(1, at);
    harness.step();
    harness.up(1, at);
    harness.step();
}

// --- One full finale of every character ---

struct ExpectedSound {
    int position;  // frame position it goes with; -1: the start of the frames
    double delay;
    const char* file;
    float volume;
    bool current;
};

struct IntervalChange {
    int position;
    int interval;
};

struct FinaleCase {
    int puzzle;
    std::vector<int> frames;
    std::vector<IntervalChange> intervals;
    std::vector<ExpectedSound> sounds;
    double startDelay;  // from showing the character to its first frame, less the 0.5 s
    Point glideTo;      // on the 3.5-inch phone
    float growth;
    double endDelay;
    std::optional<float> restingX;  // none: it stays where the glide left it
};

constexpr bool kCur = true;
constexpr bool kNew = false;

const std::vector<FinaleCase>& finaleCases() {
    static const std::vector<FinaleCase> cases{
        {1,
         {1, 2, 3, 4, 5, 7, 7, 7, 8, 9, 8, 9, 8},
         {},
         {{-1, 0.2, "gum_blow_rip.mp3", 1, kCur},
          {4, 0, "gum_bubble_pop.mp3", 1, kNew},
          {7, 0, "oh-no-rip2.mp3", 0.5, kNew},
          {9, 0, "deer_blink.mp3", 0.5, kCur},
          {11, 0, "deer_blink.mp3", 0.5, kCur}},
         0.6,
         {236, 156},
         1.1f,
         0,
         350},
        {2,
         {2, 3, 4, 3, 4, 1, 5, 1},
         {},
         {{0, 0.2, "crocodile_hoho_real.mp3", 0.72f, kCur},
          {2, 0, "handsflap.mp3", 0.8f, kNew},
          {4, 0, "handsflap.mp3", 0.8f, kNew},
          {6, 0, "monster_blink.mp3", 1, kCur}},
         0.6,
         {226, 153},
         1.02f,
         0,
         294},
        {3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12},
         {{8, 10}, {12, 13}},
         {{1, 0, "treeman_out.mp3", 1, kCur},
          {4, 0, "treeman_bounce.mp3", 1, kCur},
          {5, 0.1, "gum_bubble_splash.mp3", 1, kCur},
          {6, 0.3, "treeman_happy.mp3", 1, kNew},
          {8, 0, "handsflap.mp3", 0.4f, kCur},
          {10, 0, "handsflap.mp3", 0.4f, kCur},
          {12, 0, "handsflap.mp3", 0.4f, kCur}},
         0,
         {245.5, 154.5},
         1,
         0,
         245.5},
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 11, 12, 11},
         {},
         {{1, 0, "deer_blink.mp3", 1, kCur},
          {3, 0, "rooster_bounce.mp3", 0.8f, kNew},
          {5, 0, "rooster_swoosh.mp3", 1, kNew},
          {10, 0, "rooster_hello.mp3", 1, kNew},
          {12, 0, "handsflap.mp3", 0.4f, kCur},
          {14, 0, "handsflap.mp3", 0.4f, kCur}},
         0.6,
         {247.5, 157},
         1,
         0,
         std::nullopt},
        {5,
         {2, 1, 2, 1},
         {},
         {{0, 0, "handsflap.mp3", 1, kCur},
          {2, 0, "handsflap.mp3", 1, kCur},
          {3, 0, "elephant.mp3", 1, kNew}},
         0.6,
         {240, 154},
         1.11f,
         0,
         314},
        {6,
         {1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 11, 12},
         {},
         {{1, 0, "carwash_start.mp3", 0.8f, kNew},
          {1, 0, "carwash_water.mp3", 0.7f, kNew},
          {2, 0, "carwash_backsound_short.mp3", 0.8f, kNew},
          {3, 0, "carwash_bubbles.mp3", 1, kNew},
          {5, 0, "carwash_bubbles_small1.mp3", 1, kNew},
          {11, 0, "treeman_happy.mp3", 1, kNew},
          {12, 0, "carwash_dring.mp3", 1, kNew}},
         0,
         {241, 160},
         1,
         0,
         241},
        {7,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {},
         {{1, 0, "eat_big1.mp3", 1, kCur},
          {4, 0, "eat1.mp3", 1, kNew},
          {7, 0, "eat2.mp3", 1, kNew},
          {9, 0, "eat3.mp3", 1, kNew},
          {14, 0, "monster_happy.mp3", 1, kNew}},
         0.6,
         {292, 109},
         1.05f,
         0,
         std::nullopt},
        {8,
         {2, 1, 1, 2, 2, 2, 1, 3, 1, 3, 1, 3},
         {},
         {{0, 0, "bus.mp3", 1, kCur}},
         0.6,
         {240, 160},
         1,
         0,
         328},
        {9,
         {2, 2, 3, 4, 5, 6, 7, 8, 7, 9, 10},
         {{4, 23}, {5, 8}, {6, 15}, {9, 10}, {10, 12}},
         {{0, 0, "dog_higher.mp3", 1, kCur},
          {4, 0, "dog_jump.mp3", 1, kCur},
          {6, 0, "dog_walk.mp3", 1, kCur},
          {10, 0, "puzzle3_ooo.mp3", 1, kNew}},
         0.6,
         {240, 146},
         1.13f,
         0.6,
         307.5},
        {10,
         {2, 3, 4, 1, 5, 1, 7, 8, 9, 8, 7, 8, 9, 8, 8, 1, 5, 1},
         {{0, 12}, {5, 13}},
         {{0, 0, "monster_blink.mp3", 1, kCur},
          {1, 0, "monster_blink.mp3", 1, kCur},
          {2, 0, "monster_blink.mp3", 1, kCur},
          {4, 0, "monster_blink1.mp3", 1, kCur},
          {6, 0, "monster_laughter2.mp3", 1, kCur},
          {16, 0, "monster_blink.mp3", 1, kCur}},
         0.6,
         {246, 155},
         1.11f,
         0,
         338.5},
        {11,
         {2, 3, 4, 5, 4, 5, 4, 3, 1, 6, 1},
         {{2, 7}, {6, 13}},
         {{0, 0, "knockmonster_oh2.mp3", 0.9f, kCur},
          {2, 0, "knock_glas_h2_highest.mp3", 1, kCur},
          {6, 0, "windowcrack.mp3", 1, kCur},
          {9, 0, "monster_blink1.mp3", 0.6f, kCur}},
         0.8,
         {240, 156},
         1.02f,
         0.3,
         327},
        {13,
         {1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 13, 14, 16},
         {{3, 8}, {8, 15}, {12, 20}, {13, 15}},
         {{2, 0, "zorbi_pickup3.mp3", 1, kNew},
          {3, 0, "zorbi_shake2.mp3", 1, kNew},
          {9, 0, "zorbi_explosion1.mp3", 1, kNew},
          {9, 0.3, "zorbi_magic.mp3", 0.8f, kNew},
          {15, 0, "zorbi_oops2.mp3", 1, kNew},
          {19, 0, "puzzle13_jihaa.mp3", 1, kNew}},
         0.35,
         {240, 148},
         1.08f,
         0,
         std::nullopt},
        {14,
         {2, 3, 4, 5, 5, 6, 5, 6, 5, 6, 5, 6, 5, 1},
         {{5, 11}, {12, 15}},
         {{0, 0, "eat_big.mp3", 1, kNew},
          {0, 0.5, "eat1.mp3", 1, kCur},
          {5, 0, "icecream_laughter.mp3", 1, kNew}},
         1.0,
         {245, 160},
         1.06f,
         0,
         338},
        {15,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 4, 3},
         {},
         {{0, 0, "happy_birtday_theme_real.mp3", 0.5f, kNew},
          {1, 0, "cartoon_singer4_real.mp3", 1, kCur}},
         0.6,
         {247, 156},
         1.07f,
         0,
         330.5},
    };
    return cases;
}

class FinaleScriptTest : public testing::TestWithParam<FinaleCase> {};

TEST_P(FinaleScriptTest, PlaysItsFramesAndSoundsOnTheirTicksAndEndsBesideTheBigBackButton) {
    const FinaleCase& c = GetParam();
    const auto& puzzle = jigsy::character::characterPuzzle(c.puzzle);
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(c.puzzle);
    SoundLog log(harness.menu->board);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    const platform::Size solvedSize = sprite.frame().size;
    const double solvedAt = solveHoldingTheLastPiece(harness, board);

    const std::vector<FrameStep> steps = watchFrames(harness, sprite, 20);
    ASSERT_EQ(steps.size(), c.frames.size());

    // The first frame comes on the first tick after the glide's delay.
    const double start = solvedAt + 0.5 + c.startDelay;
    EXPECT_GE(steps[0].at, start - kEps);
    EXPECT_LE(steps[0].before, start + kTick + kEps);

    // Each frame is the character's own picture, on the tick its interval gives.
    int interval = puzzle.spriteInterval;
    std::size_t change = 0;
    for (std::size_t p = 0; p < steps.size(); ++p) {
        const platform::Image* shown = steps[p].image;
        EXPECT_EQ(shown, sprite.animationArray()[p].get()) << "frame " << p;
        ASSERT_TRUE(shown) << "frame " << p;
        EXPECT_EQ(shown->name(), jigsy::character::finaleFrameImage(c.puzzle, c.frames[p]))
            << "frame " << p;
        if (p + 1 == steps.size()) break;
        // An interval set on a frame counts from that frame's tick.
        if (change < c.intervals.size() && c.intervals[change].position == static_cast<int>(p))
            interval = c.intervals[change++].interval;
        EXPECT_EQ(std::lround((steps[p + 1].at - steps[p].at) / kTick), interval)
            << "from frame " << p;
    }

    // Where the glide took it, and how much it grew.
    EXPECT_NEAR(steps[0].center.x, c.glideTo.x, 1e-3);
    EXPECT_NEAR(steps[0].center.y, c.glideTo.y, 1e-3);
    EXPECT_NEAR(steps[0].size.width, solvedSize.width * c.growth, 1e-2);
    EXPECT_NEAR(steps[0].size.height, solvedSize.height * c.growth, 1e-2);

    harness.runFor(c.endDelay + 0.8 + 0.1);
    const std::vector<HeardSound> heard = log.since(solvedAt);
    // The script's sounds, then the success sound once the frames have ended.
    std::vector<ExpectedSound> expected = c.sounds;
    const std::string success(puzzle.successSound);
    const float successVolume = success == "music_success_tradala.mp3" ? 0.68f : 1.0f;
    for (const ExpectedSound& e : expected) {
        // A frame's sound starts on that frame's tick; the start's exactly at the start.
        const double from = e.position < 0 ? start - kEps : steps[e.position].before;
        const double to = e.position < 0 ? start : steps[e.position].at;
        const bool found = std::any_of(heard.begin(), heard.end(), [&](const HeardSound& s) {
            return s.file == e.file && std::abs(s.volume - e.volume) < 1e-6 &&
                   s.current == e.current && s.t - e.delay > from && s.t - e.delay <= to + kEps;
        });
        EXPECT_TRUE(found) << e.file << " at frame " << e.position;
    }
    const FrameStep& last = steps.back();
    const bool successHeard = std::any_of(heard.begin(), heard.end(), [&](const HeardSound& s) {
        return s.file == success && std::abs(s.volume - successVolume) < 1e-6 && s.current &&
               s.t > last.before + c.endDelay - kEps && s.t <= last.at + c.endDelay + kEps;
    });
    EXPECT_TRUE(successHeard) << success;
    EXPECT_EQ(heard.size(), expected.size() + 1);

    // The end: the big back button in, the small one out, the character at rest.
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_EQ(board.backButton()->alpha(), 0.0f);
    EXPECT_EQ(board.bigBackbutton()->superview(), board.view().get());
    EXPECT_NEAR(sprite.center().x, c.restingX.value_or(c.glideTo.x), 1e-3);
    EXPECT_TRUE(board.hasAnimationBeenShown());
    EXPECT_TRUE(sprite.isUserInteractionEnabled());
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, FinaleScriptTest, testing::ValuesIn(finaleCases()),
                         [](const testing::TestParamInfo<FinaleCase>& info) {
                             return "puzzle" + std::to_string(info.param.puzzle);
                         });

// --- Glide, replay and props ---

// Runs until the character is ready for a tap again.
void runUntilReady(BoardHarness& harness, GamePlayViewController_IP& board) {
    for (int i = 0; i < 30 * 60 && !board.finale()->isReadyForReplay(); ++i)
        harness.step();
    ASSERT_TRUE(board.finale()->isReadyForReplay());
}

// The elephant grows by 1.11 on the small phone the first time only.
TEST(FinaleGlideTest, TheElephantGrowsOnItsFirstRunOnly) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(5);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    const float width = sprite.frame().size.width;
    solveHoldingTheLastPiece(harness, board);
    runUntilReady(harness, board);
    EXPECT_NEAR(sprite.frame().size.width, width * 1.11f, 1e-2);
    tap(harness, sprite.center());
    EXPECT_TRUE(sprite.shouldAnimate());
    runUntilReady(harness, board);
    EXPECT_NEAR(sprite.frame().size.width, width * 1.11f, 1e-2);
}

// Where the glide goes and how much it grows on the other screens.
struct GlideCase {
    DeviceClass device;
    int puzzle;
    Point target;
    float growth;
};

class FinaleGlideOnScreenTest : public testing::TestWithParam<GlideCase> {};

TEST_P(FinaleGlideOnScreenTest, GlidesToItsScreensTargetAndGrows) {
    BoardHarness harness(GetParam().device);
    GamePlayViewController_IP& board = harness.open(GetParam().puzzle);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    const platform::Size size = sprite.frame().size;
    solveHoldingTheLastPiece(harness, board);
    for (int i = 0; i < 3 * 60 && !sprite.shouldAnimate(); ++i)
        harness.step();
    ASSERT_TRUE(sprite.shouldAnimate());
    EXPECT_NEAR(sprite.center().x, GetParam().target.x, 1e-3);
    EXPECT_NEAR(sprite.center().y, GetParam().target.y, 1e-3);
    EXPECT_NEAR(sprite.frame().size.width, size.width * GetParam().growth, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Screens, FinaleGlideOnScreenTest,
                         testing::Values(GlideCase{DeviceClass::iPhone5, 4, {336.5, 157}, 1.0f},
                                         GlideCase{DeviceClass::iPhone5, 5, {284, 154}, 1.17f},
                                         GlideCase{DeviceClass::iPhone5, 9, {284, 146}, 1.13f},
                                         GlideCase{DeviceClass::iPad, 2, {498, 369}, 1.07f},
                                         GlideCase{DeviceClass::iPad, 4, {552, 396}, 1.0f},
                                         GlideCase{DeviceClass::iPad, 5, {512, 384}, 1.08f},
                                         GlideCase{DeviceClass::iPad, 7, {644, 265}, 1.05f},
                                         GlideCase{DeviceClass::iPad, 10, {532, 394}, 1.13f},
                                         GlideCase{DeviceClass::iPad, 15, {536, 377}, 1.08f}));

// The deer glides back to the middle on a replay, without growing again, after its big
// back button has faded out.
TEST(FinaleGlideTest, TheDeerGlidesBackWithoutGrowingAndTheBigBackButtonFadesOut) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(1);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    solveHoldingTheLastPiece(harness, board);
    runUntilReady(harness, board);
    const platform::Size grown = sprite.frame().size;
    EXPECT_EQ(sprite.center().x, 700.0f);
    tap(harness, sprite.center());
    EXPECT_EQ(board.bigBackbutton()->alpha(), 0.0f);  // fading out over 0.8 s
    EXPECT_GT(board.bigBackbutton()->presentationAlpha(platform::Clock::now()), 0.0f);
    EXPECT_EQ(sprite.center().x, 512.0f);
    EXPECT_EQ(sprite.center().y, 380.0f);
    EXPECT_EQ(sprite.frame().size, grown);
    harness.runFor(0.6);
    EXPECT_TRUE(sprite.shouldAnimate());
    runUntilReady(harness, board);
    EXPECT_EQ(sprite.center().x, 700.0f);
    EXPECT_EQ(harness.soundsNamed("music_success_tradala.mp3"), 1);
}

// The monster moves 10 points up and left, grows 1.05 once and never slides back.
TEST(FinaleGlideTest, TheMonsterMovesUpAndLeftAndStaysThere) {
    BoardHarness harness(DeviceClass::iPhone5);
    GamePlayViewController_IP& board = harness.open(7);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    const Point start = sprite.center();
    const float width = sprite.frame().size.width;
    solveHoldingTheLastPiece(harness, board);
    runUntilReady(harness, board);
    EXPECT_EQ(sprite.center(), (Point{start.x - 10, start.y - 10}));
    EXPECT_NEAR(sprite.frame().size.width, width * 1.05f, 1e-2);
    tap(harness, sprite.center());
    runUntilReady(harness, board);
    EXPECT_EQ(sprite.center(), (Point{start.x - 10, start.y - 10}));
    EXPECT_NEAR(sprite.frame().size.width, width * 1.05f, 1e-2);
}

// A tap while the end animation runs does nothing; once it has stopped, a tap replays.
TEST(FinaleReplayTest, ATapDuringTheEndAnimationIsIgnored) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(8);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    solveHoldingTheLastPiece(harness, board);
    while (board.bigBackbutton()->superview() == nullptr)
        harness.step();
    const std::size_t heard = harness.sounds.size();
    tap(harness, sprite.center());
    EXPECT_FALSE(sprite.shouldAnimate());
    EXPECT_FALSE(sprite.isUserInteractionEnabled());
    harness.runFor(1);
    EXPECT_EQ(harness.sounds.size(), heard);
    ASSERT_TRUE(board.finale()->isReadyForReplay());
    tap(harness, sprite.center());
    EXPECT_TRUE(sprite.shouldAnimate());
    EXPECT_FALSE(sprite.isUserInteractionEnabled());
    harness.runFor(0.5);
    EXPECT_EQ(harness.soundsNamed("bus.mp3"), 2);
}

// The knock monster's replay starts from the interval its first run ended with (13), and
// the crack starts again from its first picture.
TEST(FinaleReplayTest, TheKnockMonsterReplaysFromTheIntervalItEndedWith) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(11);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    solveHoldingTheLastPiece(harness, board);
    runUntilReady(harness, board);
    const auto crack = board.windowCrack();
    ASSERT_TRUE(crack);
    EXPECT_EQ(crack->alpha(), 0.0f);  // faded out at the end
    EXPECT_EQ(sprite.spriteInterval(), 13);
    tap(harness, sprite.center());
    EXPECT_EQ(crack->image(), crack->animationArray().front());
    EXPECT_EQ(sprite.center().x, 240.0f);  // back in the middle
    const std::vector<FrameStep> steps = watchFrames(harness, sprite, 3, false);
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(std::lround((steps[1].at - steps[0].at) / kTick), 13);
    EXPECT_EQ(std::lround((steps[2].at - steps[1].at) / kTick), 13);
    EXPECT_EQ(std::lround((steps[3].at - steps[2].at) / kTick), 7);
}

// The alien's scene goes dark on its twelfth frame; a tap brings the day back at once and
// hides the big back button until the end comes again.
TEST(FinaleReplayTest, TheAliensReplayRestoresTheBackground) {
    BoardHarness harness(DeviceClass::iPhone5);
    GamePlayViewController_IP& board = harness.open(13);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    const auto day = board.background()->image();
    solveHoldingTheLastPiece(harness, board);
    runUntilReady(harness, board);
    ASSERT_TRUE(board.background()->image());
    EXPECT_EQ(board.background()->image()->name(), "iphone5_2_puzzle13_dark.png");
    EXPECT_EQ(board.background()->highlightedImage(), day);
    EXPECT_EQ(board.backButton()->alpha(), 0.0f);

    tap(harness, sprite.center());
    EXPECT_EQ(board.background()->image(), day);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 0.0f);
    EXPECT_EQ(board.bigBackbutton()->presentationAlpha(platform::Clock::now()), 0.0f);
    EXPECT_EQ(sprite.image(), sprite.animationArray().front());
    EXPECT_EQ(board.backButton()->alpha(), 0.0f);
    runUntilReady(harness, board);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_NE(board.background()->image(), day);
}

// The clean car takes the tap as the character does and washes again from the start.
TEST(FinaleReplayTest, TappingTheWashedCarReplaysTheWash) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(6);
    const SpriteImageView& sprite = *board.mainPuzzleImage();
    solveHoldingTheLastPiece(harness, board);
    harness.runFor(0.5);
    const auto washed = board.washedCar();
    const auto shine = board.carShine();
    ASSERT_TRUE(washed && shine);
    EXPECT_EQ(washed->frame(), sprite.frame());
    EXPECT_EQ(washed->superview(), board.view().get());
    runUntilReady(harness, board);
    EXPECT_EQ(washed->alpha(), 1.0f);
    EXPECT_EQ(sprite.alpha(), 0.0f);
    EXPECT_EQ(shine->alpha(), 1.0f);
    ASSERT_TRUE(washed->image());
    EXPECT_EQ(washed->image()->name(), "2_puzzle6_car_13.png");

    const double tapped = platform::Clock::now();
    tap(harness, centerOf(washed->frame()));
    EXPECT_EQ(washed->alpha(), 0.0f);
    EXPECT_EQ(shine->alpha(), 0.0f);
    EXPECT_EQ(sprite.alpha(), 1.0f);
    EXPECT_EQ(sprite.image(), sprite.animationArray().front());
    EXPECT_TRUE(sprite.shouldAnimate());
    EXPECT_FALSE(washed->isUserInteractionEnabled());
    runUntilReady(harness, board);
    EXPECT_EQ(harness.soundsNamed("carwash_start.mp3", tapped), 1);
    EXPECT_EQ(harness.soundsNamed("carwash_dring.mp3", tapped), 1);
    EXPECT_EQ(washed->alpha(), 1.0f);
    EXPECT_EQ(harness.soundsNamed("success_applauds.mp3"), 1);
}

// --- The golf ball ---

TEST(GolfballFinaleTest, TheBallIsStruckFliesIntoTheHoleAndIgnoresTaps) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(12);
    SoundLog log(harness.menu->board);
    const SpriteImageView& ball = *board.mainPuzzleImage();
    const auto grass = board.golfballGrass();
    ASSERT_TRUE(grass && board.cutOutScene());
    EXPECT_EQ(ball.state(), 10);
    const double solvedAt = solveHoldingTheLastPiece(harness, board);
    harness.runFor(0.5);
    // The grass and the foreground go in, the foreground on top.
    EXPECT_EQ(grass->superview(), board.view().get());
    EXPECT_EQ(board.view()->subviews().back(), board.cutOutScene());

    // The blink: four frames at interval 13, a blink sound on the second; then the strike.
    const double blinkFrom = platform::Clock::now();
    for (int i = 0; i < 5 * 60 && ball.state() == 10; ++i)
        harness.step();
    ASSERT_EQ(ball.state(), 11);
    // The fourth frame ends the blink, three intervals after the first.
    EXPECT_NEAR(platform::Clock::now() - blinkFrom, 3 * 13 * kTick, 2 * kTick);
    EXPECT_TRUE(ball.shouldAnimate());
    ASSERT_TRUE(ball.image());
    EXPECT_EQ(ball.image()->name(), "2_puzzle12_golfball_4.png");
    std::vector<int> stages{ball.state()};
    double landedAt = 0;
    for (int i = 0; i < 30 * 60 && ball.shouldAnimate(); ++i) {
        harness.step();
        if (ball.state() != stages.back()) stages.push_back(ball.state());
        if (!ball.shouldAnimate()) landedAt = platform::Clock::now();
    }
    EXPECT_EQ(stages, (std::vector<int>{11, 12, 13}));
    ASSERT_GT(landedAt, 0);
    EXPECT_GE(ball.frame().minY(), grass->frame().minY() + 4);
    // It fell behind the grass, in front of nothing else of the scene.
    const auto& views = board.view()->subviews();
    const auto at = [&](const platform::View* v) {
        return std::find_if(views.begin(), views.end(),
                            [&](const auto& p) { return p.get() == v; });
    };
    EXPECT_LT(at(&ball), at(grass.get()));

    harness.runFor(1.7);
    const auto heard = log.since(solvedAt);
    const auto find = [&](const std::string& file) {
        return std::find_if(heard.begin(), heard.end(),
                            [&](const HeardSound& s) { return s.file == file; });
    };
    const auto swing = find("golf_swing.mp3");
    const auto surprised = find("golf_surprised1.mp3");
    const auto spin = find("bubble_spin_1.mp3");
    const auto hole = find("golf_in_hole.mp3");
    const auto clapping = find("golf_clapping.mp3");
    ASSERT_NE(swing, heard.end());
    EXPECT_TRUE(swing->current);
    ASSERT_NE(surprised, heard.end());
    ASSERT_NE(spin, heard.end());
    EXPECT_NEAR(spin->t - surprised->t, 1.0, kEps);
    EXPECT_FALSE(surprised->current);
    ASSERT_NE(find("golf_bounce.mp3"), heard.end());
    ASSERT_NE(hole, heard.end());
    EXPECT_NEAR(hole->t, landedAt, 1.0 / 60 + kEps);
    ASSERT_NE(clapping, heard.end());
    EXPECT_NEAR(clapping->t - hole->t, 0.6, kEps);
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const HeardSound& s) { return s.file == "monster_blink.mp3"; }),
              1);
    // No success sound: the big back button comes 0.8 s after the ball is in.
    EXPECT_EQ(heard.size(), 7u);
    EXPECT_EQ(board.bigBackbutton()->alpha(), 1.0f);
    EXPECT_FALSE(board.hasAnimationBeenShown());

    const std::size_t before = log.sounds.size();
    const Point rest = ball.center();
    tap(harness, rest);
    harness.runFor(2);
    EXPECT_EQ(log.sounds.size(), before);
    EXPECT_FALSE(ball.shouldAnimate());
    EXPECT_FALSE(ball.isUserInteractionEnabled());
    EXPECT_EQ(ball.center(), rest);
}

// --- Leaving ---

// Leaving mid-finale freezes it: no new sound, no delayed step, no frame; the sound
// already playing on a player of its own plays out.
TEST(FinaleLeavingTest, LeavingDuringTheFinaleFreezesIt) {
    BoardHarness harness(DeviceClass::iPhone);
    GamePlayViewController_IP& board = harness.open(13);
    SoundLog log(harness.menu->board);
    SpriteImageView& sprite = *board.mainPuzzleImage();
    solveHoldingTheLastPiece(harness, board);
    // Run to the explosion (frame 9), whose magic sound is still 0.3 s away.
    for (int i = 0; i < 20 * 60 && harness.soundsNamed("zorbi_explosion1.mp3") == 0; ++i)
        harness.step();
    ASSERT_EQ(harness.soundsNamed("zorbi_explosion1.mp3"), 1);
    const auto keep = harness.menu->board;
    const int index = sprite.currentSpriteIdx();
    const auto shown = sprite.image();
    tap(harness, centerOf(board.backButton()->frame()));
    const double left = platform::Clock::now();
    harness.runFor(5);

    const auto after = log.since(left - 1.0 / 30);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].file, "buttonclick.wav");
    EXPECT_EQ(harness.soundsNamed("zorbi_magic.mp3"), 0);
    EXPECT_EQ(sprite.currentSpriteIdx(), index);
    EXPECT_EQ(sprite.image(), shown);
    EXPECT_EQ(board.bigBackbutton()->superview(), nullptr);
    EXPECT_FALSE(board.hasAnimationBeenShown());
    ASSERT_EQ(harness.menu->menuMusicTimes.size(), 1u);
}

// Leaving while the end animation runs: the character never becomes tappable.
TEST(FinaleLeavingTest, LeavingDuringTheEndAnimationStopsTheReplay) {
    BoardHarness harness(DeviceClass::iPad);
    GamePlayViewController_IP& board = harness.open(2);
    solveHoldingTheLastPiece(harness, board);
    while (board.bigBackbutton()->superview() == nullptr)
        harness.step();
    const auto keep = harness.menu->board;
    tap(harness, centerOf(board.bigBackbutton()->frame()));
    harness.runFor(2);
    EXPECT_FALSE(board.finale()->isReadyForReplay());
    EXPECT_FALSE(board.mainPuzzleImage()->isUserInteractionEnabled());
}

// On an old phone the tick still runs the finale, without any stars.
TEST(FinaleOldDeviceTest, TheFinalePlaysOnAnOldPhone) {
    BoardHarness harness(DeviceClass::iPhone, 1);
    GamePlayViewController_IP& board = harness.open(5);
    EXPECT_EQ(board.starBurst(), nullptr);
    solveHoldingTheLastPiece(harness, board);
    const std::vector<FrameStep> steps = watchFrames(harness, *board.mainPuzzleImage(), 5);
    EXPECT_EQ(steps.size(), 4u);
    runUntilReady(harness, board);
    EXPECT_EQ(harness.soundsNamed("elephant.mp3"), 1);
}

}  // namespace
