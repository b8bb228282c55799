#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class HttpRequest;

// Runs every HTTP transfer of the process on one worker thread and hands the outcomes
// to the main run loop. Requests reach it through HttpRequest::start; the application
// only needs shutdown() before it leaves main (it also happens when the main thread ends).
class HttpClient {
public:
    static HttpClient& shared();

    // Cancels every running request (their failures are posted to the main loop) and
    // joins the worker thread. The next request starts the worker again.
    void shutdown();

    // Requests sent and not yet delivered.
    size_t runningCount() const;

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    friend class HttpRequest;

    HttpClient();
    void send(const std::shared_ptr<HttpRequest>& request);
    void abort(HttpRequest& request);

    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
