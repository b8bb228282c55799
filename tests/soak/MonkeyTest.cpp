#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Monkey.h"
#include "support/JigsyRun.h"

using nlohmann::json;
using namespace test_support;

namespace {

// Virtual minutes of monkey business; scripts/soak asks for hours.
double soakMinutes() {
    const char* text = std::getenv("JIGSY_SOAK_MINUTES");
    const double minutes = text ? std::atof(text) : 5.0;
    return minutes > 0 ? minutes : 5.0;
}

// A start of the game: from the splash screen, or straight into one puzzle.
struct Start {
    std::string name;
    std::vector<std::string> options;
    // Seconds until the first screen has settled.
    double settle;
};

json dumpAfter(const Start& start, const std::string& steps) {
    ScratchFolder folder;
    std::vector<std::string> options = start.options;
    HeadlessRun run =
        runHeadless(folder, steps + "dump " + folder.file("dump.json") + "\nquit\n", options);
    if (run.process.exitStatus != 0) {
        ADD_FAILURE() << start.name << ": " << steps << run.process.err;
        return json::object();
    }
    return readJsonFile(folder.file("dump.json"));
}

std::string tapLine(soak::Spot spot) {
    return "tap " + std::to_string(static_cast<int>(spot.x)) + " " +
           std::to_string(static_cast<int>(spot.y)) + "\n";
}

// What the screens of a start offer to touch: the first screen, and each screen that one or
// two taps from it lead to (at most four runs of the game at once).
soak::TouchMap exploreFrom(const Start& start) {
    soak::TouchMap map;
    const std::string settle = "wait " + std::to_string(start.settle) + "\n";
    map.addDump(dumpAfter(start, settle));
    auto runAll = [&](const std::vector<std::string>& prefixes) {
        std::vector<json> dumps;
        for (size_t first = 0; first < prefixes.size(); first += 4) {
            std::vector<std::future<json>> batch;
            for (size_t i = first; i < std::min(prefixes.size(), first + 4); ++i)
                batch.push_back(std::async(std::launch::async, [&, i] {
                    return dumpAfter(start, prefixes[i] + "wait 2.5\n");
                }));
            for (auto& result : batch)
                dumps.push_back(result.get());
        }
        return dumps;
    };
    std::vector<soak::Spot> firstTaps = map.buttons;
    firstTaps.insert(firstTaps.end(), map.backButtons.begin(), map.backButtons.end());
    std::vector<std::string> once;
    for (const soak::Spot& spot : firstTaps)
        once.push_back(settle + tapLine(spot));
    const std::vector<json> afterOneTap = runAll(once);
    std::vector<std::string> twice;
    for (size_t i = 0; i < once.size(); ++i) {
        soak::TouchMap next;
        const json& dump = afterOneTap[i];
        next.addDump(dump);
        map.addDump(dump);
        // The screen the tap led to: a few of its new buttons, one tap further.
        int taken = 0;
        for (const soak::Spot& spot : next.buttons) {
            bool known = std::any_of(firstTaps.begin(), firstTaps.end(), [&](soak::Spot s) {
                return std::abs(s.x - spot.x) < 1 && std::abs(s.y - spot.y) < 1;
            });
            if (!known && taken++ < 3) twice.push_back(once[i] + "wait 2.5\n" + tapLine(spot));
        }
    }
    for (const json& dump : runAll(twice))
        map.addDump(dump);
    return map;
}

struct MonkeyRun {
    int exitStatus = -1;
    std::vector<json> events;
    std::vector<long> residentKiB;  // sampled while it ran
    std::string err;
};

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Runs the game on the script, sampling its resident memory twice a second.
MonkeyRun runMonkey(const ScratchFolder& folder, const Start& start, const std::string& script) {
    std::vector<std::string> command{"--headless",
                                     "--home",
                                     folder.file("home"),
                                     "--script",
                                     folder.write("monkey.txt", script),
                                     "--events",
                                     folder.file("events.jsonl")};
    command.insert(command.end(), start.options.begin(), start.options.end());
    const std::string errPath = folder.file("stderr.txt");
    MonkeyRun run;
    const pid_t pid = startJigsy(command, errPath);
    if (pid <= 0) return run;
    // Virtual time runs hundreds of times faster than real time; this is far more.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::hours(6);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        run.residentKiB.push_back(residentKiB(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    run.events = readJsonLines(folder.file("events.jsonl"));
    return run;
}

std::set<std::string> controllersShown(const std::vector<json>& events) {
    std::set<std::string> shown;
    for (const json& e : eventsOfType(events, "nav"))
        shown.insert(e["controller"].get<std::string>());
    return shown;
}

// Once warmed up, memory must not keep growing: the last third of the samples stays within
// a tenth (and a few MiB) of the middle third's peak.
void expectFlatMemory(const std::string& name, const std::vector<long>& samples) {
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer keeps a growing history of every access: its own memory, not the
    // game's. The other builds check.
    return;
#endif
    if (samples.size() < 30) return;  // too short a run to tell
    const size_t third = samples.size() / 3;
    const long middle = *std::max_element(samples.begin() + third, samples.begin() + 2 * third);
    const long last = *std::max_element(samples.begin() + 2 * third, samples.end());
    EXPECT_LE(last, middle + middle / 10 + 8 * 1024)
        << name << ": resident memory grew from " << middle << " KiB to " << last << " KiB";
}

}  // namespace

