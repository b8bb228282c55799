// The whole process: start jigsy headless, let a minute of virtual time pass (3600 steps of
// the main loop) on the first screens, exit. Must stay well under a second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs jigsy with `arguments`, its output thrown away; returns the exit status (-1 on error).
int runJigsy(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{JIGSY_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A scratch folder with the script and a settings home, removed afterwards.
class Scratch {
public:
    explicit Scratch(const std::string& script) {
        char pattern[] = "/tmp/jigsy-bench-XXXXXX";
        if (mkdtemp(pattern)) folder_ = pattern;
        std::FILE* file = std::fopen(scriptPath().c_str(), "w");
        if (file) {
            std::fputs(script.c_str(), file);
            std::fclose(file);
        }
    }
    ~Scratch() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    std::string scriptPath() const { return folder_ + "/script.txt"; }
    std::string home() const { return folder_ + "/home"; }

private:
    std::string folder_;
};

void runMinute(benchmark::State& state, const std::string& script) {
    Scratch scratch(script);
    for (auto _ : state) {
        int status =
            runJigsy({"--headless", "--script", scratch.scriptPath(), "--home", scratch.home()});
        if (status != 0) {
            state.SkipWithError("jigsy failed");
            break;
        }
    }
}

// A minute on the splash: its intro, the jingles and the looping intro music, and from 3.8 s
// the animated play button, left untouched.
void HeadlessMinuteOnSplash(benchmark::State& state) {
    runMinute(state, "wait 60\n");
}
BENCHMARK(HeadlessMinuteOnSplash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A minute with a tap every second in the middle of the screen: the tap at 4 s lands on the
// play button, the splash fades away to the category screen and its menu music, and the
// later taps fall between the category screen's buttons.
void HeadlessMinuteFromSplashToCategory(benchmark::State& state) {
    std::string script;
    for (int i = 0; i < 60; ++i)
        script += "tap 512 322\nwait 0.98\n";
    runMinute(state, script);
}
BENCHMARK(HeadlessMinuteFromSplashToCategory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace
