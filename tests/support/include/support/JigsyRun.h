#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Helpers for tests that run the jigsy binary and read what it leaves behind.
namespace test_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to `name` inside the folder; returns the path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

struct ProcessResult {
    // The exit status, or -1 when the program did not exit normally (signal, time-out).
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs a program (no shell) with `input` on its standard input and collects its output.
// A program still running after `timeoutSeconds` is killed: long enough for the longest
// run under the sanitizers on a busy machine, short of the test time-out.
ProcessResult runProgram(const std::vector<std::string>& command, const std::string& input = {},
                         int timeoutSeconds = 280);

// The jigsy binary of this build.
std::string jigsyPath();
ProcessResult runJigsy(const std::vector<std::string>& arguments, const std::string& input = {});
// Starts a program (no shell) with its output thrown away (its error output written to
// `errorFile` when one is named), without waiting for it; its pid, or -1 when it cannot start.
int startQuietly(std::vector<std::string> command, const std::string& errorFile = {});
// The same for jigsy.
int startJigsy(const std::vector<std::string>& arguments, const std::string& errorFile = {});

// A headless scripted run in a scratch folder: the script is written to script.txt, the
// settings live in home/ and the event log goes to events.jsonl of the folder.
struct HeadlessRun {
    ProcessResult process;
    std::string eventsPath;
};
HeadlessRun runHeadless(const ScratchFolder& folder, const std::string& script,
                        const std::vector<std::string>& extraArguments = {});

// File readers; they fail the calling test (and return empty values) on unreadable files.
std::string readFileBytes(const std::string& path);
nlohmann::json readJsonFile(const std::string& path);
std::vector<nlohmann::json> readJsonLines(const std::string& path);

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::array<uint8_t, 4> at(int x, int y) const;
};
std::optional<PngPicture> readPngFile(const std::string& path);

// Searches a dumped view tree (depth first).
const nlohmann::json* findViewWithTag(const nlohmann::json& view, int tag);
const nlohmann::json* findViewOfClass(const nlohmann::json& view, const std::string& className);
// The events of one type from an event log.
std::vector<nlohmann::json> eventsOfType(const std::vector<nlohmann::json>& events,
                                         const std::string& type);

// A log line the cross-promotion writes at every launch (language, catalogue, server
// exchange): tests that expect no other log lines than their own leave these out.
bool isCrossPromotionLogLine(const std::string& text);

}  // namespace test_support
