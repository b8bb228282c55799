// Frames of the game's own screens drawn by the software renderer at iPad size, as a window
// without GPU (and every screenshot) draws them: the splash once its play button shows, a
// character board while a piece is dragged, and the rewards after a solved scene (balloons,
// bubbles, the jumping monster's fireworks, the clapping monster in its star circle). The game is
// launched the way a headless run launches it (virtual clock, headless audio, the build's
// resources, a scratch home) and time passes between frames with the headless driver; only the
// drawing is measured. Beside each, the same frames drawn by a bare SDL2 loop with the same
// textures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "BareSdlFrames.h"
#include "app/AppSettings.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/TimeDriver.h"
#include "game/launch/AppDelegate_iPad.h"
#include "game/menus/SplashViewController_IP.h"
#include "game/promotion/PromoGlobals.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSystem.h"
#include "platform/net/UrlOpener.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameDamage.h"
#include "platform/render/OffscreenCanvas.h"
#include "platform/render/PixelArea.h"
#include "platform/render/ViewRenderer.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kCharacterType = 1, kSceneType = 2;
constexpr int kCharacterPuzzle = 1;
constexpr double kPlayButtonShown = 3.9;  // the play button appears at 3.8 s
constexpr double kFrame = app::VirtualTimeDriver::kStep;
constexpr int kFrames = 300;  // five seconds of frames

