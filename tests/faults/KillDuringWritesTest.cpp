#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/JigsyRun.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

std::vector<std::string> temporaryFiles(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

}  // namespace

// Every start counts itself in the settings store. However often the game is killed while
// starting, the store on disk is the old one or the new one, complete, and the temporary
// files of the interrupted writes are gone once the game has started again.
TEST(KillDuringWrites, SettingsSurviveAHundredKillsAndLeaveNoTemporaryFiles) {
    ScratchFolder folder;
    const std::string home = folder.file("home");
    const std::string script = folder.write("script.txt", "wait 0.05\nquit\n");
    const std::vector<std::string> arguments{"--headless", "--home", home, "--script", script};
    const fs::path store = fs::path(home) / "defaults.json";

    // How long one start takes here, so the kills spread over all of it.
    auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    const auto runTime = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(fs::exists(store));

    std::mt19937 random(20261218);
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count());
    int diedOfTheKill = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        pid_t pid = test_support::startJigsy(arguments);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        diedOfTheKill += WIFSIGNALED(status);

        SCOPED_TRACE("kill " + std::to_string(attempt));
        ASSERT_TRUE(fs::exists(store));
        std::ifstream in(store);
        auto document = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(document.is_object());
        ASSERT_TRUE(document["nrOfTimesAppStarted"].is_number_integer());
    }
    // Most kills must land while the game runs, or this shows nothing.
    EXPECT_GT(diedOfTheKill, 10);

    ASSERT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    EXPECT_EQ(temporaryFiles(home), std::vector<std::string>{});
    EXPECT_EQ(temporaryFiles(fs::path(home) / "Documents"), std::vector<std::string>{});
}