// A child let loose on the game: from the splash screen (menus, the more-apps popup, the
// gate, the rate-us button), and straight into a character and a scene puzzle. Random taps,
// drags and touches of two to five fingers, back buttons during slides and flights, for
// JIGSY_SOAK_MINUTES of virtual time (5 unless told). The game must neither crash nor hang
// nor grow, and the monkey must have reached both kinds of puzzle.
TEST(Monkey, RandomTouchesOnEveryScreenNeverBreakTheGame) {
    const double seconds = soakMinutes() * 60;
    const std::vector<std::string> ipad{"--device", "ipad", "--language", "en", "--locale", "en"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), ipad.begin(), ipad.end());
        return more;
    };
    struct Leg {
        Start start;
        double share;
        const char* mustShow;
    };
    const std::vector<Leg> legs{
        {{"splash", ipad, 6}, 0.4, "SelectionViewController"},
        {{"character puzzle", with({"--open-puzzle", "1:4"}), 2}, 0.3, "GamePlayViewController"},
        {{"scene puzzle", with({"--open-puzzle", "2:7"}), 2},
         0.3,
         "GamePlayLocationViewController"},
    };
    std::vector<std::future<void>> running;
    std::vector<std::unique_ptr<ScratchFolder>> folders;
    for (size_t i = 0; i < legs.size(); ++i) {
        folders.push_back(std::make_unique<ScratchFolder>());
        std::filesystem::create_directories(folders.back()->file("home"));
        // Enough starts and days of use for the rate-us button to show on the splash screen.
        folders.back()->write("home/defaults.json",
                              R"({"nrOfTimesAppStarted": 40, "dateOfFirstUse": 1000000000.0})");
        running.push_back(std::async(std::launch::async, [&, i] {
            const Leg& leg = legs[i];
            const soak::TouchMap map = exploreFrom(leg.start);
            EXPECT_FALSE(map.empty()) << leg.start.name;
            const std::string script =
                soak::monkeyScript(map, 20261219 + static_cast<uint32_t>(i), seconds * leg.share);
            MonkeyRun run = runMonkey(*folders[i], leg.start, script);
            EXPECT_EQ(run.exitStatus, 0) << leg.start.name << "\n" << run.err;
            std::string shown;
            for (const std::string& controller : controllersShown(run.events))
                shown += " " + controller;
            std::ostringstream summary;
            summary << leg.start.name << ": " << map.buttons.size() << " buttons, "
                    << map.backButtons.size() << " back buttons, " << map.pieces.size()
                    << " pieces; " << std::count(script.begin(), script.end(), '\n')
                    << " script lines; " << eventsOfType(run.events, "sound.play").size()
                    << " sounds; screens" << shown;
            if (!run.residentKiB.empty())
                summary << "; resident " << run.residentKiB.front() / 1024 << " MiB at the start, "
                        << *std::max_element(run.residentKiB.begin(), run.residentKiB.end()) / 1024
                        << " MiB at most, " << run.residentKiB.back() / 1024 << " MiB at the end";
            summary << "\n";
            std::cout << summary.str();
            EXPECT_TRUE(controllersShown(run.events).count(leg.mustShow)) << leg.start.name;
            expectFlatMemory(leg.start.name, run.residentKiB);
        }));
    }
    for (auto& leg : running)
        leg.get();
}

