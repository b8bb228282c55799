/*
 * Gives the UI tests a virtual clock, a ready window and a view that writes its touch calls down
 * as text. A test class derives from the fixture, which sets up clock and run loop before each
 * test and runs the loop on afterwards. Within a test, time moves when runFor or runUntil is
 * called.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/media/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace uitest {

// Every UI test runs on the virtual clock from 0 and leaves no work behind.
class VirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::useVirtualTime();
        // Makes this thread's loop the one that runUntil drives through main().
        platform::RunLoop::markCurrentAsMain();
    }
    // Runs another 60 virtual seconds, so work due within that time is done before the next test.
    void TearDown() override { runFor(60); }

    // Takes an absolute time on the clock, while runFor counts from now.
    static void runUntil(double t) { platform::RunLoop::main().runUntil(t); }
    static void runFor(double seconds) { runUntil(platform::Clock::now() + seconds); }
};

inline platform::ImagePtr solidImage(int w, int h, std::string name) {
    // Four bytes a pixel, all 255, so a 4 by 4 image takes 64 bytes. Widening w first keeps the
    // product out of int range limits.
    return platform::Image::fromPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255),
                                       std::move(name));
}

// A full-screen window that takes touches.
inline std::shared_ptr<platform::Window> makeWindow() {
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    return window;
}

// Records every touch call it gets, as "began 1 (all 2)": phase, touch ids, event size.
class RecordingView : public platform::View {
public:
    using View::View;
    std::vector<std::string> calls;
    // One entry for each touch, not for each call, so it can be longer than calls.
    std::vector<platform::Point> locations;

    void touchesBegan(const platform::TouchSet& t, const platform::TouchEvent& e) override {
        record("began", t, e);
    }
    void touchesMoved(const platform::TouchSet& t, const platform::TouchEvent& e) override {
        record("moved", t, e);
    }
    void touchesEnded(const platform::TouchSet& t, const platform::TouchEvent& e) override {
        record("ended", t, e);
    }
    void touchesCancelled(const platform::TouchSet& t, const platform::TouchEvent& e) override {
        record("cancelled", t, e);
    }

private:
    void record(const std::string& what, const platform::TouchSet& touches,
                const platform::TouchEvent& event) {
        std::string line = what;
        for (const auto& touch : touches) {
            line += ' ';
            line += std::to_string(touch->id());
            locations.push_back(touch->locationInView(this));
        }
        line += " (all ";
        // Counts the whole event, which may hold more touches than the ids listed before it.
        line += std::to_string(event.allTouches().size());
        line += ')';
        calls.push_back(line);
    }
};

}  // namespace uitest
