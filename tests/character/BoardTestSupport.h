#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/board/GamePlayViewControllerDelegate.h"
#include "game/board/MenuMusicPlayer.h"
#include "game/character/GamePlayViewController.h"
#include "game/character/GamePlayViewController_IP.h"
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

// The menu at the bottom of the stack: opens a board as the selection screen does (hands
// it its puzzle when its view has loaded) and records when it is asked for its music.
class RecordingMenu : public platform::ViewController,
                      public MenuMusicPlayer,
                      public GamePlayViewControllerDelegate {
public:
    std::string className() const override { return "RecordingMenu"; }

    void puzzleViewDidLoad() override {
        ++viewDidLoadCalls;
        scaleWhenLoaded = board->deviceScaleFactor();
        placeMarginWhenLoaded = board->placeMargin();
        board->initWithPuzzleImage(puzzleToOpen, 0);
    }
    void playMenuMusic() override { menuMusicTimes.push_back(platform::Clock::now()); }

    std::shared_ptr<GamePlayViewController_IP> board;
    int puzzleToOpen = 1;
    int viewDidLoadCalls = 0;
    float scaleWhenLoaded = 0;
    int placeMarginWhenLoaded = 0;
    std::vector<double> menuMusicTimes;
};

struct SoundPlay {
    double t;
    std::string file;
    double volume;
};

// One board on one screen, headless on the virtual clock, driven by touches on the window.
class BoardHarness {
public:
    // `screenScale` 1 on a phone makes it the oldest, slowest kind (no retina screen).
    explicit BoardHarness(platform::DeviceClass device, float screenScale = 0) : device_(device) {
        platform::Clock::useVirtualTime();
        platform::RunLoop::markCurrentAsMain();
        platform::AudioSystem::startHeadless();
        platform::DeviceProfile profile = platform::DeviceProfile::forClass(device);
        if (screenScale > 0) profile.screenScale = screenScale;
        platform::Device::configure(profile);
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
            if (event.type != "sound.play") return;
            const auto* file = event.field("file");
            const auto* volume = event.field("volume");
            sounds.push_back({event.t, file ? std::get<std::string>(*file) : "",
                              volume ? std::get<double>(*volume) : -1});
        });
    }
    ~BoardHarness() { platform::EventLog::removeObserver(observer_); }
    BoardHarness(const BoardHarness&) = delete;
    BoardHarness& operator=(const BoardHarness&) = delete;

    // Pushes the board of `puzzle` and lets the slide end.
    GamePlayViewController_IP& open(int puzzle) {
        if (device_ == platform::DeviceClass::iPad)
            menu->board = std::make_shared<GamePlayViewController>();
        else if (device_ == platform::DeviceClass::iPhone5)
            menu->board =
                std::make_shared<GamePlayViewController_IP>("GamePlayViewController_iphone5");
        else
            menu->board = std::make_shared<GamePlayViewController_IP>("GamePlayViewController_IP");
        menu->board->setDelegate(std::static_pointer_cast<GamePlayViewControllerDelegate>(menu));
        menu->puzzleToOpen = puzzle;
        navigation->pushViewController(menu->board, true);
        runFor(platform::NavigationController::kTransitionDuration + 0.05);
        return *menu->board;
    }

    static void runFor(double seconds) {
        platform::RunLoop::main().runUntil(platform::Clock::now() + seconds);
    }
    static void step() { runFor(1.0 / 60.0); }

    void down(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Began, p); }
    void move(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Moved, p); }
    void up(int id, platform::Point p) { window->sendTouch(id, platform::TouchPhase::Ended, p); }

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

    int soundsNamed(const std::string& file, double after = -1) const {
        int count = 0;
        for (const SoundPlay& sound : sounds)
            if (sound.file == file && sound.t > after) ++count;
        return count;
    }

private:
    // Keeps the board's log lines (its views' farewells among them) off the console until
    // everything of the harness has gone: the first member, so the last to go.
    struct QuietLog {
        QuietLog() { platform::Log::setEchoToStderr(false); }
        ~QuietLog() { platform::Log::setEchoToStderr(true); }
    } quietLog_;

public:
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<RecordingMenu> menu;
    std::shared_ptr<platform::NavigationController> navigation;
    std::vector<SoundPlay> sounds;

private:
    platform::DeviceClass device_;
    int observer_ = 0;
};

inline platform::Point centerOf(const platform::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

}  // namespace jigsy::test
