#include "app/WindowSession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "app/SessionKeys.h"
#include "app/StopSignals.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/ImageLoading.h"
#include "platform/render/ScreenWindow.h"
#include "platform/store/Folders.h"
#include "platform/ui/Device.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// Longest sleep between looks at a stop signal, which wakes no SDL wait.
constexpr double kLongestEventWait = 0.1;

// The game's icon: in the resource folder of a build, in the icon theme beside an installed
// resource folder (share/jigsy and share/icons); none when neither holds it. 128 pixels:
// a larger icon does not fit in one request to an X server.
platform::ImagePtr windowIcon() {
    const std::string folder = platform::Folders::resourceFolder();
    for (const std::string& path :
         {folder + "/jigsy_icon_128.png",
          folder + "/../icons/hicolor/128x128/apps/org.jigsy.Jigsy.png"}) {
        if (auto icon = platform::imageWithContentsOfFile(path)) return icon;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<WindowSession> WindowSession::open(platform::Window& screen,
                                                   const Settings& sessionSettings,
                                                   std::string& error) {
    // Fingers are touches of their own, not a second mouse; a click that focuses the window
    // also counts as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Jigsy");

    platform::ScreenWindow::Settings settings;
    settings.screenPoints = platform::Device::screenSize();
    settings.initialScale = platform::Device::screenScale();
    settings.fullscreen = sessionSettings.fullscreen;
    settings.softwareRenderer = sessionSettings.softwareRenderer;
    if (const auto& last = sessionSettings.lastRun)
        settings.windowSize =
            platform::Size{static_cast<float>(last->width), static_cast<float>(last->height)};
    settings.icon = windowIcon();
    auto window = platform::ScreenWindow::open(settings, error);
    if (!window) return nullptr;
    return std::unique_ptr<WindowSession>(new WindowSession(screen, std::move(window)));
}

WindowSession::WindowSession(platform::Window& screen,
                             std::unique_ptr<platform::ScreenWindow> window)
    : screen_(screen),
      window_(std::move(window)),
      fingers_(screen),
      wakePending_(std::make_shared<std::atomic<bool>>(false)) {
    wakeEventType_ = SDL_RegisterEvents(1);
    // Work posted from other threads must end the wait for input; one pending wake-up
    // event is enough, and the main thread needs none (it recomputes its time-out itself).
    auto mainThread = std::this_thread::get_id();
    uint32_t type = wakeEventType_;
    auto pending = wakePending_;
    platform::RunLoop::main().setWakeupHandler([mainThread, type, pending] {
        if (std::this_thread::get_id() == mainThread || type == static_cast<uint32_t>(-1)) return;
        if (pending->exchange(true)) return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
}

WindowSession::~WindowSession() {
    platform::RunLoop::main().setWakeupHandler(nullptr);
}

void WindowSession::runUntilClosed() {
    runUntil(kNever);
}

bool WindowSession::letTimePass(double seconds) {
    // Script waits add up from the end of the previous wait, so time spent drawing and
    // handling events between them does not stretch the script.
    const double now = platform::Clock::now();
    if (scriptTime_ < now - kScriptSlack) scriptTime_ = now;
    scriptTime_ += std::max(0.0, seconds);
    return runUntil(scriptTime_);
}

bool WindowSession::runUntil(double deadline) {
    platform::RunLoop& loop = platform::RunLoop::main();
    for (;;) {
        handlePendingEvents();
        if (isClosed() || StopSignals::received() != 0) return false;
        loop.runDue();
        // A script that is behind its times catches up first; frames drawn meanwhile would
        // only stretch it.
        if (platform::Clock::now() < deadline) redrawIfDue(platform::Clock::now());
        // Read after drawing: the wait starts when the frame is out, not before it was drawn.
        const double now = platform::Clock::now();
        if (now >= deadline) return !isClosed();
        double wake = std::min({deadline, loop.nextDueTime(), nextFrameTime()});
        waitForEvents(std::min(wake - now, kLongestEventWait));
    }
}

uint64_t WindowSession::framesPresented() const {
    return window_->framesPresented();
}

WindowState WindowSession::windowState() const {
    const platform::Size size = window_->windowedSize();
    return {static_cast<int>(size.width), static_cast<int>(size.height), window_->isFullscreen()};
}

void WindowSession::waitForEvents(double seconds) {
    SDL_Event event;
    bool got;
    if (std::isinf(seconds)) {
        got = SDL_WaitEvent(&event) == 1;
    } else {
        int milliseconds = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000));
        got = SDL_WaitEventTimeout(&event, milliseconds) == 1;
    }
    if (!got) return;
    handle(event);
    handlePendingEvents();
}

void WindowSession::handlePendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    fingers_.flush();
}

void WindowSession::handle(const SDL_Event& event) {
    if (event.type == wakeEventType_) {
        wakePending_->store(false);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            requestClose();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) requestClose();
            // Resized, exposed, restored, ...: drawn again, whole.
            dirty_ = true;
            window_->invalidate();
            break;
        case SDL_KEYDOWN:
            handleKey(event);
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            handleFinger(event);
            break;
        default:
            break;
    }
}

