#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A small web site on 127.0.0.1 (an ephemeral port) served from its own thread, with
// the routes the network tests need:
//   /hello            200, UTF-8 text, header X-Greeting
//   /missing          404 with an HTML page
//   /latin1           ISO-8859-1 text;  /no-charset  text/plain without a charset
//   /stall            answers only when released (teardown) or after 5 s
//   /trickle          six chunks, 0.1 s apart
//   /bytes/N          N bytes with a Content-Length;  /stream/N  N bytes, chunked
//   /redirect/N       N redirects, then "arrived";  /redirect-to-ftp
//   /hold             holds 0.3 s, counting how many are held at once
class LocalServer {
public:
    LocalServer();
    ~LocalServer();

    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    int mostHeldAtOnce() const;

private:
    void addRoutes();
    void countHit(const std::string& path);
    // Waits up to `seconds`; true when released early (the server is going down).
    bool waitUnlessReleased(double seconds);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, int> hits_;
    int held_ = 0;
    int mostHeld_ = 0;
};

// A TCP port on 127.0.0.1 that is bound but not listening: connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    std::string url(const std::string& path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// Runs the main loop on the real clock until `done` holds or `seconds` have passed.
bool runMainLoopUntil(const std::function<bool()>& done, double seconds = 5.0);
// Prepares the main loop for tests with real sockets: real clock, loop on this thread,
// and no proxy for the local server.
void useMainLoopWithRealTime();
