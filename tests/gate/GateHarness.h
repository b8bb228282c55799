#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/gate/ChildLockDelegate.h"
#include "game/gate/ChildLockViewController.h"
#include "game/shell/Globals.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSystem.h"
#include "platform/net/UrlOpener.h"
#include "platform/store/Folders.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Window.h"

namespace jigsy::test {

// What a gate told its caller, with the clock time.
struct GateReport {
    std::string what;
    double t;
};

// A caller of the gate that keeps it as the screens do: one at a time, let go on
// didRemoveChildLock.
class RecordingGateCaller : public ChildLockDelegate {
public:
    void kidLockCorrectAnswer() override { reports.push_back({"correct", platform::Clock::now()}); }
    void kidLockWrongAnswerOrCancel() override {
        reports.push_back({"wrong", platform::Clock::now()});
    }
    void didRemoveChildLock() override {
        reports.push_back({"removed", platform::Clock::now()});
        gate.reset();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& report : reports)
            out.push_back(report.what);
        return out;
    }

    std::shared_ptr<ChildLockViewController> gate;
    std::vector<GateReport> reports;
};

// One screen headless on the virtual clock, with the build's resources, a settings store
// of its own and a plain root screen to put things on; driven by taps on the window.
class ScreenHarness {
public:
    explicit ScreenHarness(platform::DeviceClass device, std::string preferredLanguage = "en",
                           std::string localeLanguage = "en")
        : home_(freshHomeFolder()) {
        platform::Clock::useVirtualTime();
        platform::RunLoop::markCurrentAsMain();
        platform::AudioSystem::startHeadless();
        platform::DeviceProfile profile = platform::DeviceProfile::forClass(device);
        profile.preferredLanguages = {std::move(preferredLanguage)};
        profile.localeLanguage = std::move(localeLanguage);
        platform::Device::configure(profile);
        Globals::setIsIpad(device == platform::DeviceClass::iPad);
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        platform::Folders::setResourceFolder(JIGSY_RESOURCE_DIR);
        platform::Folders::setHomeFolder(home_.string());
        platform::UserDefaults::resetStandardUserDefaults();
        platform::InterfaceFile::setResourceFolder(JIGSY_RESOURCE_DIR);
        const platform::Size screen = platform::Device::screenSize();
        window =
            std::make_shared<platform::Window>(platform::Rect{0, 0, screen.width, screen.height});
        screenController = std::make_shared<platform::ViewController>();
        window->setRootViewController(screenController);
        window->makeKeyAndVisible();
        // Store pages are only recorded.
        platform::UrlOpener::setHeadless(true);
        observer_ = platform::EventLog::addObserver([this](const platform::Event& event) {
            if (event.type != "url.open") return;
            if (const auto* url = event.field("url"))
                openedUrls.push_back(std::get<std::string>(*url));
        });
    }
    ~ScreenHarness() {
        platform::EventLog::removeObserver(observer_);
        window.reset();
        screenController.reset();
        platform::UserDefaults::resetStandardUserDefaults();
        platform::Folders::setHomeFolder("");
        std::filesystem::remove_all(home_);
    }
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    const std::shared_ptr<platform::View>& screen() { return screenController->view(); }

    static void runFor(double seconds) {
        platform::RunLoop::main().runUntil(platform::Clock::now() + seconds);
    }

    // A finger down and up a frame later, in window points.
    void tap(platform::Point p) {
        window->sendTouch(1, platform::TouchPhase::Began, p);
        runFor(1.0 / 60.0);
        window->sendTouch(1, platform::TouchPhase::Ended, p);
    }
    void tapView(const platform::View& view) {
        const platform::Rect box = view.bounds();
        tap(view.convertPointToView(box.center(), nullptr));
    }

    // Opens a gate of the device's interface file over the screen for `caller`.
    void openGate(RecordingGateCaller& caller) {
        caller.gate = std::make_shared<ChildLockViewController>(
            ChildLockViewController::nibNameForCurrentDevice());
        caller.gate->setDelegate(&caller);
        screen()->addSubview(caller.gate->view());
    }

    // The gate's key with `tag` (0 to 9 digits, 10 clear, 11 cancel).
    static platform::Button* key(ChildLockViewController& gate, int tag) {
        for (const auto& view : gate.view()->subviews()) {
            auto* button = dynamic_cast<platform::Button*>(view.get());
            if (button && button->tag() == tag) return button;
        }
        return nullptr;
    }

    // Taps the keys of the digits of `text`.
    void type(ChildLockViewController& gate, const std::string& text) {
        for (char digit : text) {
            platform::Button* button = key(gate, digit - '0');
            ASSERT_NE(button, nullptr) << digit;
            tapView(*button);
        }
    }

private:
    // A settings home of this harness's own.
    static std::filesystem::path freshHomeFolder() {
        static int count = 0;
        return std::filesystem::temp_directory_path() /
               ("jigsy-gate-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    }

    // Keeps the screens' log lines off the console while the harness lives.
    struct QuietLog {
        QuietLog() { platform::Log::setEchoToStderr(false); }
        ~QuietLog() { platform::Log::setEchoToStderr(true); }
    } quietLog_;
    std::filesystem::path home_;
    int observer_ = 0;

public:
    // The store pages opened, in order.
    std::vector<std::string> openedUrls;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screenController;
};

}  // namespace jigsy::test