// A settings home of its own, removed afterwards, so that the benchmark leaves the user's
// settings alone.
class ScratchHome {
public:
    ScratchHome() {
        char pattern[] = "/tmp/jigsy-frame-bench-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& path() const { return folder_; }

private:
    std::string folder_;
};

// The game on the iPad in a headless window, launched as `jigsy --headless` launches it.
class HeadlessGame {
public:
    // Opens puzzle `number` of `type` (1 character, 2 scene) through the flow when one is given.
    explicit HeadlessGame(int type = 0, int number = 0) {
        platform::RunLoop::markCurrentAsMain();
        platform::Clock::useVirtualTime();
        platform::Random::seed(1);
        const app::Options options = app::parseOptions({"--headless", "--resources",
                                                        JIGSY_RESOURCE_DIR, "--home", home_.path()})
                                         .options;
        const app::AppSettings settings = app::AppSettings::fromOptions(options);
        app::configurePlatform(options, settings);
        // The settings store is loaded once per process: each game reads and writes its own
        // home, as a fresh launch does, not the one of the game before it.
        platform::UserDefaults::resetStandardUserDefaults();
        jigsy::PromoGlobals::setPromotionHost(settings.promoHost);
        jigsy::PromoGlobals::setStoreHost(settings.storeHost);
        platform::UrlOpener::setHeadless(true);
        platform::AudioSystem::startHeadless();
        auto root = delegate_.didFinishLaunchingWithOptions();
        if (type != 0) delegate_.viewController()->openPuzzleAtLaunch(type, number);
        window_ = std::make_shared<platform::Window>();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
    }
    platform::Window& window() { return *window_; }
    bool letTimePass(double seconds) { return time_.letTimePass(seconds); }
    // Plays an automation script against the window, as `--script` does; false if it fails.
    bool runScript(const app::Script& script) {
        return app::ScriptRunner(*window_, time_).run(script) ==
               app::ScriptRunner::Outcome::finished;
    }
    // Lets time pass until the puzzle asked for at launch is on screen; false if it never is.
    bool waitForThePuzzle() {
        for (double waited = 0; waited < 60; waited += kFrame) {
            if (delegate_.viewController()->hasOpenedPuzzleAtLaunch()) return true;
            letTimePass(kFrame);
        }
        return false;
    }
    void drawFrame(platform::Canvas& canvas) {
        canvas.clear(platform::Color::black());
        platform::ViewRenderer::render(*window_, canvas, {}, platform::Clock::now());
    }

private:
    // Keeps the screens' log lines off the console until everything else has gone: the first
    // member, so the last to go.
    struct QuietLog {
        QuietLog() { platform::Log::setEchoToStderr(false); }
        ~QuietLog() { platform::Log::setEchoToStderr(true); }
    } quietLog_;
    ScratchHome home_;
    jigsy::AppDelegate_iPad delegate_;
    std::shared_ptr<platform::Window> window_;
    app::VirtualTimeDriver time_;
};

// The build's script that solves puzzle `number` of `type` on the iPad, parsed.
std::optional<app::Script> solveScript(int type, int number) {
    const std::string path =
        type == kCharacterType
            ? std::string(JIGSY_CHARACTER_SCRIPTS) + "/ipad/puzzle" + std::to_string(number)
            : std::string(JIGSY_SCENE_SCRIPTS) + "/ipad/scene" + std::to_string(number);
    std::ifstream file(path + ".script");
    std::stringstream text;
    text << file.rdbuf();
    app::ScriptResult parsed = app::parseScript(text.str());
    if (!file || !parsed.ok()) return std::nullopt;
    return parsed.script;
}

// The first drag of the character puzzle's solve script: a piece where it lies and its place.
std::optional<app::command::Drag> firstDragOfSolveScript(int puzzle) {
    const std::optional<app::Script> script = solveScript(kCharacterType, puzzle);
    if (!script) return std::nullopt;
    for (const auto& command : script->commands)
        if (const auto* drag = std::get_if<app::command::Drag>(&command.action)) return *drag;
    return std::nullopt;
}

// Whether a view showing a picture whose file name passes `test` is in the tree.
bool showsPictureWhere(const platform::View& view,
                       const std::function<bool(const std::string&)>& test) {
    const auto* picture = dynamic_cast<const platform::ImageView*>(&view);
    if (picture && picture->image() && test(picture->image()->name())) return true;
    for (const auto& subview : view.subviews())
        if (showsPictureWhere(*subview, test)) return true;
    return false;
}

bool showsPicture(const platform::View& view, const std::string& name) {
    return showsPictureWhere(view, [&](const std::string& shown) { return shown == name; });
}

bool showsPictureStartingWith(const platform::View& view, const std::string& prefix) {
    return showsPictureWhere(view,
                             [&](const std::string& shown) { return shown.rfind(prefix, 0) == 0; });
}

// The topmost puzzle piece under a window point, or null.
const platform::View* pieceAt(const platform::View& view, platform::Point point) {
    const platform::View* found = nullptr;
    if (view.className() == "PuzzlePiece" &&
        view.convertRectToView(view.bounds(), nullptr).contains(point))
        found = &view;
    for (const auto& subview : view.subviews())
        if (const platform::View* inside = pieceAt(*subview, point)) found = inside;
    return found;
}

platform::Point windowOrigin(const platform::View& view) {
    return view.convertPointToView({0, 0}, nullptr);
}

// The frames a benchmark draws: the game brought to a screen, then moved on by one frame at a
// time. `ok()` is false, with `error()` saying why, when the screen cannot be reached.
class FrameSource {
public:
    // How many frames a benchmark draws; the screen must stay what it measures throughout.
    static constexpr int kFrameCount = kFrames;
    virtual ~FrameSource() = default;
    virtual void advance() = 0;
    virtual bool ok() const { return error_.empty(); }
    virtual std::string error() const { return error_; }
    HeadlessGame& game() { return *game_; }

protected:
    std::unique_ptr<HeadlessGame> game_;
    std::string error_;
};

// The splash with its intro animation running and the play button showing.
class SplashFrames : public FrameSource {
public:
    SplashFrames() {
        game_ = std::make_unique<HeadlessGame>();
        game_->letTimePass(kPlayButtonShown);
    }
    void advance() override { game_->letTimePass(kFrame); }
};

// A character board with a piece held and moving: the finger goes back and forth over the
// first half of the way from the piece to its place, so the piece is never dropped.
class DragFrames : public FrameSource {
public:
    DragFrames() {
        drag_ = firstDragOfSolveScript(kCharacterPuzzle);
        if (!drag_) {
            error_ = "no solve script for the character puzzle";
            return;
        }
        game_ = std::make_unique<HeadlessGame>(kCharacterType, kCharacterPuzzle);
        if (!game_->waitForThePuzzle()) {
            error_ = "the character puzzle did not open";
            return;
        }
        // Let the board settle before the finger goes down.
        game_->letTimePass(0.5);
        piece_ = pieceAt(game_->window(), drag_->from);
        if (!piece_) {
            error_ = "no piece where the solve script picks one up";
            return;
        }
        pieceAtStart_ = windowOrigin(*piece_);
        game_->window().sendTouch(kTouch, platform::TouchPhase::Began, drag_->from);
        game_->letTimePass(kFrame);
    }
    void advance() override {
        // A triangle wave from none to half of the way and back, over 60 frames.
        const float along =
            0.5f * (1.0f - std::abs(static_cast<float>(++frame_ % 60) / 30.0f - 1.0f));
        const platform::Point at{drag_->from.x + (drag_->to.x - drag_->from.x) * along,
                                 drag_->from.y + (drag_->to.y - drag_->from.y) * along};
        game_->window().sendTouch(kTouch, platform::TouchPhase::Moved, at);
        game_->letTimePass(kFrame);
        const platform::Point pieceNow = windowOrigin(*piece_);
        pieceMoved_ = pieceMoved_ || pieceNow.x != pieceAtStart_.x || pieceNow.y != pieceAtStart_.y;
    }
    // A finger that did not carry the piece would have measured a still board.
    bool ok() const override { return FrameSource::ok() && (frame_ == 0 || pieceMoved_); }
    std::string error() const override {
        return FrameSource::ok() ? "the finger did not move a piece" : error_;
    }

private:
    static constexpr int kTouch = 1;
    std::optional<app::command::Drag> drag_;
    const platform::View* piece_ = nullptr;
    platform::Point pieceAtStart_;
    int frame_ = 0;
    bool pieceMoved_ = false;
};

// The reward after scene `Scene` on the iPad while it runs: the scene is solved with its
// solve script, the reward's shade comes, and the frames begin once the reward's animation has
// started (at most 0.9 s after the shade) and end before the reward does (the shortest
// measured here runs 4 s from the shade): the big back button, which comes at its end, must
// not be there at the last frame.
template <int Scene>
class RewardFrames : public FrameSource {
public:
    static constexpr int kFrameCount = 120;  // two seconds of frames

