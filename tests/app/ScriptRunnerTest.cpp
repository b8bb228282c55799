/*
 * Plays short scripts into a 400 by 300 window on virtual time and checks what comes out. Script
 * text is parsed, then a runner sends its touches to the window; a view covering the whole window
 * notes each one with the clock time, so tests can compare phase, place and moment. Other tests
 * look at the outcome, at the stream given for dumps, or at the error text. Expected times count
 * from a clock standing at 0 when the test starts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/ScriptRunner.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace {

using namespace platform;

// Records every touch it receives with the clock time.
class TouchRecorder : public View {
public:
    using View::View;
    struct Record {
        TouchPhase phase;
        int64_t id;
        Point location;
        double time;
        // Counts the touch being reported too, even when it is just lifting: the last finger's
        // Ended record still says 1.
        size_t touchesDown;
    };
    std::vector<Record> records;

    void touchesBegan(const TouchSet& t, const TouchEvent& e) override { note(t, e); }
    void touchesMoved(const TouchSet& t, const TouchEvent& e) override { note(t, e); }
    void touchesEnded(const TouchSet& t, const TouchEvent& e) override { note(t, e); }
    void touchesCancelled(const TouchSet& t, const TouchEvent& e) override { note(t, e); }

private:
    // Adds one record per touch in the set, so an event that changes two touches gives two records
    // with the same touchesDown.
    void note(const TouchSet& touches, const TouchEvent& event) {
        for (const auto& touch : touches)
            records.push_back({touch->phase(), touch->id(), touch->locationInWindow(), Clock::now(),
                               event.allTouches().size()});
    }
};

class ScriptRunnerTest : public testing::Test {
protected:
    void SetUp() override {
        RunLoop::markCurrentAsMain();
        Clock::useVirtualTime();
        window_ = std::make_shared<Window>(Rect(0, 0, 400, 300));
        recorder_ = std::make_shared<TouchRecorder>(Rect(0, 0, 400, 300));
        recorder_->setMultipleTouchEnabled(true);
        window_->addSubview(recorder_);
        window_->makeKeyAndVisible();
    }

    // A parse error is reported with EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. The runner lives only for this call, so its error text is
    // copied to error_ for the test to read.
    app::ScriptRunner::Outcome run(const std::string& text, std::FILE* out = stdout) {
        auto parsed = app::parseScript(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        app::ScriptRunner runner(*window_, time_, out);
        auto outcome = runner.run(parsed.script);
        error_ = runner.error();
        return outcome;
    }

    app::VirtualTimeDriver time_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TouchRecorder> recorder_;
    std::string error_;
};

// A tap lifts one step after it goes down, and a drag moves once a step, so 0.5 s of dragging is
// 30 moves.
constexpr double kStep = 1.0 / 60.0;

TEST_F(ScriptRunnerTest, WaitRunsTimersAtTheirExactTimes) {
    std::vector<double> fired;
    auto timer = RunLoop::main().scheduleTimer(0.25, true, [&] { fired.push_back(Clock::now()); });
    EXPECT_EQ(run("wait 1\n"), app::ScriptRunner::Outcome::finished);
    // The callback writes to the local vector by reference, so the timer has to stop before the
    // test returns.
    timer->invalidate();
    // Multiples of 0.25 are exact in binary, so plain equality works. The firing at 1.0 shows that
    // a wait includes its end time.
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_DOUBLE_EQ(Clock::now(), 1.0);
}

TEST_F(ScriptRunnerTest, TapIsADownAndAnUpOneStepLater) {
    run("wait 0.5\ntap 30 40\n");
    ASSERT_EQ(recorder_->records.size(), 2u);
    auto down = recorder_->records[0], up = recorder_->records[1];
    EXPECT_EQ(down.phase, TouchPhase::Began);
    // Taps go out as touch 1, which is why the parser refuses a tap while the script itself holds
    // touch 1 down.
    EXPECT_EQ(down.id, 1);
    EXPECT_EQ(down.location, (Point{30, 40}));
    EXPECT_DOUBLE_EQ(down.time, 0.5);
    EXPECT_EQ(up.phase, TouchPhase::Ended);
    EXPECT_EQ(up.location, (Point{30, 40}));
    EXPECT_NEAR(up.time, 0.5 + kStep, 1e-9);
}

TEST_F(ScriptRunnerTest, DragMovesInAStraightLineEveryStep) {
    run("drag 100 100 200 160 0.5\n");
    const auto& r = recorder_->records;
    ASSERT_EQ(r.size(), 32u);  // down, 30 moves, up
    EXPECT_EQ(r.front().phase, TouchPhase::Began);
    EXPECT_EQ(r.front().location, (Point{100, 100}));
    // Record 0 is the down. Move 15, for example, is due at 0.25 s at (150, 130). Move 30 already
    // reaches (200, 160) at 0.5 s, and the up follows at that same place and time.
    for (size_t i = 1; i <= 30; ++i) {
        EXPECT_EQ(r[i].phase, TouchPhase::Moved);
        EXPECT_NEAR(r[i].time, i * kStep, 1e-9);
        EXPECT_NEAR(r[i].location.x, 100 + 100 * i / 30.0, 1e-3);
        EXPECT_NEAR(r[i].location.y, 100 + 60 * i / 30.0, 1e-3);
    }
    EXPECT_EQ(r.back().phase, TouchPhase::Ended);
    EXPECT_EQ(r.back().location, (Point{200, 160}));
    EXPECT_NEAR(r.back().time, 0.5, 1e-9);
}

TEST_F(ScriptRunnerTest, SeveralTouchesTravelTogether) {
    run("down 1 10 10\ndown 2 50 50\nmove 2 60 60\ncancel 1\nup 2 60 60\n");
    const auto& r = recorder_->records;
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[1].id, 2);
    EXPECT_EQ(r[1].touchesDown, 2u);  // the event carries both touches
    EXPECT_EQ(r[2].phase, TouchPhase::Moved);
    EXPECT_EQ(r[3].phase, TouchPhase::Cancelled);
    EXPECT_EQ(r[3].id, 1);
    EXPECT_EQ(r[4].phase, TouchPhase::Ended);
    // Touch 1 left the event when it was cancelled, so only the lifting touch 2 is counted.
    EXPECT_EQ(r[4].touchesDown, 1u);
}

TEST_F(ScriptRunnerTest, QuitStopsTheScript) {
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    EXPECT_EQ(run("wait 0.1\nquit\ndump -\n", out), app::ScriptRunner::Outcome::quit);
    // The position is still 0, so the dump after quit wrote nothing to this stream.
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

TEST_F(ScriptRunnerTest, DumpsToStandardOutputWithTheTime) {
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    run("wait 0.75\ndump -\n", out);
    // Goes back to the start and lets the stream switch from writing to reading.
    std::rewind(out);
    std::string text;
    // An int keeps EOF distinct from every byte value.
    for (int c; (c = std::fgetc(out)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(out);
    // With exceptions turned off, bad JSON gives a discarded value, which the next check reports
    // together with the text.
    auto json = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << text;
    EXPECT_DOUBLE_EQ(json["time"].get<double>(), 0.75);
    EXPECT_EQ(json["root"]["class"], "Window");
}

TEST_F(ScriptRunnerTest, AFailedCommandStopsAndNamesItsLine) {
    // A file cannot be written below a regular file.
    std::string blocker = testing::TempDir() + "/jigsy-runner-blocker";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    EXPECT_EQ(run("wait 0.1\nscreenshot " + blocker + "/shot.png\nwait 5\n"),
              app::ScriptRunner::Outcome::failed);
    // Finding the prefix at position 0 means the message starts with it; lines count from 1.
    EXPECT_EQ(error_.rfind("line 2:", 0), 0u) << error_;
    EXPECT_NE(error_.find("shot.png"), std::string::npos) << error_;
    EXPECT_DOUBLE_EQ(Clock::now(), 0.1);  // the wait after it never ran
    std::filesystem::remove(blocker);
}

}  // namespace
