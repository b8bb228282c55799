/*
 * Follows one formatted log message through an observer into its JSON line, checking its text and
 * its virtual timestamp.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"

using namespace platform;

TEST(Log, EachLineGoesWordForWordToTheEventLog) {
    Clock::useVirtualTime();
    Clock::advanceTo(2.5);
    std::vector<Event> events;
    int id = EventLog::addObserver([&](const Event& e) { events.push_back(e); });
    Log::setEchoToStderr(false);
    Log::format("DEALLOC SPRITE IMAGE VIEW CALLED tag = %d", 42);
    Log::setEchoToStderr(true);
    // Detached before the assertions: the observer writes to a local vector, and a failed ASSERT
    // leaves the test at once.
    EventLog::removeObserver(id);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "log");
    auto json = nlohmann::json::parse(EventLog::toJsonLine(events[0]));
    EXPECT_EQ(json["text"], "DEALLOC SPRITE IMAGE VIEW CALLED tag = 42");
    EXPECT_DOUBLE_EQ(json["t"].get<double>(), 2.5);
}