void WindowSession::handleMouse(const SDL_Event& event) {
    // The mouse is one finger of its own, delivered at once, after the fingers before it.
    fingers_.flush();
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        auto id = touchIds_.find(TouchIds::kMouse);
        if (!id) return;
        auto point = window_->pointAtWindowPosition(static_cast<float>(event.motion.x),
                                                    static_cast<float>(event.motion.y));
        screen_.sendTouch(*id, platform::TouchPhase::Moved, point);
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
    auto point = window_->pointAtWindowPosition(static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        screen_.sendTouch(touchIds_.press(TouchIds::kMouse), platform::TouchPhase::Began, point);
    } else if (auto id = touchIds_.release(TouchIds::kMouse)) {
        screen_.sendTouch(*id, platform::TouchPhase::Ended, point);
    }
}

void WindowSession::handleFinger(const SDL_Event& event) {
    const TouchIds::Source source{event.tfinger.touchId, event.tfinger.fingerId};
    auto point = window_->pointAtWindowFraction(event.tfinger.x, event.tfinger.y);
    if (event.type == SDL_FINGERDOWN) {
        fingers_.began(touchIds_.press(source), point);
    } else if (event.type == SDL_FINGERMOTION) {
        if (auto id = touchIds_.find(source)) fingers_.moved(*id, point);
    } else if (auto id = touchIds_.release(source)) {
        fingers_.ended(*id, point);
    }
}

void WindowSession::handleKey(const SDL_Event& event) {
    switch (keyCommandFor(event.key, window_->isFullscreen(), kiosk_)) {
        case KeyCommand::toggleFullscreen:
            window_->setFullscreen(!window_->isFullscreen());
            break;
        case KeyCommand::leaveFullscreen:
            window_->setFullscreen(false);
            break;
        case KeyCommand::close:
            requestClose();
            break;
        case KeyCommand::toggleMute:
            if (muteToggle_) muteToggle_();
            break;
        case KeyCommand::none:
            break;
    }
}

void WindowSession::handleWheel(const SDL_Event& event) {
    const platform::Point lines = wheelLines(event.wheel);
    if (lines == platform::Point{}) return;
    auto point = window_->pointAtWindowPosition(static_cast<float>(event.wheel.mouseX),
                                                static_cast<float>(event.wheel.mouseY));
    screen_.scrollWheel(point, lines);
}

double WindowSession::nextFrameTime() const {
    if (dirty_ || platform::DisplayChanges::changeCount() != drawnChangeCount_)
        return lastFrameTime_ + kFrameInterval;
    const double change = platform::DisplayChanges::nextChangeAfter(lastFrameTime_);
    return std::max(change, lastFrameTime_ + kFrameInterval);
}

void WindowSession::redrawIfDue(double now) {
    // A resized or exposed window is painted at once; other frames follow one refresh
    // after the previous one, when something visible changed or an animation moved.
    if (!dirty_ && now < nextFrameTime()) return;
    drawnChangeCount_ = platform::DisplayChanges::changeCount();
    dirty_ = false;
    lastFrameTime_ = now;
    window_->present(screen_, now);
}

}  // namespace app
