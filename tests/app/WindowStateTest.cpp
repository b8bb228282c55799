/*
 * Checks that a window state file gives back what was written to it and that content it cannot use
 * counts as absent. The path lies in a temporary folder named by process id, so test processes
 * running side by side do not meet. write() or writeText() creates the folder. Log output to
 * stderr is off during a test and on again afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/WindowState.h"
#include "platform/core/Log.h"

namespace {

using app::WindowState;
using app::WindowStateFile;

class WindowStateTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("jigsy-window-state-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; the first test needs the
        // file to be missing.
        std::filesystem::remove_all(folder_);
        platform::Log::setEchoToStderr(false);
    }
    void TearDown() override {
        platform::Log::setEchoToStderr(true);
        std::filesystem::remove_all(folder_);
    }
    std::string path() const { return (folder_ / "jigsy" / "window.json").string(); }
    void writeText(const std::string& text) const {
        std::filesystem::create_directories(folder_ / "jigsy");
        std::ofstream(path()) << text;
    }
    std::filesystem::path folder_;
};

TEST_F(WindowStateTest, WhatIsWrittenIsReadBackAndTheFolderIsMade) {
    WindowStateFile file(path());
    EXPECT_FALSE(file.read());
    ASSERT_TRUE(file.write({1280, 800, true}));
    EXPECT_EQ(file.read(), (WindowState{1280, 800, true}));
    ASSERT_TRUE(file.write({900, 600, false}));
    EXPECT_EQ(file.read(), (WindowState{900, 600, false}));
    // Nothing but the file itself is left in the folder (the write went through a rename).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "jigsy"),
                            std::filesystem::directory_iterator()),
              1);
}

// A damaged or hand-edited file is no reason not to start: it counts as absent.
TEST_F(WindowStateTest, ImplausibleContentIsIgnored) {
    // Both sizes have to be present as whole numbers above zero, not text or fractions;
    // 99999999999 is refused for being too large.
    for (const char* text :
         {"", "not json", "[1024, 768]", R"({"width": 1024})",
          R"({"width": "1024", "height": 768})", R"({"width": 0, "height": 768})",
          R"({"width": 1024, "height": -5})", R"({"width": 99999999999, "height": 768})",
          R"({"width": 1024.5, "height": 768})"}) {
        writeText(text);
        EXPECT_FALSE(WindowStateFile(path()).read()) << text;
    }
    // The fullscreen value is judged apart from the size: a wrong type reads as false and the size
    // is kept.
    writeText(R"({"width": 1024, "height": 768, "fullscreen": "yes"})");
    EXPECT_EQ(WindowStateFile(path()).read(), (WindowState{1024, 768, false}));
}

}  // namespace