namespace {

int cycleRuns() {
    const char* text = std::getenv("JIGSY_SOAK_CYCLE_RUNS");
    const int runs = text ? std::atoi(text) : 1;
    return runs > 0 ? runs : 1;
}

soak::Spot firstOf(const std::vector<soak::Spot>& spots, const char* what) {
    if (spots.empty()) ADD_FAILURE() << "no " << what << " found";
    return spots.empty() ? soak::Spot{} : spots.front();
}

}  // namespace

// A scene board entered and left 150 times in a row, its audio thread started and ended
// each time, in JIGSY_SOAK_CYCLE_RUNS runs of the game (1 unless told; scripts/soak asks for
// 100), four at a time: every run ends normally, having shown the board every time.
TEST(SceneBoardCycles, EnteringAndLeavingAHundredAndFiftyTimesEndsNormally) {
    constexpr int kCycles = 150;
    const Start board{"scene puzzle", {"--device", "ipad", "--open-puzzle", "2:3"}, 1.5};
    soak::TouchMap onBoard;
    onBoard.addDump(dumpAfter(board, "wait 1.5\n"), true);
    const soak::Spot back = firstOf(onBoard.backButtons, "back button on the scene board");
    soak::TouchMap onSelection;
    onSelection.addDump(dumpAfter(board, "wait 1.5\n" + tapLine(back) + "wait 1.5\n"), true);
    // The first icon of the row.
    const soak::Spot icon = firstOf(onSelection.buttons, "icon on the selection screen");

    std::string script = "wait 1.5\n";
    for (int cycle = 0; cycle < kCycles; ++cycle)
        script += tapLine(back) + "wait 1.2\n" + tapLine(icon) + "wait 1.2\n";
    script += "quit\n";

    const int runs = cycleRuns();
    std::vector<std::string> failures;
    std::mutex failuresLock;
    for (int first = 0; first < runs; first += 4) {
        std::vector<std::future<void>> batch;
        for (int run = first; run < std::min(runs, first + 4); ++run)
            batch.push_back(std::async(std::launch::async, [&, run] {
                ScratchFolder folder;
                HeadlessRun result = runHeadless(folder, script, board.options);
                const auto events = readJsonLines(result.eventsPath);
                int shown = 0;
                for (const json& e : eventsOfType(events, "nav"))
                    shown +=
                        e["op"] == "push" && e["controller"] == "GamePlayLocationViewController";
                if (result.process.exitStatus == 0 && shown == kCycles + 1) return;
                std::lock_guard<std::mutex> guard(failuresLock);
                failures.push_back("run " + std::to_string(run) + ": exit " +
                                   std::to_string(result.process.exitStatus) + ", board shown " +
                                   std::to_string(shown) + " times\n" + result.process.err);
            }));
        for (auto& run : batch)
            run.get();
    }
    std::cout << runs - static_cast<int>(failures.size()) << " of " << runs << " runs of "
              << kCycles << " cycles ended normally\n";
    EXPECT_EQ(failures, std::vector<std::string>{});
}
