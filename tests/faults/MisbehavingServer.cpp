/*
 * Serves HTTP on a loopback port, with a handler per path deciding what is sent, when and how much
 * of it. One thread accepts connections and gives each its own thread, which reads the request
 * head, counts the hit and runs the handler on a Connection. Waits also poll a stop pipe, so the
 * destructor can wake all these threads before joining them. A mutex guards the handlers and hit
 * counts they share with the test.
 */
#include "MisbehavingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Waits until `socket` is ready for `events` or the stop pipe is written; false on stop or
// after `milliseconds`.
bool waitFor(int socket, short events, int stopSignal, int milliseconds) {
    pollfd fds[2] = {{socket, events, 0}, {stopSignal, POLLIN, 0}};
    int ready = ::poll(fds, 2, milliseconds);
    // A stop wins when both are ready. An error or hang-up on the socket also counts as ready, and
    // shows in the caller's next send or recv.
    return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

std::string reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

bool MisbehavingServer::Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping_ || !waitFor(socket_, POLLOUT, stopSignal_, 5000)) return false;
        // With MSG_NOSIGNAL a client that has gone away gives an error here; a SIGPIPE would by
        // default end the whole test process.
        ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool MisbehavingServer::Connection::sendHead(int status, const std::string& contentType,
                                             std::optional<size_t> contentLength,
                                             const std::string& moreHeaders) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\n";
    if (!contentType.empty()) head += "Content-Type: " + contentType + "\r\n";
    // Without a length the client can tell the body's end only by the close. The number is not
    // checked against what is sent later, so a handler can promise more than it delivers.
    if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
    head += moreHeaders;
    head += "Connection: close\r\n\r\n";
    return send(head);
}

bool MisbehavingServer::Connection::sendAll(int status, const std::string& contentType,
                                            const std::string& body) {
    return sendHead(status, contentType, body.size()) && send(body);
}

bool MisbehavingServer::Connection::pause(double seconds) {
    pollfd stop = {stopSignal_, POLLIN, 0};
    // The poll doubles as a sleep: 0.25 waits 250 ms and gives true when nothing arrives, while a
    // stop ends it early with false.
    return !stopping_ && ::poll(&stop, 1, static_cast<int>(seconds * 1000)) == 0;
}

MisbehavingServer::MisbehavingServer() {
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which asks the system for a free one; getsockname then fills in the
    // number chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

MisbehavingServer::~MisbehavingServer() {
    // The byte written next is not read by any thread, so the pipe stays readable and wakes all of
    // them.
    stopping_ = true;
    (void)!::write(stopPipe_[1], "x", 1);
    // Joined first because the acceptor adds to connections_; after that the loop below can walk
    // it without the lock.
    acceptor_.join();
    for (auto& connection : connections_)
        connection.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string MisbehavingServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string MisbehavingServer::url(const std::string& path) const {
    return "http://" + host() + path;
}

void MisbehavingServer::on(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> guard(mutex_);
    handlers_[path] = std::move(handler);
}

int MisbehavingServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
}

void MisbehavingServer::acceptLoop() {
    while (waitFor(listener_, POLLIN, stopPipe_[0], -1)) {
        int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        std::lock_guard<std::mutex> guard(mutex_);
        connections_.emplace_back([this, socket] {
            serve(socket);
            ::close(socket);
        });
    }
}

void MisbehavingServer::serve(int socket) {
    std::string request;
    char buffer[4096];
    // The head may arrive in pieces, so reading goes on until its blank line or 64 KiB.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        if (!waitFor(socket, POLLIN, stopPipe_[0], 10000)) return;
        ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET /path?query HTTP/1.1"
    size_t start = request.find(' ');
    // Ending at a "?" drops the query: "GET /a?x=1 HTTP/1.1" gives "/a".
    size_t end = start == std::string::npos ? start : request.find_first_of(" ?", start + 1);
    if (end == std::string::npos) return;
    const std::string path = request.substr(start + 1, end - start - 1);
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Counted before the lookup, so paths answered with 404 have hits too.
        ++hits_[path];
        auto found = handlers_.find(path);
        // Copied so that the handler runs outside the lock; a slow one then holds up neither other
        // connections nor hits().
        if (found != handlers_.end()) handler = found->second;
    }
    Connection connection(socket, stopping_, stopPipe_[0]);
    if (handler)
        handler(connection);
    else
        connection.sendAll(404, "text/html", "<html><body>not here</body></html>");
}
