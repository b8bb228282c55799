#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A web server on 127.0.0.1 (an ephemeral port) whose answers are written byte by byte by
// the test, so that it can misbehave as a real server or network does: never answer,
// stop in the middle, send too much, send slowly. Each connection gets its own thread and
// one answer, then is closed.
class MisbehavingServer {
public:
    // The open connection of one request; sending fails once the client has gone or the
    // server is going down.
    class Connection {
    public:
        Connection(int socket, const std::atomic<bool>& stopping, int stopSignal)
            : socket_(socket), stopping_(stopping), stopSignal_(stopSignal) {}
        bool send(std::string_view bytes);
        // Status line and headers; a body length when there is one to announce.
        bool sendHead(int status, const std::string& contentType,
                      std::optional<size_t> contentLength, const std::string& moreHeaders = {});
        // A complete answer.
        bool sendAll(int status, const std::string& contentType, const std::string& body);
        // Waits; false when the server goes down meanwhile.
        bool pause(double seconds);

    private:
        int socket_;
        const std::atomic<bool>& stopping_;
        int stopSignal_;
    };
    using Handler = std::function<void(Connection&)>;

    MisbehavingServer();
    ~MisbehavingServer();
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    // "127.0.0.1:PORT", for --promo-host.
    std::string host() const;
    std::string url(const std::string& path) const;
    // Answers requests of `path` (the query left out); other paths get a 404.
    void on(const std::string& path, Handler handler);
    int hits(const std::string& path) const;

private:
    void acceptLoop();
    void serve(int socket);

    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
