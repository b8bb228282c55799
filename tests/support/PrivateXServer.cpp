/*
 * Starts an Xvfb process on a display number that looks free and stops it again in the destructor.
 * The constructor walks through the numbers, launches the server with startQuietly and polls until
 * its socket appears or the process ends. Only a server seen ready is stored in pid_ and display_,
 * so a failed start leaves an object whose ok() is false.
 */
#include "support/PrivateXServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/JigsyRun.h"

namespace test_support {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr int kFirstDisplay = 140;
constexpr int kDisplays = 200;

bool displayInUse(int number) {
    std::error_code error;
    // Either trace marks the number as taken. A lookup error reads as absent, and the attempt to
    // start then decides.
    return std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock", error) ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number), error);
}

}  // namespace

bool PrivateXServer::available() {
    return ::access(kXvfb, X_OK) == 0;
}

PrivateXServer::PrivateXServer(int width, int height) {
    if (!available()) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Start where this process's number points, so parallel tests rarely meet; a display
    // taken meanwhile makes the server fail, and the next number is tried.
    const int start = kFirstDisplay + static_cast<int>(::getpid() % kDisplays);
    for (int attempt = 0; attempt < kDisplays; ++attempt) {
        // Wraps within 140 to 339. With process number 1234 the start is 174, and attempt 166
        // gives 140 + (34 + 166) % 200 = 140.
        const int number = kFirstDisplay + (start - kFirstDisplay + attempt) % kDisplays;
        if (displayInUse(number)) continue;
        std::string display = ":";
        display += std::to_string(number);
        pid_t pid = startQuietly({kXvfb, display, "-screen", "0", screen, "-nolisten", "tcp"});
        if (pid < 0) return;
        // Ready once its socket is there; gone early when the display was taken.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string socket = "/tmp/.X11-unix/X";
        socket += std::to_string(number);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // The exit is checked before the socket, so a child that has already ended is not
            // taken as ready because of another server's socket. This wait also reaps it, and pid
            // = -1 skips the kill below.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::error_code error;
            if (std::filesystem::exists(socket, error)) {
                pid_ = pid;
                display_ = display;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still positive only when ten seconds passed without a socket; that server is ended
        // before the next number is tried.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

PrivateXServer::~PrivateXServer() {
    // Without this check, an object that never started would call kill with -1, which signals
    // every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace test_support
