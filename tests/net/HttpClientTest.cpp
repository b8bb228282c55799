#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LocalServer.h"
#include "platform/core/EventLog.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

using namespace platform;
using Kind = HttpError::Kind;

namespace {

// What one request delivered, and on which thread.
struct Outcome {
    int finished = 0;
    int failed = 0;
    bool onMainThread = true;
    HttpError error;
};

// TearDown runs before the members are destroyed, so the client is shut down while the server
// still answers. Tests declare their Outcome before the request that writes to it.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        useMainLoopWithRealTime();
        eventObserver_ = EventLog::addObserver([this](const Event& e) {
            if (e.type != "http.get") return;
            // The field is read as a string: std::get throws if the event ever carries its url as
            // another type. An event without a url is skipped.
            if (auto* url = e.field("url")) sentUrls.push_back(std::get<std::string>(*url));
        });
    }
    void TearDown() override {
        EventLog::removeObserver(eventObserver_);
        // Closes the client's idle connections, so the server need not wait them out.
        HttpClient::shared().shutdown();
    }

    // The callbacks keep a reference to `outcome`, so it must outlive every delivery of the
    // request. The thread id is taken here, which means this has to be called on the thread that
    // runs the main loop.
    std::shared_ptr<HttpRequest> makeRequest(const std::string& url, Outcome& outcome) {
        auto request = HttpRequest::create(url);
        auto mainThread = std::this_thread::get_id();
        request->setOnFinished([&outcome, mainThread](HttpRequest&) {
            ++outcome.finished;
            // With &= the flag can only go from true to false, so one callback on a wrong thread
            // stays visible whatever comes later.
            outcome.onMainThread &= std::this_thread::get_id() == mainThread;
        });
        request->setOnFailed([&outcome, mainThread](HttpRequest& r) {
            ++outcome.failed;
            outcome.error = r.error();
            outcome.onMainThread &= std::this_thread::get_id() == mainThread;
        });
        return request;
    }

    // Starts the request and runs the main loop until it has delivered.
    void runToEnd(const std::shared_ptr<HttpRequest>& request, Outcome& outcome) {
        request->start();
        // A failed ASSERT leaves only this helper, not the test that called it. That is why
        // callers assert on `finished` or `failed` again: after a wait that ran out both are 0,
        // and the caller's own assertion stops the test.
        ASSERT_TRUE(runMainLoopUntil([&] { return outcome.finished + outcome.failed > 0; }));
        // The wait ends at the first callback, so this catches a request that both finished and
        // failed, or called back twice, within the same pass of the loop.
        EXPECT_EQ(outcome.finished + outcome.failed, 1);
        EXPECT_TRUE(outcome.onMainThread);
    }

    LocalServer server;
    std::vector<std::string> sentUrls;

private:
    int eventObserver_ = 0;
};

}  // namespace

TEST_F(HttpClientTest, FinishedRequestCarriesStatusHeadersBodyAndText) {
    Outcome outcome;
    auto request = makeRequest(server.url("/hello"), outcome);
    request->setTag(7);
    runToEnd(request, outcome);

    ASSERT_EQ(outcome.finished, 1) << outcome.error.description;
    EXPECT_EQ(request->state(), HttpRequest::State::Finished);
    EXPECT_EQ(request->tag(), 7);
    EXPECT_EQ(request->status(), 200);
    // The server sends this header as X-Greeting, so the lookup has to ignore case.
    EXPECT_EQ(request->header("x-greeting"), "hi");
    EXPECT_EQ(request->header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(request->text(), "h\xC3\xA9llo w\xC3\xB6rld");
    // The declared charset is already UTF-8, so the raw body and the decoded text must hold the
    // same bytes. The latin1 test covers the case where they differ.
    std::string body(request->body().begin(), request->body().end());
    EXPECT_EQ(body, "h\xC3\xA9llo w\xC3\xB6rld");
    EXPECT_EQ(sentUrls, std::vector<std::string>{server.url("/hello")});
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
}

// An HTTP error status is still a complete response: the request finishes, and the caller has to
// look at status() to notice the 404. Only a missing or unusable response counts as a failure.
TEST_F(HttpClientTest, NotFoundPageIsAFinishedRequest) {
    Outcome outcome;
    auto request = makeRequest(server.url("/missing"), outcome);
    runToEnd(request, outcome);
    ASSERT_EQ(outcome.finished, 1) << outcome.error.description;
    EXPECT_EQ(request->status(), 404);
    EXPECT_EQ(request->text(), "<html><body>Not here</body></html>");
}

// Both routes send é as the single byte E9, which must come out as the UTF-8 pair C3 A9. The first
// declares ISO-8859-1, the second declares nothing and falls back to it.
TEST_F(HttpClientTest, BodyTextIsDecodedFromTheDeclaredCharsetElseLatin1) {
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"/latin1", "caf\xC3\xA9 cr\xC3\xA8me"},
        {"/no-charset", "\xC3\xA9t\xC3\xA9"},
    };
    for (auto& c : cases) {
        Outcome outcome;
        auto request = makeRequest(server.url(c.path), outcome);
        runToEnd(request, outcome);
        ASSERT_EQ(outcome.finished, 1) << c.path << ": " << outcome.error.description;
        EXPECT_EQ(request->text(), c.text) << c.path;
    }
}

