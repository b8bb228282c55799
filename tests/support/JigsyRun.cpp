/*
 * Runs programs as child processes through posix_spawn and reads back the JSON, PNG and raw files
 * they leave. The waiting path makes three pipes, lets one poll loop move the data until both
 * outputs end, then reaps the child and fills in the result. The detached path hands back a pid
 * straight away, and reaping that child is left to the caller. Most problems are recorded as
 * non-fatal gtest failures, so a caller still gets a value and its test goes on; the PNG reader
 * reports through an empty optional instead.
 */
#include "support/JigsyRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace test_support {

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the X characters in place, so it needs a writable, NUL-terminated copy of
    // the pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "jigsy-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) ADD_FAILURE() << "cannot make a scratch folder";
    path_ = buffer.data();
}

ScratchFolder::~ScratchFolder() {
    // With an error_code, remove_all reports a filesystem error instead of throwing; an exception
    // leaving a destructor would end the whole test program.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::write(const std::string& name, const std::string& text) const {
    std::string target = file(name);
    std::ofstream out(target, std::ios::binary);
    out << text;
    if (!out) ADD_FAILURE() << "cannot write " << target;
    return target;
}

namespace {

// Reads both output pipes and feeds the input pipe until the child closes its ends or the
// deadline passes. False on time-out.
bool exchange(int inFd, const std::string& input, int outFd, int errFd, ProcessResult& result,
              std::chrono::steady_clock::time_point deadline) {
    size_t written = 0;
    // With nothing to send, closing the pipe at once lets a child that reads its input see end of
    // file.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    // Only the outputs keep the loop going, since a child may finish without reading its input.
    // Both are polled together so that the child cannot stall on one full pipe while we wait on
    // the other.
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int count = 0;
        int outIndex = -1, errIndex = -1, inIndex = -1;
        // Open descriptors are packed to the front and the indexes remember their slots: with the
        // output already closed, errors take slot 0, input slot 1, and count is 2.
        if (outFd >= 0) fds[outIndex = count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[errIndex = count++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[inIndex = count++] = {inFd, POLLOUT, 0};
        // Worked out anew on each pass, so the limit covers the whole exchange and not each wait.
        // It rounds down: with 0.9 ms left it counts as 0 and times out.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (inFd >= 0) close(inFd);
            return false;
        }
        if (poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        // Takes at most 4096 bytes a call; whatever remains makes the next poll return at once.
        // The descriptor is a reference, so setting it to -1 on end of file takes it out of later
        // passes.
        auto drain = [](int& fd, std::string& into) {
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fd);
                fd = -1;
            }
        };
        // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the read
        // has to run to see the end of file.
        if (outIndex >= 0 && fds[outIndex].revents) drain(outFd, result.out);
        if (errIndex >= 0 && fds[errIndex].revents) drain(errFd, result.err);
        if (inIndex >= 0 && fds[inIndex].revents) {
            // A write may take only part of the input, so `written` is the offset where the next
            // one resumes.
            ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    return true;
}

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& command, const std::string& input,
                         int timeoutSeconds) {
    ProcessResult result;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) {
        ADD_FAILURE() << "cannot make pipes";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // Runs after the dup2 actions, in the order they were added. If the child kept its copy of the
    // input pipe's write end, it would never see end of file on its own input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the child's ends, or the output pipes would stay open for
    // writing and never reach end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << command[0];
        return result;
    }
    // A child that exits without reading its input must not kill us with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool inTime = exchange(inPipe[1], input, outPipe[0], errPipe[0], result, deadline);
    if (!inTime) {
        // Killing comes before waitpid, which would otherwise wait for the program that overran.
        kill(pid, SIGKILL);
        ADD_FAILURE() << command[0] << " did not finish within " << timeoutSeconds << " s";
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (inTime && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    return result;
}

std::string jigsyPath() {
    return JIGSY_BINARY;
}

// The command is taken by value so that data() gives the writable pointers argv needs. Descriptor
// 0 has no action, so the child shares the test's standard input.
int startQuietly(std::vector<std::string> command, const std::string& errorFile) {
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // The pid is reset because its content is unspecified when posix_spawn fails.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int startJigsy(const std::vector<std::string>& arguments, const std::string& errorFile) {
    std::vector<std::string> command{jigsyPath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return startQuietly(std::move(command), errorFile);
}

ProcessResult runJigsy(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> command{jigsyPath()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, input);
}

HeadlessRun runHeadless(const ScratchFolder& folder, const std::string& script,
                        const std::vector<std::string>& extraArguments) {
    HeadlessRun run;
    run.eventsPath = folder.file("events.jsonl");
    std::vector<std::string> arguments{
        "--headless",  "--script",          folder.write("script.txt", script),
        "--home",      folder.file("home"), "--events",
        run.eventsPath};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    run.process = runJigsy(arguments);
    return run;
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    // Stream buffer iterators keep whitespace, which formatted reading would skip.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // returned after the failure is recorded. An unreadable file yields null instead.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) ADD_FAILURE() << path << " is not JSON";
    return json;
}

std::vector<nlohmann::json> readJsonLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return lines;
    }
    for (std::string line; std::getline(in, line);) {
        // A bad line, an empty one included, is reported and left out while the rest are kept:
        // three lines with a broken second give two values.
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded()) {
            ADD_FAILURE() << path << ": not a JSON line: " << line;
            continue;
        }
        lines.push_back(std::move(json));
    }
    return lines;
}

std::array<uint8_t, 4> PngPicture::at(int x, int y) const {
    // Four bytes a pixel, row by row: in a picture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 4 =
    // 92. Both coordinates must lie inside the picture.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<PngPicture> readPngFile(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Set between the two read calls: the first fills in the size, and the format then makes
    // libpng convert to 8-bit RGBA. PNG_IMAGE_SIZE depends on both, so 3 by 2 pixels give 24
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    PngPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

// The result points into the tree passed in, so that tree must outlive it. A view without a tag
// counts as 0, so a search for 0 can stop at the first untagged one.
const nlohmann::json* findViewWithTag(const nlohmann::json& view, int tag) {
    if (view.value("tag", 0) == tag) return &view;
    if (view.contains("subviews"))
        for (const auto& subview : view["subviews"])
            if (auto* found = findViewWithTag(subview, tag)) return found;
    return nullptr;
}

const nlohmann::json* findViewOfClass(const nlohmann::json& view, const std::string& className) {
    if (view.value("class", "") == className) return &view;
    if (view.contains("subviews"))
        for (const auto& subview : view["subviews"])
            if (auto* found = findViewOfClass(subview, className)) return found;
    return nullptr;
}

std::vector<nlohmann::json> eventsOfType(const std::vector<nlohmann::json>& events,
                                         const std::string& type) {
    std::vector<nlohmann::json> found;
    // Matches are copied in log order. Each event must be a JSON object, as value() throws on
    // other types.
    for (const auto& event : events)
        if (event.value("type", "") == type) found.push_back(event);
    return found;
}

bool isCrossPromotionLogLine(const std::string& text) {
    for (const char* prefix : {"locale ", "preflanguage ", "init with coder!",
                               "appInfoCollection.title: ", "request failed: ", "save to disk: ",
                               "dealloc in promotion loader!", "releasing app info collection!"})
        if (text.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace test_support
