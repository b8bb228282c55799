#include "LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

using namespace std::chrono_literals;

LocalServer::LocalServer() {
    // A slow route blocks its thread for as long as it waits, so the pool must have more threads
    // than a test has requests stalled at once. The server takes ownership of the pool.
    server_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.set_keep_alive_timeout(1);
    addRoutes();
    // Binding here, before the thread starts, means url() has the real port as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("local test server could not bind");
    // The socket already listens, so connections made before the thread accepts them wait.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A server stopped before its thread has begun listening would never return from
    // listening: the destructor waits for that moment, so it cannot hang.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(1ms);
}

// The order matters: waiting routes are released first, then the server stops, then its thread is
// joined. Without the release, join() could wait up to 5 s for a route such as /stall.
LocalServer::~LocalServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a route cannot test the flag, find it false and go to sleep
        // just after the notification has gone out.
        isReleased_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
}

std::string LocalServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// A path that was never requested gives 0. Only routes that count their hits show up here:
// /trickle and /latin1, for example, stay at 0.
int LocalServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
}

int LocalServer::mostHeldAtOnce() const {
    std::lock_guard lock(mutex_);
    return mostHeld_;
}

void LocalServer::countHit(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++hits_[path];
}

bool LocalServer::waitUnlessReleased(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate makes a spurious wake-up go back to waiting, and makes a call after the
    // release return true at once.
    return released_.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return isReleased_; });
}

void LocalServer::addRoutes() {
    server_.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
        countHit(req.path);
        res.set_header("X-Greeting", "hi");
        res.set_content("h\xC3\xA9llo w\xC3\xB6rld", "text/plain; charset=utf-8");
    });
    server_.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
        countHit(req.path);
        res.status = 404;
        res.set_content("<html><body>Not here</body></html>", "text/html");
    });
    server_.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("caf\xE9 cr\xE8me", "text/plain; charset=ISO-8859-1");
    });
    server_.Get("/no-charset", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("\xE9t\xE9", "text/plain");
    });
    server_.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
        countHit(req.path);
        waitUnlessReleased(5.0);
        res.set_content("late", "text/plain");
    });
    server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
        // Not a text type: the server would compress text and hold it back meanwhile.
        res.set_chunked_content_provider(
            "application/octet-stream", [this, sent = 0](size_t, httplib::DataSink& sink) mutable {
                if (sent == 6 || waitUnlessReleased(0.1)) {
                    sink.done();
                    return true;
                }
                std::string chunk = "chunk" + std::to_string(sent++) + "\n";
                return sink.write(chunk.data(), chunk.size());
            });
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
    });
    server_.Get(R"(/stream/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        size_t total = std::stoul(req.matches[1]);
        res.set_chunked_content_provider(
            "application/octet-stream",
            [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                if (sent == total) {
                    sink.done();
                    return true;
                }
                // The last piece is whatever remains: 65537 bytes go out as eight pieces of 8192
                // and one of 1. With N = 0 the body ends on the first call.
                std::string chunk(std::min<size_t>(8192, total - sent), 'x');
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
    });
    server_.Get(R"(/redirect/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        // The number counts the redirects still to come: /redirect/2 sends the client to
        // /redirect/1, then to /redirect/0, which answers.
        int left = std::stoi(req.matches[1]);
        if (left == 0) {
            res.set_content("arrived", "text/plain");
            return;
        }
        res.set_redirect(url("/redirect/" + std::to_string(left - 1)));
    });
    server_.Get("/redirect-to-ftp", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("ftp://127.0.0.1:1/file");
    });
    server_.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            ++hits_[req.path];
            // Raising the count and noting the peak happen under one lock, so two requests
            // arriving together cannot miss each other.
            mostHeld_ = std::max(mostHeld_, ++held_);
        }
        // Must run without the lock, since waitUnlessReleased takes the same mutex and the other
        // held requests need it to be counted.
        waitUnlessReleased(0.3);
        {
            std::lock_guard lock(mutex_);
            // Lowered before the answer goes out. A client that starts its next request on
            // receiving this one is therefore never counted together with it, and the peak stays
            // true to what really overlapped.
            --held_;
        }
        res.set_content("held", "text/plain");
    });
}

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname below reads back which one it
    // was. There is no call to listen, which is what makes connections fail.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("could not reserve a local port");
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) ::close(socket_);
}

std::string RefusingPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// `done` is tested before the clock, so a condition that already holds returns true without
// running the loop at all.
bool runMainLoopUntil(const std::function<bool()>& done, double seconds) {
    using platform::Clock;
    double deadline = Clock::now() + seconds;
    while (!done()) {
        double now = Clock::now();
        if (now >= deadline) return false;
        // Runs in slices of at most 0.02 s, because `done` may depend on something that does not
        // wake the loop, such as a hit counted on a server thread.
        platform::RunLoop::main().runUntil(std::min(deadline, now + 0.02));
    }
    return true;
}

// Call this before starting a request, on the thread that will pump the loop, since that thread
// becomes the main one.
void useMainLoopWithRealTime() {
    platform::Clock::useRealTime();
    platform::RunLoop::markCurrentAsMain();
    // Requests to the local server must never go through a proxy from the environment.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
}
