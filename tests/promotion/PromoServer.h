#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A promotion server on 127.0.0.1 (an ephemeral port) that serves a catalogue folder as
// any static web server would: "/backend" is the folder's file "backend" whatever the
// query, pictures are the folder's files. Tests may replace the answer of a path or make
// it stall until the server goes down.
class PromoServer {
public:
    explicit PromoServer(std::string folder);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // "127.0.0.1:PORT", for --promo-host.
    std::string host() const;
    std::string url(const std::string& path) const;
    const std::string& folder() const { return folder_; }

    // Answers `path` with this instead of the folder's file.
    void answer(const std::string& path, int status, const std::string& contentType,
                const std::string& body);
    // Holds every request of `path` until the server goes down.
    void stall(const std::string& path);

    // Every request so far, as "path?query", in order of arrival.
    std::vector<std::string> requests() const;
    int hits(const std::string& path) const;

private:
    struct Answer {
        int status;
        std::string contentType;
        std::string body;
    };

    httplib::Server server_;
    std::string folder_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> stalled_;
    std::vector<std::string> requests_;
};