TEST_F(HttpClientTest, TransportFailuresAreReportedWithTheirCause) {
    // Lives for the whole test, because the port stays reserved, and so keeps refusing, only while
    // this object exists.
    RefusingPort refusing;
    struct Case {
        std::string url;
        Kind kind;
        const char* words;
    } cases[] = {
        {refusing.url("/x"), Kind::ConnectionFailed, "connection refused"},
        {server.url("/stall"), Kind::TimedOut, "timed out"},
        {server.url("/redirect-to-ftp"), Kind::UnsupportedAddress, "unsupported address"},
    };
    for (auto& c : cases) {
        Outcome outcome;
        auto request = makeRequest(c.url, outcome);
        // Only /stall runs into this limit: it would answer after 5 s, far beyond 0.3 s. The
        // redirect case starts as an ordinary web request and fails on the address it is sent on
        // to.
        request->setTimeout(0.3);
        runToEnd(request, outcome);
        ASSERT_EQ(outcome.failed, 1) << c.url;
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_EQ(outcome.error.kind, c.kind) << c.url << ": " << outcome.error.description;
        EXPECT_NE(outcome.error.description.find(c.words), std::string::npos)
            << outcome.error.description;
    }
}

TEST_F(HttpClientTest, TimeOutCountsFromTheLastDataSoASlowTrickleSucceeds) {
    // Six chunks 0.1 s apart take longer than the time-out, but data never stops for long.
    Outcome outcome;
    auto request = makeRequest(server.url("/trickle"), outcome);
    // The server waits 0.1 s before each chunk, so the whole body needs about 0.6 s while each gap
    // stays well under 0.4 s. A limit on the total time would fail here.
    request->setTimeout(0.4);
    runToEnd(request, outcome);
    ASSERT_EQ(outcome.finished, 1) << outcome.error.description;
    EXPECT_EQ(request->text(), "chunk0\nchunk1\nchunk2\nchunk3\nchunk4\nchunk5\n");
}

TEST_F(HttpClientTest, ATrickleThatOutlastsTheLongestDurationFails) {
    // The same six chunks, where the whole transfer may take only 0.25 s.
    Outcome outcome;
    auto request = makeRequest(server.url("/trickle"), outcome);
    request->setTimeout(0.4);
    // Chunks arrive near 0.1, 0.2 and 0.3 s, so this limit passes before the third one, while the
    // 0.4 s time-out is never reached. Both limits report TimedOut, and only the description tells
    // them apart.
    request->setLongestDuration(0.25);
    runToEnd(request, outcome);
    ASSERT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.error.kind, Kind::TimedOut);
    EXPECT_NE(outcome.error.description.find("not complete after 0.25 s"), std::string::npos)
        << outcome.error.description;
}

TEST_F(HttpClientTest, BodiesOverTheCapFail) {
    // The cap is inclusive: 65536 bytes pass and 65537 fail. The server streams in pieces of 8192,
    // so the streamed body that is too long goes over the cap with a ninth piece of a single byte.
    constexpr size_t cap = 64 * 1024;
    struct Case {
        std::string path;
        bool fits;
    } cases[] = {
        {"/stream/" + std::to_string(cap), true},
        {"/bytes/" + std::to_string(cap + 1), false},   // refused from its Content-Length
        {"/stream/" + std::to_string(cap + 1), false},  // stopped while it arrives
    };
    for (auto& c : cases) {
        Outcome outcome;
        auto request = makeRequest(server.url(c.path), outcome);
        request->setMaxBodySize(cap);
        runToEnd(request, outcome);
        if (c.fits) {
            ASSERT_EQ(outcome.finished, 1) << c.path << ": " << outcome.error.description;
            EXPECT_EQ(request->body().size(), cap);
        } else {
            ASSERT_EQ(outcome.failed, 1) << c.path;
            EXPECT_EQ(outcome.error.kind, Kind::ResponseTooLarge)
                << c.path << ": " << outcome.error.description;
            // A failed request must not expose the part of the body that had already arrived.
            EXPECT_TRUE(request->body().empty());
        }
    }
}

