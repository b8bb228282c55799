#include "app/Application.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Options.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/SoundSettings.h"
#include "app/StopSignals.h"
#include "app/TimeDriver.h"
#include "app/WindowSession.h"
#include "app/WindowState.h"
#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/RunLoop.h"
#include "platform/media/AudioSystem.h"
#include "platform/net/UrlOpener.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace app {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Headless runs draw the same random numbers every time.
constexpr uint64_t kHeadlessRandomSeed = 1;

// Longest a script waits for the start condition before the run fails.
constexpr double kScriptStartLimit = 60;

std::function<bool()>& scriptStartCondition() {
    static std::function<bool()> condition;
    return condition;
}

CloseGuardFactory& kioskCloseGuard() {
    static CloseGuardFactory makeGuard;
    return makeGuard;
}

// Kiosk mode: closing the window (however asked) goes through the guard.
void guardClosing(const Options& options, platform::Window& window, TimeDriver& time) {
    if (options.kiosk && kioskCloseGuard()) time.setCloseGuard(kioskCloseGuard()(window));
}

ResourceList& requiredResources() {
    static ResourceList files;
    return files;
}

// Why the resource folder cannot serve the game, empty when it can.
std::string resourceFolderFault(const AppSettings& settings) {
    if (!requiredResources()) return {};
    const std::filesystem::path folder = settings.resourceFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "the resource folder " + folder.string() + " does not exist";
    const std::vector<std::string> files = requiredResources()(settings);
    for (const auto& name : files)
        if (std::filesystem::exists(folder / name, error)) return {};
    if (files.empty()) return {};
    return "the resource folder " + folder.string() + " holds none of the game's files (" +
           files.front() + " is missing)";
}

// Lets time pass until the start condition holds; false when it never does.
bool waitForScriptStart(TimeDriver& time) {
    const auto& ready = scriptStartCondition();
    if (!ready) return true;
    for (double waited = 0; !ready(); waited += VirtualTimeDriver::kStep) {
        if (waited > kScriptStartLimit || !time.letTimePass(VirtualTimeDriver::kStep)) return false;
    }
    return true;
}

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "jigsy: %s\n", message.c_str());
    return status;
}

std::optional<std::string> readScriptText(const std::string& path) {
    std::ostringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
        if (std::cin.bad()) return std::nullopt;
        return text.str();
    }
    // A folder opens as a stream on Linux and reads as nothing.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return text.str();
}

// The root controller in the window, shown.
void show(platform::Window& window, const AppSettings& settings,
          const RootControllerFactory& makeRoot) {
    window.setRootViewController(makeRoot(settings));
    window.makeKeyAndVisible();
}

int finish(ScriptRunner::Outcome outcome, const ScriptRunner& runner) {
    if (StopSignals::received() != 0) return StopSignals::exitStatus();
    if (outcome == ScriptRunner::Outcome::failed) return fail(kExitFailure, runner.error());
    return kExitSuccess;
}

int startFailure() {
    if (StopSignals::received() != 0) return StopSignals::exitStatus();
    return fail(kExitFailure, "the game did not get ready");
}

// Headless players "play" on the virtual clock; nothing drives a run without a script.
int runHeadless(const Options& options, const AppSettings& settings,
                const std::optional<Script>& script, const RootControllerFactory& makeRoot) {
    platform::AudioSystem::startHeadless();
    SoundSettings sound(platform::UserDefaults::standardUserDefaults());
    sound.apply(options);
    auto window = std::make_shared<platform::Window>();
    show(*window, settings, makeRoot);
    if (!script) return kExitSuccess;
    VirtualTimeDriver time;
    guardClosing(options, *window, time);
    if (!waitForScriptStart(time)) return startFailure();
    ScriptRunner runner(*window, time);
    return finish(runner.run(*script), runner);
}

