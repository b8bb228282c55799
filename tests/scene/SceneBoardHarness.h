#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/board/MenuMusicPlayer.h"
#include "game/scene/GamePlayLocationViewController.h"
#include "game/scene/GamePlayLocationViewController_IP.h"
#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSystem.h"
#include "platform/store/Folders.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace jigsy::test {

// Counts the reward hand-overs of the board, in place of the reward that plugs in there.
template <class Board>
class RecordingBoard : public Board {
public:
    using Board::Board;
    void startSelectedReward() override { rewardStarts.push_back(platform::Clock::now()); }
    void initSelectedReward() override { ++rewardPreparations; }
    std::vector<double> rewardStarts;
    int rewardPreparations = 0;
};

// The menu at the bottom of the stack: opens a board as the selection screen does and
// records when it is asked for its music.
class RecordingMenu : public platform::ViewController,
                      public MenuMusicPlayer,
                      public GamePlayLocationViewControllerDelegate {
public:
    std::string className() const override { return "RecordingMenu"; }
    void puzzleViewDidLoad() override {
        ++viewDidLoadCalls;
        scaleWhenLoaded = board->deviceScaleFactor();
        placeMarginWhenLoaded = board->placeMargin();
        board->initWithPuzzleImage(sceneToOpen, rowPosition);
    }
    void playMenuMusic() override { menuMusicTimes.push_back(platform::Clock::now()); }

    std::shared_ptr<GamePlayLocationViewController_IP> board;
    int sceneToOpen = 1;
    int rowPosition = 0;
    int viewDidLoadCalls = 0;
    float scaleWhenLoaded = 0;
    int placeMarginWhenLoaded = 0;
    std::vector<double> menuMusicTimes;
};

struct SoundEvent {
    std::string type;  // sound.play, sound.stop
    double t;
    std::string file;
    double volume;
    std::string thread;
    int64_t player;
};

// One scene board on one screen, headless on the virtual clock, driven by touches.
class SceneBoardHarness {
public:
    explicit SceneBoardHarness(platform::DeviceClass device) : device_(device) {
        platform::Clock::useVirtualTime();
        platform::RunLoop::markCurrentAsMain();
        platform::AudioSystem::startHeadless();
        platform::Device::configure(platform::DeviceProfile::forClass(device));
        Globals::setIsIpad(device == platform::DeviceClass::iPad);
        platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
        platform::InterfaceFile::setResourceFolder(JIGSY_RESOURCE_DIR);
        const platform::Size screen = platform::Device::screenSize();
        window =
            std::make_shared<platform::Window>(platform::Rect{0, 0, screen.width, screen.height});
        menu = std::make_shared<RecordingMenu>();
        navigation = std::make_shared<platform::NavigationController>(menu);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        observer_ = platform::EventLog::addObserver([this](const platform::Event& event) {
            if (event.type != "sound.play" && event.type != "sound.stop") return;
            SoundEvent sound{event.type, event.t, "", -1, "", -1};
            if (const auto* f = event.field("file")) sound.file = std::get<std::string>(*f);
            if (const auto* v = event.field("volume")) sound.volume = std::get<double>(*v);
            if (const auto* th = event.field("thread")) sound.thread = std::get<std::string>(*th);
            if (const auto* p = event.field("player")) sound.player = std::get<int64_t>(*p);
            std::lock_guard lock(soundsMutex_);
            sounds.push_back(sound);
        });
    }
    ~SceneBoardHarness() { platform::EventLog::removeObserver(observer_); }
    SceneBoardHarness(const SceneBoardHarness&) = delete;
    SceneBoardHarness& operator=(const SceneBoardHarness&) = delete;

    // Pushes the board of `scene` and lets the slide end.
    GamePlayLocationViewController_IP& open(int scene, int rowPosition = 0) {
        if (device_ == platform::DeviceClass::iPad)
            board = std::make_shared<RecordingBoard<GamePlayLocationViewController>>();
        else
            phoneBoard = std::make_shared<RecordingBoard<GamePlayLocationViewController_IP>>(
                device_ == platform::DeviceClass::iPhone5 ? "GamePlayLocationViewController_iphone5"
                                                          : "GamePlayLocationViewController_IP");
        menu->board = board
                          ? std::static_pointer_cast<GamePlayLocationViewController_IP>(board)
                          : std::static_pointer_cast<GamePlayLocationViewController_IP>(phoneBoard);
        menu->board->setDelegate(
            std::static_pointer_cast<GamePlayLocationViewControllerDelegate>(menu));
        menu->sceneToOpen = scene;
        menu->rowPosition = rowPosition;
        navigation->pushViewController(menu->board, true);
        runFor(platform::NavigationController::kTransitionDuration + 0.05);
        return *menu->board;
    }

    const std::vector<double>& rewardStarts() const {
        return board ? board->rewardStarts : phoneBoard->rewardStarts;
    }
    int rewardPreparations() const {
        return board ? board->rewardPreparations : phoneBoard->rewardPreparations;
    }

    static void runFor(double seconds) {
        platform::RunLoop::main().runUntil(platform::Clock::now() + seconds);
    }
    static void step() { runFor(1.0 / 60.0); }

    void down(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Began, p); }
    void move(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Moved, p); }
    void up(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Ended, p); }
    void tap(platform::Point p) {
        down(1, p);
        step();
        up(1, p);
        step();
    }

    // Touch 1 down at `from`, a few moves to `to`, up at `to`, a frame apart.
    void drag(platform::Point from, platform::Point to, int moves = 4) {
        down(1, from);
        step();
        for (int i = 1; i <= moves; ++i) {
            move(1, {from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves});
            step();
        }
        up(1, to);
        step();
    }

    std::vector<SoundEvent> soundsCopy() const {
        std::lock_guard lock(soundsMutex_);
        return sounds;
    }
    int played(const std::string& file, double after = -1) const {
        int count = 0;
        for (const SoundEvent& s : soundsCopy())
            if (s.type == "sound.play" && s.file == file && s.t >= after) ++count;
        return count;
    }
    void clearSounds() {
        std::lock_guard lock(soundsMutex_);
        sounds.clear();
    }

private:
    // Keeps the board's log lines off the console until everything of the harness has gone.
    struct QuietLog {
        QuietLog() { platform::Log::setEchoToStderr(false); }
        ~QuietLog() { platform::Log::setEchoToStderr(true); }
    } quietLog_;
    mutable std::mutex soundsMutex_;

public:
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RecordingMenu> menu;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<RecordingBoard<GamePlayLocationViewController>> board;
    std::shared_ptr<RecordingBoard<GamePlayLocationViewController_IP>> phoneBoard;
    std::vector<SoundEvent> sounds;

private:
    platform::DeviceClass device_;
    int observer_ = 0;
};

inline platform::Point centerOf(const platform::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

}  // namespace jigsy::test
