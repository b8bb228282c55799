#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveFile.h"
#include "MisbehavingServer.h"
#include "support/JigsyRun.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchFolder;

// How long one normal run takes here (it must end well), so that kills spread over all of it.
std::chrono::microseconds timeOfOneRun(const std::vector<std::string>& arguments) {
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 began);
}

// Starts the game a hundred times and kills it at a random moment of a run of `runTime`;
// `before` prepares each start, `check` looks at what each kill left (an attempt number is
// traced). Returns how many of the runs died of the kill rather than ending first.
int killAHundredTimes(const std::vector<std::string>& arguments, std::chrono::microseconds runTime,
                      uint32_t seed, const std::function<void()>& before,
                      const std::function<void()>& check) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(0, runTime.count());
    int diedOfTheKill = 0;
    for (int attempt = 0; attempt < 100 && !::testing::Test::HasFatalFailure(); ++attempt) {
        before();
        pid_t pid = test_support::startJigsy(arguments);
        if (pid <= 0) {
            ADD_FAILURE() << "cannot start the game";
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        diedOfTheKill += WIFSIGNALED(status);
        SCOPED_TRACE("kill " + std::to_string(attempt));
        check();
    }
    return diedOfTheKill;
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

    const auto runTime = timeOfOneRun(arguments);
    ASSERT_TRUE(fs::exists(store));

    const int diedOfTheKill = killAHundredTimes(
        arguments, runTime, 20261218, [] {},
        [&] {
            ASSERT_TRUE(fs::exists(store));
            std::ifstream in(store);
            auto document = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(document.is_object());
            ASSERT_TRUE(document["nrOfTimesAppStarted"].is_number_integer());
        });
    // Most kills must land while the game runs, or this shows nothing.
    EXPECT_GT(diedOfTheKill, 10);

    ASSERT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    EXPECT_EQ(faults::temporaryFiles(home), std::vector<std::string>{});
    EXPECT_EQ(faults::temporaryFiles(home + "/Documents"), std::vector<std::string>{});
}

// The promotion exchange rewrites the catalogue archive once its pictures have arrived.
// However often the game is killed around that write, the archive on disk is the old
// catalogue or the new one, complete, and no temporary file is left once the game has
// started again.
TEST(KillDuringWrites, TheArchiveSurvivesAHundredKillsAndLeavesNoTemporaryFiles) {
    ScratchFolder folder;
    MisbehavingServer server;
    std::ifstream picture(std::string(JIGSY_RESOURCE_DIR) + "/appIconInPopupId13_eng.png",
                          std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(picture)),
                          std::istreambuf_iterator<char>());
    const std::string document =
        nlohmann::json{{"version", 9}, {"popupListTitleURL", server.url("/title.png")}}.dump();
    server.on("/backend", [document](MisbehavingServer::Connection& c) {
        c.sendAll(200, "application/json", document);
    });
    server.on("/title.png",
              [png](MisbehavingServer::Connection& c) { c.sendAll(200, "image/png", png); });

    const std::string home = folder.file("home");
    const std::string documents = home + "/Documents";
    const std::string archive = documents + "/AppInfoDictionary_eng.dat";
    const std::string script = folder.write("script.txt", "wait 0.05\nquit\n");
    std::vector<std::string> arguments{"--headless", "--home",       home,         "--script",
                                       script,       "--language",   "en",         "--locale",
                                       "en",         "--promo-host", "127.0.0.1:9"};
    // The seed, kept to start every attempt from it.
    ASSERT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    ASSERT_EQ(faults::archiveVersion(archive), 8);
    fs::copy_file(archive, folder.file("seed.dat"));
    arguments.back() = server.host();

    const auto runTime = timeOfOneRun(arguments);
    ASSERT_EQ(faults::archiveVersion(archive), 9);

    int oldKept = 0;
    int newWritten = 0;
    const int diedOfTheKill = killAHundredTimes(
        arguments, runTime, 20261219,
        [&] {
            fs::copy_file(folder.file("seed.dat"), archive, fs::copy_options::overwrite_existing);
        },
        [&] {
            const std::optional<int> version = faults::archiveVersion(archive);
            ASSERT_TRUE(version == 8 || version == 9);
            oldKept += version == 8;
            newWritten += version == 9;
        });
    // Kills must land before and after the write, or this shows nothing.
    EXPECT_GT(diedOfTheKill, 10);
    EXPECT_GT(oldKept, 0);
    EXPECT_GT(newWritten, 0);

    // The write takes so little time that kills seldom catch it with its temporary file
    // open: one is left as such a kill leaves it, half written and unlocked.
    std::ofstream(archive + ".tmp-Kx7Qz2", std::ios::binary) << "JKAR\x01\xbf";
    fs::copy_file(folder.file("seed.dat"), archive, fs::copy_options::overwrite_existing);
    ASSERT_EQ(test_support::runJigsy(arguments).exitStatus, 0);
    EXPECT_EQ(faults::archiveVersion(archive), 9);
    EXPECT_EQ(faults::temporaryFiles(documents), std::vector<std::string>{});
}