TEST_F(HttpClientTest, FollowsAtMostFiveRedirects) {
    Outcome five;
    // /redirect/5 leads through 4, 3, 2 and 1 to /redirect/0, which is five redirects and then the
    // answer. Starting at 6 needs one more and is refused.
    auto followed = makeRequest(server.url("/redirect/5"), five);
    runToEnd(followed, five);
    ASSERT_EQ(five.finished, 1) << five.error.description;
    EXPECT_EQ(followed->status(), 200);
    EXPECT_EQ(followed->text(), "arrived");
    // Headers are those of the final response only.
    EXPECT_FALSE(followed->header("Location"));

    Outcome six;
    auto refused = makeRequest(server.url("/redirect/6"), six);
    runToEnd(refused, six);
    ASSERT_EQ(six.failed, 1);
    EXPECT_EQ(six.error.kind, Kind::TooManyRedirects) << six.error.description;
}

TEST_F(HttpClientTest, AddressesOtherThanWebAddressesAreRefusedWithoutSending) {
    // Covers other schemes, a missing scheme, a missing host and a raw space in the path. One
    // Outcome per address keeps the counts apart.
    for (std::string url : {"ftp://127.0.0.1/file", "file:///etc/hostname", "javascript:alert(1)",
                            "127.0.0.1/no-scheme", "http://", "http://127.0.0.1/a b"}) {
        Outcome outcome;
        auto request = makeRequest(url, outcome);
        request->start();
        EXPECT_EQ(outcome.failed, 0) << "delivered from the main loop, not from start()";
        ASSERT_TRUE(runMainLoopUntil([&] { return outcome.failed > 0; })) << url;
        EXPECT_EQ(outcome.finished, 0);
        EXPECT_EQ(outcome.error.kind, Kind::UnsupportedAddress) << url;
    }
    // Checked after the loop, so it holds for all the addresses: none of them led to an http.get
    // event.
    EXPECT_TRUE(sentUrls.empty());
}

TEST_F(HttpClientTest, CancelledRequestFailsOnceAndNeverFinishes) {
    Outcome outcome;
    auto request = makeRequest(server.url("/stall"), outcome);
    request->start();
    // Cancel once the server has the request, so a live transfer is stopped.
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/stall") == 1; }));
    request->cancel();
    // A repeated cancel must have no effect. The count of failures is checked at the end of the
    // test, after another request has kept the main loop running, so a late second delivery would
    // show up.
    request->cancel();
    ASSERT_TRUE(runMainLoopUntil([&] { return outcome.failed > 0; }));
    EXPECT_EQ(outcome.error.kind, Kind::Cancelled);
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);

    // A fresh request afterwards still works, and the cancelled one stays silent.
    Outcome after;
    runToEnd(makeRequest(server.url("/hello"), after), after);
    EXPECT_EQ(after.finished, 1) << after.error.description;
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.finished, 0);
}

TEST_F(HttpClientTest, CallbacksDoNotRunOnceTheirTargetIsGone) {
    Outcome outcome;
    auto request = makeRequest(server.url("/hello"), outcome);
    auto owner = std::make_shared<int>(0);
    request->setTarget(owner);
    request->start();
    // The loop has not run since start(), so the target is gone before anything can be delivered.
    // This works only if the request does not keep its target alive.
    owner.reset();
    // No callback will change `outcome`, so the wait watches the client's running count instead.
    // The request itself still reaches Finished.
    ASSERT_TRUE(runMainLoopUntil([&] { return HttpClient::shared().runningCount() == 0; }));
    EXPECT_EQ(request->state(), HttpRequest::State::Finished);
    EXPECT_EQ(outcome.finished + outcome.failed, 0);
}

TEST_F(HttpClientTest, ShutdownCancelsRunningRequestsAndTheNextRequestStartsAgain) {
    Outcome stalled;
    auto request = makeRequest(server.url("/stall"), stalled);
    request->start();
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/stall") == 1; }));
    // The server holds /stall for up to 5 s, so the transfer is still open here and the failure
    // can only come from the shutdown.
    HttpClient::shared().shutdown();
    ASSERT_TRUE(runMainLoopUntil([&] { return stalled.failed > 0; }));
    EXPECT_EQ(stalled.error.kind, Kind::Cancelled);

    Outcome fresh;
    runToEnd(makeRequest(server.url("/hello"), fresh), fresh);
    EXPECT_EQ(fresh.finished, 1) << fresh.error.description;
}
