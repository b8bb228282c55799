#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/board/MenuMusicPlayer.h"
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

// One harness for both boards: a board of either kind on one screen, headless on the virtual
// clock, opened by a menu the way the selection screen opens it and driven by touches on the
// window. A `Kind` names the board's controller, its opener protocol and how to make it:
//   using Board = ...;            the phone controller, base of the iPad one
//   using Delegate = ...;         the protocol that hears puzzleViewDidLoad
//   static std::shared_ptr<Board> make(platform::DeviceClass device);

namespace jigsy::test {

// The menu at the bottom of the stack: opens a board as the selection screen does (hands it
// its puzzle when its view has loaded) and records when it is asked for its music.
template <class Kind>
class RecordingMenuOf : public platform::ViewController,
                        public MenuMusicPlayer,
                        public Kind::Delegate {
public:
    std::string className() const override { return "RecordingMenu"; }
    void puzzleViewDidLoad() override {
        ++viewDidLoadCalls;
        scaleWhenLoaded = board->deviceScaleFactor();
        placeMarginWhenLoaded = board->placeMargin();
        board->initWithPuzzleImage(puzzleToOpen, rowPosition);
    }
    void playMenuMusic() override { menuMusicTimes.push_back(platform::Clock::now()); }

    std::shared_ptr<typename Kind::Board> board;
    int puzzleToOpen = 1;
    int rowPosition = 0;
    int viewDidLoadCalls = 0;
    float scaleWhenLoaded = 0;
    int placeMarginWhenLoaded = 0;
    std::vector<double> menuMusicTimes;
};

// A sound started or stopped, from the event log (on whichever thread it happened).
struct SoundEvent {
    std::string type;  // sound.play, sound.stop
    double t = 0;
    std::string file;
    double volume = -1;
    std::string thread;
    int64_t player = -1;
};

template <class Kind>
class Harness {
public:
    using Board = typename Kind::Board;
    using Menu = RecordingMenuOf<Kind>;

    // `screenScale` 1 on a phone makes it the oldest, slowest kind (no retina screen).
    explicit Harness(platform::DeviceClass device, float screenScale = 0) : device_(device) {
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
        menu = std::make_shared<Menu>();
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
            if (sound.type == "sound.play") sounds.push_back(sound);
            events_.push_back(std::move(sound));
        });
    }
    ~Harness() { platform::EventLog::removeObserver(observer_); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    platform::DeviceClass device() const { return device_; }

    // Pushes the board of `puzzle` (its icon at `rowPosition` of the row) and lets the
    // slide end.
    Board& open(int puzzle, int rowPosition = 0) {
        menu->board = Kind::make(device_);
        menu->board->setDelegate(std::static_pointer_cast<typename Kind::Delegate>(menu));
        menu->puzzleToOpen = puzzle;
        menu->rowPosition = rowPosition;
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

    // Every sound started and stopped so far.
    std::vector<SoundEvent> soundsCopy() const {
        std::lock_guard lock(soundsMutex_);
        return events_;
    }
    // Sounds of `file` started later than `after`.
    int soundsNamed(const std::string& file, double after = -1) const {
        return count(file, [after](double t) { return t > after; });
    }
    // Sounds of `file` started at `after` or later.
    int played(const std::string& file, double after = -1) const {
        return count(file, [after](double t) { return t >= after; });
    }
    void clearSounds() {
        std::lock_guard lock(soundsMutex_);
        sounds.clear();
        events_.clear();
    }

private:
    template <class When>
    int count(const std::string& file, When when) const {
        int n = 0;
        for (const SoundEvent& s : soundsCopy())
            if (s.type == "sound.play" && s.file == file && when(s.t)) ++n;
        return n;
    }

    // Keeps the board's log lines (its views' farewells among them) off the console until
    // everything of the harness has gone: the first member, so the last to go.
    struct QuietLog {
        QuietLog() { platform::Log::setEchoToStderr(false); }
        ~QuietLog() { platform::Log::setEchoToStderr(true); }
    } quietLog_;
    mutable std::mutex soundsMutex_;
    std::vector<SoundEvent> events_;

public:
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<platform::NavigationController> navigation;
    // The sounds started so far, in order (read them on the main thread of a board without
    // an audio thread; soundsCopy() otherwise).
    std::vector<SoundEvent> sounds;

private:
    platform::DeviceClass device_;
    int observer_ = 0;
};

inline platform::Point centerOf(const platform::Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

inline const char* deviceName(platform::DeviceClass device) {
    return device == platform::DeviceClass::iPad      ? "ipad"
           : device == platform::DeviceClass::iPhone5 ? "iphone5"
                                                      : "iphone";
}

}  // namespace jigsy::test
