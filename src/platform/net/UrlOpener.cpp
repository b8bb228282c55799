#include "platform/net/UrlOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "WebAddress.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"

extern char** environ;

namespace platform {

namespace {

struct OpenerSettings {
    std::atomic<bool> headless{false};
    std::mutex mutex;
    std::string launcher = "xdg-open";
};

OpenerSettings& settings() {
    static OpenerSettings s;
    return s;
}

// Starts `program url` directly (no shell, so nothing in the address is interpreted)
// and reaps it from a detached thread, so the caller never waits and no zombie stays.
int spawnDetached(const std::string& program, const std::string& url) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no signal blocked and default handlers, whatever this
    // process (or its audio library) has set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string programArgument = program;
    std::string urlArgument = url;
    char* argv[] = {programArgument.data(), urlArgument.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return error;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

}  // namespace

void UrlOpener::setHeadless(bool headless) {
    settings().headless.store(headless);
}

bool UrlOpener::isHeadless() {
    return settings().headless.load();
}

void UrlOpener::setLauncher(std::string program) {
    std::lock_guard lock(settings().mutex);
    settings().launcher = std::move(program);
}

std::string UrlOpener::launcher() {
    std::lock_guard lock(settings().mutex);
    return settings().launcher;
}

bool UrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::write("openURL refused (not an http or https address): " + printableAddress(url));
        return false;
    }
    EventLog::emit("url.open", {{"url", url}});
    if (isHeadless()) return true;
    std::string program = launcher();
    int error = spawnDetached(program, url);
    if (error != 0) {
        Log::write("openURL could not start " + program + ": " + std::strerror(error));
        return false;
    }
    return true;
}

bool openURL(const std::string& url) {
    return UrlOpener::open(url);
}

}  // namespace platform
