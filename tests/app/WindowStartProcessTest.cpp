#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/JigsyRun.h"
#include "support/PrivateXServer.h"

namespace {

using namespace test_support;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;  // for env(1): unsets and settings
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplayTest : public testing::TestWithParam<NoDisplayCase> {};

// Without a display a windowed run says so in one line and fails, before sound or screens
// start (no audio library chatter), instead of running on where nobody can see it.
TEST_P(NoDisplayTest, SaysSoInOneLineAndExitsOne) {
    ScratchFolder folder;
    // The X libraries that a failed connection loads keep memory to the end.
    std::vector<std::string> command = {
        "/usr/bin/env",    "-u", "DISPLAY",         "-u",
        "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "ASAN_OPTIONS=detect_leaks=0"};
    command.insert(command.end(), GetParam().environment.begin(), GetParam().environment.end());
    command.insert(command.end(), {jigsyPath(), "--home", folder.file("home")});
    auto run = runProgram(command, {}, 60);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    auto lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("jigsy: no display to show the game on (", 0), 0u) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(folder.file("home/window.json")));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplayTest,
                         testing::Values(NoDisplayCase{"NothingNamed", {}},
                                         NoDisplayCase{"X11Asked", {"SDL_VIDEODRIVER=x11"}},
                                         NoDisplayCase{"AServerThatIsNotThere", {"DISPLAY=:1999"}}),
                         [](const testing::TestParamInfo<NoDisplayCase>& info) {
                             return info.param.name;
                         });

// The window opens as the last run left it (size, fullscreen) unless the command line says
// otherwise, and leaves its state for the next run; a headless run leaves nothing.
class WindowStateProcessTest : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateXServer::available()) GTEST_SKIP() << "no Xvfb";
        server_ = std::make_unique<PrivateXServer>(1600, 900);
        ASSERT_TRUE(server_->ok());
        script_ = folder_.write("quit.txt", "wait 0.3\nquit\n");
    }
    // A windowed run with these options; the window state it left.
    nlohmann::json runWindowed(std::vector<std::string> options) {
        std::vector<std::string> command = {"/usr/bin/env",
                                            "DISPLAY=" + server_->display(),
                                            "SDL_VIDEODRIVER=x11",
                                            "SDL_AUDIODRIVER=dummy",
                                            "SDL_RENDER_DRIVER=software",
                                            "ASAN_OPTIONS=detect_leaks=0",
                                            jigsyPath(),
                                            "--home",
                                            folder_.file("home"),
                                            "--script",
                                            script_};
        command.insert(command.end(), options.begin(), options.end());
        auto run = runProgram(command, {}, 120);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return readJsonFile(statePath());
    }
    void leave(const std::string& json) { folder_.write("home/window.json", json); }
    std::string statePath() const { return folder_.file("home/window.json"); }

    ScratchFolder folder_;
    std::unique_ptr<PrivateXServer> server_;
    std::string script_;
};

TEST_F(WindowStateProcessTest, TheNextRunOpensAsTheLastOneLeftTheWindow) {
    EXPECT_EQ(runWindowed({}),
              (nlohmann::json{{"width", 1024}, {"height", 768}, {"fullscreen", false}}));
    // Fullscreen keeps the size of the window to come back to.
    EXPECT_EQ(runWindowed({"--fullscreen"}),
              (nlohmann::json{{"width", 1024}, {"height", 768}, {"fullscreen", true}}));
    leave(R"({"width": 900, "height": 600, "fullscreen": true})");
    EXPECT_EQ(runWindowed({}),
              (nlohmann::json{{"width", 900}, {"height", 600}, {"fullscreen", true}}));
    EXPECT_EQ(runWindowed({"--windowed"}),
              (nlohmann::json{{"width", 900}, {"height", 600}, {"fullscreen", false}}));

    std::filesystem::remove(statePath());
    auto headless = runHeadless(folder_, "wait 0.3\nquit\n");
    EXPECT_EQ(headless.process.exitStatus, 0) << headless.process.err;
    EXPECT_FALSE(std::filesystem::exists(statePath()));
}

}  // namespace
