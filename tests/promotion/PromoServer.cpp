/*
 * Runs an HTTP server on its own thread and lets a test steer its answers while requests arrive. A
 * pre-routing handler records each request, then stalls it, gives a replaced answer or leaves it
 * to the mounted folder, in that order. The handler runs on worker threads, so the mutex guards
 * the records, answers and stalls it shares with the test.
 */
#include "PromoServer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

PromoServer::PromoServer(std::string folder) : folder_(std::move(folder)) {
    // A stalled request occupies a worker, so several are needed for other paths to be served
    // meanwhile.
    server_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    server_.set_keep_alive_timeout(1);
    server_.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            // The target as sent keeps the query's order, which the tests compare.
            requests_.push_back(request.target);
            if (std::find(stalled_.begin(), stalled_.end(), request.path) != stalled_.end()) {
                // Waiting gives up the lock, so other requests and the test's own calls go on. The
                // wait ends after 20 seconds at the latest.
                released_.wait_for(lock, std::chrono::seconds(20), [this] { return isReleased_; });
                response.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            }
            auto answer = answers_.find(request.path);
            if (answer == answers_.end()) return httplib::Server::HandlerResponse::Unhandled;
            response.status = answer->second.status;
            response.set_content(answer->second.body, answer->second.contentType);
            return httplib::Server::HandlerResponse::Handled;
        });
    if (!server_.set_mount_point("/", folder_))
        throw std::runtime_error("promotion test server: no folder " + folder_);
    // Binding before the thread starts makes the port known to host() and url() as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("promotion test server could not bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A server stopped before its thread has begun to listen would listen on for ever.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stalled handlers are released before the stop; otherwise join() would wait for their workers
// until the 20 seconds ran out.
PromoServer::~PromoServer() {
    {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
}

std::string PromoServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string PromoServer::url(const std::string& path) const {
    return "http://" + host() + path;
}

void PromoServer::answer(const std::string& path, int status, const std::string& contentType,
                         const std::string& body) {
    std::lock_guard lock(mutex_);
    answers_[path] = Answer{status, contentType, body};
}

void PromoServer::stall(const std::string& path) {
    std::lock_guard lock(mutex_);
    stalled_.push_back(path);
}

std::vector<std::string> PromoServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int PromoServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Counts the path alone or followed by a query: "/a.png" matches "/a.png?x=1" but not
    // "/a.pngx".
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](auto& r) {
        return r == path || r.rfind(path + "?", 0) == 0;
    }));
}