// The window opens first: without a display the game says so before sound and screens
// start. The audio device then opens in the background while the first screen is built and
// drawn. The window opens as the last run left it, unless the command line says otherwise,
// and its state is kept for the next run when it closes (not after a kiosk run, whose
// fullscreen nobody chose).
int runInWindow(const Options& options, const AppSettings& settings,
                const std::optional<Script>& script, const RootControllerFactory& makeRoot) {
    const WindowStateFile stateFile = WindowStateFile::standard();
    WindowSession::Settings windowSettings;
    windowSettings.lastRun = stateFile.read();
    windowSettings.fullscreen =
        options.fullscreen || options.kiosk ||
        (!options.windowed && windowSettings.lastRun && windowSettings.lastRun->fullscreen);
    windowSettings.softwareRenderer = options.softwareRenderer;
    auto window = std::make_shared<platform::Window>();
    std::string error;
    auto session = WindowSession::open(*window, windowSettings, error);
    if (!session) return fail(kExitFailure, error);
    platform::AudioSystem::startRealInBackground();
    SoundSettings sound(platform::UserDefaults::standardUserDefaults());
    sound.apply(options);
    show(*window, settings, makeRoot);
    session->setKiosk(options.kiosk);
    session->setMuteToggle([&sound] { sound.toggleMute(); });
    guardClosing(options, *window, *session);

    int status = kExitSuccess;
    if (!script) {
        session->runUntilClosed();
        if (StopSignals::received() != 0) status = StopSignals::exitStatus();
    } else if (!waitForScriptStart(*session)) {
        status = startFailure();
    } else {
        ScriptRunner runner(*window, *session);
        status = finish(runner.run(*script), runner);
    }
    if (!options.kiosk) stateFile.write(session->windowState());
    return status;
}

int run(const Options& options, const std::optional<Script>& script,
        const RootControllerFactory& makeRoot) {
    if (options.eventsPath && !platform::EventLog::openFile(*options.eventsPath))
        return fail(kExitFailure, "cannot write the event log " + *options.eventsPath);
    platform::RunLoop::markCurrentAsMain();
    StopSignals::install();
    if (options.headless) {
        platform::Clock::useVirtualTime();
        platform::Random::seed(kHeadlessRandomSeed);
    }
    AppSettings settings = AppSettings::fromOptions(options);
    configurePlatform(options, settings);
    if (std::string fault = resourceFolderFault(settings); !fault.empty())
        return fail(kExitFailure, fault);
    // Headless, a store page is only recorded as an event; with a window the browser opens it.
    platform::UrlOpener::setHeadless(options.headless);
    if (options.headless) return runHeadless(options, settings, script, makeRoot);
    return runInWindow(options, settings, script, makeRoot);
}

}  // namespace

void setKioskCloseGuard(CloseGuardFactory makeGuard) {
    kioskCloseGuard() = std::move(makeGuard);
}

void setRequiredResources(ResourceList files) {
    requiredResources() = std::move(files);
}

void setScriptStartCondition(std::function<bool()> ready) {
    scriptStartCondition() = std::move(ready);
}

int runApplication(int argc, const char* const* argv, const RootControllerFactory& makeRoot) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(arguments);
    if (!parsed.ok()) return fail(kExitUsage, parsed.error + " (see jigsy --help)");
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usageText("jigsy").c_str(), stdout);
        return kExitSuccess;
    }
    if (options.version) {
        std::printf("jigsy %s\n", JIGSY_VERSION);
        return kExitSuccess;
    }

    std::optional<Script> script;
    if (options.scriptPath) {
        auto text = readScriptText(*options.scriptPath);
        if (!text) return fail(kExitUsage, "cannot read the script " + *options.scriptPath);
        ScriptResult result = parseScript(*text);
        if (!result.ok()) return fail(kExitUsage, *options.scriptPath + ": " + result.error);
        script = std::move(result.script);
    }

    int status = run(options, script, makeRoot);
    platform::EventLog::close();
    return status;
}

}  // namespace app
