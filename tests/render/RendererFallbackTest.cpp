/*
 * Checks the order in which RendererFallback::open tries renderer kinds, with a scripted creation
 * function in the place of SDL. Each test sets which kinds succeed, calls open, then compares the
 * returned kind, the recorded attempts and the log lines that the fixture's observer collected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/RendererFallback.h"

namespace {

using namespace platform;

// A stand-in for SDL: makes the kinds it is told it can, and notes every attempt.
struct Attempts {
    bool acceleratedWorks = true;
    bool softwareWorks = true;
    std::vector<RendererKind> tried;

    // The returned function captures this object, so the Attempts must outlive the call to open.
    // It writes `error` only on failure, with a different text for each kind, so a test can tell
    // whose message came through.
    RendererFallback::Create create() {
        return [this](RendererKind kind, std::string& error) {
            tried.push_back(kind);
            bool works = kind == RendererKind::Accelerated ? acceleratedWorks : softwareWorks;
            if (!works) error = kind == RendererKind::Accelerated ? "no GL context" : "no surface";
            return works;
        };
    }
};

class RendererFallbackTest : public testing::Test {
protected:
    // The observer captures the fixture, so TearDown has to remove it by the id kept in observer_;
    // a line logged later would otherwise be appended to a destroyed vector.
    void SetUp() override {
        Log::setEchoToStderr(false);
        observer_ = Log::addObserver([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        Log::removeObserver(observer_);
        Log::setEchoToStderr(true);
    }
    std::vector<std::string> lines_;
    int observer_ = 0;
};

TEST_F(RendererFallbackTest, TheGraphicsCardIsUsedWhenItWorks) {
    Attempts sdl;
    std::string error;
    EXPECT_EQ(RendererFallback::open(false, sdl.create(), error), RendererKind::Accelerated);
    EXPECT_EQ(sdl.tried, std::vector<RendererKind>{RendererKind::Accelerated});
    EXPECT_TRUE(lines_.empty());
}

TEST_F(RendererFallbackTest, AFailingGraphicsCardFallsBackToSoftwareWithOneLogLine) {
    Attempts sdl;
    sdl.acceleratedWorks = false;
    std::string error;
    EXPECT_EQ(RendererFallback::open(false, sdl.create(), error), RendererKind::Software);
    EXPECT_EQ(sdl.tried,
              (std::vector<RendererKind>{RendererKind::Accelerated, RendererKind::Software}));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "No accelerated renderer (no GL context); drawing in software");
}

TEST_F(RendererFallbackTest, SoftwareOnRequestNeverTriesTheGraphicsCard) {
    Attempts sdl;
    std::string error;
    EXPECT_EQ(RendererFallback::open(true, sdl.create(), error), RendererKind::Software);
    EXPECT_EQ(sdl.tried, std::vector<RendererKind>{RendererKind::Software});
    EXPECT_TRUE(lines_.empty());
}

TEST_F(RendererFallbackTest, WhenNothingCanDrawTheSoftwareErrorIsTheAnswer) {
    Attempts sdl;
    sdl.acceleratedWorks = false;
    sdl.softwareWorks = false;
    std::string error;
    // With both kinds failing the result tests as false, and the second attempt's error is
    // expected rather than "no GL context".
    EXPECT_FALSE(RendererFallback::open(false, sdl.create(), error));
    EXPECT_EQ(error, "no surface");
}

}  // namespace
