/*
 * Runs batches of requests through an HttpRequestQueue against a LocalServer and checks the order
 * and number of its callbacks. The fixture writes each callback as a line in `calls` and counts
 * http.get events in `sent`, so a test can compare what was sent with what was reported. Tests add
 * tagged requests, call go(), and pump the main loop until "dry" appears, which must be the last
 * entry; the final test drops the queue midway instead and expects no entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LocalServer.h"
#include "platform/core/EventLog.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequestQueue.h"

using namespace platform;

namespace {

// Records every callback of a queue's requests, in order, as "finished 3", "failed 0",
// "dry", with the error kind of each failure by tag.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        useMainLoopWithRealTime();
        eventObserver_ = EventLog::addObserver([this](const Event& e) {
            if (e.type == "http.get") ++sent;
        });
        queue->setOnRunDry([this](HttpRequestQueue& q) {
            calls.push_back("dry");
            // The queue must have let go of its last request by the time it reports running dry.
            EXPECT_EQ(q.requestCount(), 0u);
        });
    }
    void TearDown() override {
        EventLog::removeObserver(eventObserver_);
        // Closes the client's idle connections, so the server need not wait them out.
        HttpClient::shared().shutdown();
    }

    // The tag is the only link between a line in `calls` and its request, so tags must differ
    // within a test. Nothing is sent here: the request waits for go().
    void add(const std::string& url, int tag) {
        auto request = HttpRequest::create(url);
        request->setTag(tag);
        request->setOnFinished(
            [this](HttpRequest& r) { calls.push_back("finished " + std::to_string(r.tag())); });
        request->setOnFailed([this](HttpRequest& r) {
            calls.push_back("failed " + std::to_string(r.tag()));
            errors.push_back(r.error().kind);
        });
        queue->addRequest(request);
    }

    // Matches by prefix, so "failed" counts the failures of all tags while "failed 0" would count
    // just one.
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](auto& c) { return c.starts_with(prefix); }));
    }

    LocalServer server;
    std::shared_ptr<HttpRequestQueue> queue = HttpRequestQueue::create();
    std::vector<std::string> calls;
    std::vector<HttpError::Kind> errors;
    int sent = 0;

private:
    int eventObserver_ = 0;
};

}  // namespace

TEST_F(QueueTest, HoldsRequestsUntilGoThenRunsFourAtATimeAndReportsRunDryOnceAtTheEnd) {
    for (int tag = 0; tag < 6; ++tag)
        add(server.url("/hold"), tag);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
    EXPECT_EQ(queue->requestCount(), 6u);

    queue->go();
    // The main loop has not run yet, so go() itself must send the first four, leaving two waiting
    // for a free place.
    EXPECT_EQ(sent, 4);
    ASSERT_TRUE(runMainLoopUntil([&] { return count("dry") > 0; }));

    EXPECT_EQ(server.hits("/hold"), 6);
    // This is the server's own view: it saw four requests held together and never a fifth, even
    // while the waiting two moved up.
    EXPECT_EQ(server.mostHeldAtOnce(), 4);
    EXPECT_EQ(count("finished"), 6);
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.back(), "dry");
    // Requests that run side by side may finish in any order, so the lines are sorted before
    // comparing. Sorting as text works because the tags have one digit.
    std::vector<std::string> finished(calls.begin(), calls.end() - 1);
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, (std::vector<std::string>{"finished 0", "finished 1", "finished 2",
                                                  "finished 3", "finished 4", "finished 5"}));
}

TEST_F(QueueTest, OneFailureCancelsTheWaitingAndRunningRequests) {
    RefusingPort refusing;
    // Added first so that it is among the first four sent. Tags 1 to 3 then hang on /stall for up
    // to 5 s and cannot finish before this one is refused.
    add(refusing.url("/x"), 0);
    for (int tag = 1; tag < 6; ++tag)
        add(server.url("/stall"), tag);
    queue->go();
    ASSERT_TRUE(runMainLoopUntil([&] { return count("dry") > 0; }));

    // Tags 4 and 5 were still waiting: they fail without ever being sent.
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(count("finished"), 0);
    EXPECT_EQ(count("failed"), 6);
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls.front(), "failed 0");
    EXPECT_EQ(calls.back(), "dry");
    EXPECT_EQ(errors.front(), HttpError::Kind::ConnectionFailed);
    // The first error is the real cause, and the five after it are its consequences.
    EXPECT_TRUE(std::all_of(errors.begin() + 1, errors.end(),
                            [](auto kind) { return kind == HttpError::Kind::Cancelled; }));
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
}

TEST_F(QueueTest, WithoutCancelOnFailureTheOthersStillFinish) {
    RefusingPort refusing;
    queue->setCancelsAllOnFailure(false);
    add(server.url("/hello"), 0);
    add(refusing.url("/x"), 1);
    add(server.url("/hello"), 2);
    queue->go();
    ASSERT_TRUE(runMainLoopUntil([&] { return count("dry") > 0; }));
    EXPECT_EQ(count("finished"), 2);
    EXPECT_EQ(count("failed"), 1);
    EXPECT_EQ(calls.back(), "dry");
    // Three requests and one "dry": the failure in the middle neither stops the others nor makes
    // the queue report twice.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(QueueTest, DroppingTheQueueCancelsItsRequestsWithoutCallingBack) {
    for (int tag = 0; tag < 6; ++tag)
        add(server.url("/stall"), tag);
    queue->go();
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/stall") == 4; }));
    // The fixture holds the queue's only visible reference, so this destroys it with four requests
    // running and two waiting. The running count must be 0 at once, before the loop turns again.
    queue.reset();
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
    // The cancellations are delivered from the main loop, with no callback left to call.
    RunLoop::main().runDue();
    EXPECT_TRUE(calls.empty());
}
