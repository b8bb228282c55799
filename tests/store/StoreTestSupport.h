/*
 * Gives each store test an empty folder of its own and collects the log lines and events that
 * arrive while it runs. SetUp makes the folder before it registers the observers, and TearDown
 * removes the observers before the folder. The observers capture this object, so a derived fixture
 * that overrides either method must call the base version.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"

namespace storetest {

// A fresh folder per test, removed afterwards, with the log lines and events seen meanwhile.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("jigsy-store-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a folder of the same name if its process id is used again.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        platform::Log::setEchoToStderr(false);
        logObserver_ = platform::Log::addObserver(
            [this](const std::string& line) { logLines_.push_back(line); });
        eventObserver_ = platform::EventLog::addObserver([this](const platform::Event& e) {
            // Events of type "log" are left out, so tests can count the store's own events
            // exactly.
            if (e.type != "log") events_.push_back(e);
        });
    }
    void TearDown() override {
        platform::Log::removeObserver(logObserver_);
        platform::EventLog::removeObserver(eventObserver_);
        platform::Log::setEchoToStderr(true);
        std::filesystem::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    void writeText(const std::string& name, const std::string& text) const {
        // The unnamed stream closes at the end of the statement, so the text is in the file on
        // return.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string readText(const std::string& name) const {
        // A missing file reads as empty text, just like an empty one.
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
    std::vector<std::string> logLines_;
    std::vector<platform::Event> events_;

private:
    int logObserver_ = 0;
    int eventObserver_ = 0;
};

}  // namespace storetest