    RewardFrames() {
        const std::optional<app::Script> solve = solveScript(kSceneType, Scene);
        if (!solve) {
            error_ = "no solve script for the scene";
            return;
        }
        game_ = std::make_unique<HeadlessGame>(kSceneType, Scene);
        if (!game_->waitForThePuzzle()) {
            error_ = "the scene did not open";
            return;
        }
        if (!game_->runScript(*solve)) {
            error_ = "the solve script failed";
            return;
        }
        for (double waited = 0; !showsPicture(game_->window(), kShade); waited += kFrame) {
            if (waited > 30) {
                error_ = "no reward after the scene was solved";
                return;
            }
            game_->letTimePass(kFrame);
        }
        game_->letTimePass(kAnimationStarted);
    }
    void advance() override { game_->letTimePass(kFrame); }
    bool ok() const override { return FrameSource::ok() && !rewardOver(); }
    std::string error() const override {
        return FrameSource::ok() ? "the reward ended before its last frame" : error_;
    }

private:
    bool rewardOver() const {
        return game_ && showsPictureStartingWith(game_->window(), "back_button_big");
    }
    static constexpr const char* kShade = "reward_background_black.png";
    static constexpr double kAnimationStarted = 0.9;
};

// Whole: every frame drawn whole (the frame that changes everywhere, the heaviest case);
// otherwise only what changed, over the frame before, as a window on the software renderer.
enum class Drawn { Whole, ChangedOnly };

template <class Frames, Drawn drawn = Drawn::Whole>
void drawFrames(benchmark::State& state) {
    Frames frames;
    if (!frames.ok()) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    auto surface = platform::OffscreenCanvas::create(1024, 768);
    platform::Canvas& canvas = surface->canvas();
    // As a window draws a frame: recorded as drawing calls, compared with the frame before,
    // then drawn.
    platform::DrawList shown(0, 0), next(0, 0);
    platform::FrameDamage damage;
    platform::PixelArea changed;
    for (auto _ : state) {
        next.restart(canvas.pixelWidth(), canvas.pixelHeight());
        frames.game().drawFrame(next);
        changed.reset(canvas.pixelWidth(), canvas.pixelHeight());
        damage.find(shown, next, changed);
        if (drawn == Drawn::Whole || shown.size() == 0) {
            next.replay(canvas);
        } else {
            platform::FrameDamage::keepWhole(next, changed);
            next.replay(canvas, changed);
        }
        canvas.finishFrame();
        shown.swap(next);
        state.PauseTiming();
        frames.advance();
        state.ResumeTiming();
    }
    if (!frames.ok()) state.SkipWithError(frames.error().c_str());
}

// The same frames drawn as a bare SDL2 loop draws them: the game's frames are recorded
// first (every picture, fill and clip, in order), then each frame is one clear and, per
// picture, its whole texture copied to its place with the renderer's own calls.
template <class Frames>
void drawFramesWithBareSdl(benchmark::State& state) {
    Frames frames;
    if (!frames.ok()) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    BareSdlFrames bare(1024, 768);
    for (int frame = 0; frame < Frames::kFrameCount; ++frame) {
        bare.record([&](platform::Canvas& canvas) { frames.game().drawFrame(canvas); });
        frames.advance();
    }
    if (!frames.ok()) {
        state.SkipWithError(frames.error().c_str());
        return;
    }
    size_t frame = 0;
    for (auto _ : state)
        bare.draw(frame++ % Frames::kFrameCount);
}

// A fixed number of frames: the game is launched once per benchmark, and every run draws the
// same frames.
void DrawSplashFrame(benchmark::State& state) {
    drawFrames<SplashFrames>(state);
}
BENCHMARK(DrawSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void DrawCharacterBoardDuringDrag(benchmark::State& state) {
    drawFrames<DragFrames>(state);
}
BENCHMARK(DrawCharacterBoardDuringDrag)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void DrawCharacterBoardDuringDragChangedOnly(benchmark::State& state) {
    drawFrames<DragFrames, Drawn::ChangedOnly>(state);
}
BENCHMARK(DrawCharacterBoardDuringDragChangedOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kFrames);

void BareSdlSplashFrame(benchmark::State& state) {
    drawFramesWithBareSdl<SplashFrames>(state);
}
BENCHMARK(BareSdlSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

void BareSdlCharacterBoardDuringDrag(benchmark::State& state) {
    drawFramesWithBareSdl<DragFrames>(state);
}
BENCHMARK(BareSdlCharacterBoardDuringDrag)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// The rewards, each the heaviest of its kind on the iPad as measured over every scene: the
// balloons without ropes after scene 6, the bubbles after scene 3, the jumping monster with
// fireworks after scene 2, the clapping monster in its star circle after scene 5 (the other
// clapping monster rewards, after scenes 11 and 14, end too soon for two seconds of frames).
constexpr int kBalloonScene = 6, kBubbleScene = 3, kFireworkScene = 2, kClappingScene = 5;

// Registers "Draw<name>" and "BareSdl<name>" for the reward after scene `Scene`.
template <int Scene>
void registerReward(const std::string& name) {
    constexpr int frames = RewardFrames<Scene>::kFrameCount;
    benchmark::RegisterBenchmark(("Draw" + name).c_str(), drawFrames<RewardFrames<Scene>>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(frames);
    benchmark::RegisterBenchmark(("BareSdl" + name).c_str(),
                                 drawFramesWithBareSdl<RewardFrames<Scene>>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(frames);
}

const bool kRewardsRegistered = [] {
    registerReward<kBalloonScene>("BalloonReward");
    registerReward<kBubbleScene>("BubbleReward");
    registerReward<kFireworkScene>("FireworkReward");
    registerReward<kClappingScene>("ClappingMonsterReward");
    return true;
}();

}  // namespace
