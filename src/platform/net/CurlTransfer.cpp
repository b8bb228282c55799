/*
 * Carries one HTTP GET on a curl easy handle, from options to a result. The constructor sets the
 * handle up and registers the object's own address with curl, so the object must stay where it is
 * while the handle lives. Curl then calls back with header lines and body bytes, which are
 * collected here and also push the idle deadline forward. The outcome is built by finish() from
 * curl's code, by timedOut() when the deadline has passed, or by failure() when setup went wrong.
 */
#include "CurlTransfer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "platform/net/HttpRequest.h"

namespace platform {

namespace {

// Longest time-out honoured (a day); longer, infinite or non-positive ones are unusable.
constexpr double kLongestTimeout = 86400;

// The negated comparison also sends NaN to the fallback. A finite value above the limit is
// shortened, not refused: 100000 becomes 86400.
double usableTimeout(double seconds, double fallback) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return fallback;
    return std::min(seconds, kLongestTimeout);
}

// Expects seconds that went through usableTimeout: an infinite or huge value would not fit the
// clock's integer ticks.
std::chrono::steady_clock::duration durationOf(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// %g drops trailing zeros, so messages read "30" or "0.5" and not "30.000000".
std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

// The idle clock starts at `now`, so a server that never sends a byte still runs into the
// deadline.
CurlTransfer::CurlTransfer(uint64_t id, TransferSettings settings, TimePoint now)
    : id_(id), settings_(std::move(settings)), started_(now), lastData_(now) {
    settings_.timeout = usableTimeout(settings_.timeout, HttpRequest::kDefaultTimeout);
    settings_.longestDuration =
        usableTimeout(settings_.longestDuration, HttpRequest::kDefaultLongestDuration);
    easy_ = curl_easy_init();
    if (!easy_) {
        // Without a handle no option can be set; failure() reports this code.
        setupError_ = CURLE_OUT_OF_MEMORY;
        return;
    }
    auto maxBody = static_cast<curl_off_t>(settings_.maxBodySize);
    CURLcode code = CURLE_OK;
    // After the first failure the remaining options are skipped, so `code` keeps the error that
    // mattered. curl_easy_setopt is variadic and reads each value by the option's type, hence the
    // 1L literals and the curl_off_t cast.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy_, option, value);
    };
    set(CURLOPT_URL, settings_.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    // Signals cannot be used from a worker thread; curl then resolves in its own thread.
    set(CURLOPT_NOSIGNAL, 1L);
    // Only web addresses, also when a server redirects somewhere else.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(HttpRequest::kMaxRedirects));
    // Peers are checked (curl's defaults, stated so nobody loosens them by accident).
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Any compression curl can undo; the size cap applies to the decoded body.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_MAXFILESIZE_LARGE, maxBody);
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::receiveBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_HEADERFUNCTION, &CurlTransfer::receiveHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, errorText_);
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    setupError_ = code;
    ready_ = code == CURLE_OK;
}

CurlTransfer::~CurlTransfer() {
    if (easy_) curl_easy_cleanup(easy_);
}

// Works because the constructor stored `this` under CURLOPT_PRIVATE; that is the last option set,
// so a handle whose setup failed yields null.
CurlTransfer* CurlTransfer::fromHandle(CURL* easy) {
    char* self = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self);
    return reinterpret_cast<CurlTransfer*>(self);
}

// The idle limit moves with each callback, the total limit stays fixed. With limits of 30 s and
// 300 s and data last seen at 290 s, the result is 300 s after the start, not 320.
CurlTransfer::TimePoint CurlTransfer::deadline() const {
    return std::min(lastData_ + durationOf(settings_.timeout),
                    started_ + durationOf(settings_.longestDuration));
}

size_t CurlTransfer::receiveBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    size_t bytes = size * count;
    transfer.lastData_ = std::chrono::steady_clock::now();
    // Compares with the room left, which cannot wrap because this check keeps the body within the
    // cap. With a cap of 100 and 90 bytes held, 10 more fit and 11 are refused.
    if (bytes > transfer.settings_.maxBodySize - transfer.body_.size()) {
        transfer.bodyTooLarge_ = true;
        return 0;  // anything but `bytes` makes curl stop with CURLE_WRITE_ERROR
    }
    transfer.body_.insert(transfer.body_.end(), data, data + bytes);
    return bytes;
}

// Header lines count as data too, so they postpone the idle deadline.
size_t CurlTransfer::receiveHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    size_t bytes = size * count;
    transfer.lastData_ = std::chrono::steady_clock::now();
    transfer.headerLine(std::string_view(data, bytes));
    return bytes;
}

void CurlTransfer::headerLine(std::string_view line) {
    line = withoutLineEnd(line);
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim 100): keep only the last.
        headers_.clear();
        return;
    }
    // The blank line that ends a header block. Testing it here also keeps front() below off an
    // empty view.
    if (line.empty()) return;
    if ((line.front() == ' ' || line.front() == '\t') && !headers_.empty()) {
        // An old-style folded line continues the previous header.
        headers_.back().second += ' ';
        headers_.back().second += trimBlanks(line);
        return;
    }
    // Splits at the first colon only: "X: a:80" gives "X" and "a:80". Repeated names stay separate
    // entries in order of arrival.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    headers_.emplace_back(std::string(trimBlanks(line.substr(0, colon))),
                          std::string(trimBlanks(line.substr(colon + 1))));
}

// Only curl's code decides success, so a 404 is an ordinary response with its status and body.
// Headers and body are moved out, so call this once.
TransferResult CurlTransfer::finish(CURLcode code) {
    TransferResult result;
    if (code != CURLE_OK) {
        result.error = errorFor(code);
        return result;
    }
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    result.response.status = static_cast<int>(status);
    result.response.headers = std::move(headers_);
    result.response.body = std::move(body_);
    return result;
}

TransferResult CurlTransfer::timedOut() const {
    TransferResult result;
    // Compares the same two limits as deadline() to name the one that fell first; a tie counts as
    // the total limit. With 30 s and 300 s, last data at 100 s gives 300 <= 130, false, so "no
    // data" is reported.
    const bool tooLong = started_ + durationOf(settings_.longestDuration) <=
                         lastData_ + durationOf(settings_.timeout);
    result.error = HttpError{
        HttpError::Kind::TimedOut,
        tooLong
            ? "timed out (not complete after " + formatSeconds(settings_.longestDuration) + " s)"
            : "timed out (no data for " + formatSeconds(settings_.timeout) + " s)"};
    return result;
}

TransferResult CurlTransfer::failure() const {
    TransferResult result;
    result.error = errorFor(setupError_);
    return result;
}

// Joins a fixed phrase with curl's own detail in brackets; codes not listed stay "transfer
// failed".
HttpError CurlTransfer::errorFor(CURLcode code) const {
    using Kind = HttpError::Kind;
    Kind kind = Kind::TransferFailed;
    std::string what = "transfer failed";
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            kind = Kind::TimedOut;
            what = "timed out";
            break;
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osError);
            kind = Kind::ConnectionFailed;
            what = osError == ECONNREFUSED ? "connection refused" : "could not connect";
            break;
        }
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            kind = Kind::HostNotFound;
            what = "host not found";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            kind = Kind::TooManyRedirects;
            what = "too many redirects";
            break;
        case CURLE_FILESIZE_EXCEEDED:
            kind = Kind::ResponseTooLarge;
            break;
        // receiveBody's refusal arrives as a plain write error; only the flag it set tells an
        // oversized body from other write failures.
        case CURLE_WRITE_ERROR:
            if (bodyTooLarge_) kind = Kind::ResponseTooLarge;
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            kind = Kind::UnsupportedAddress;
            what = "unsupported address";
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            kind = Kind::SecureConnectionFailed;
            what = "secure connection failed";
            break;
        default:
            break;
    }
    if (kind == Kind::ResponseTooLarge)
        what = "response too large (over " + std::to_string(settings_.maxBodySize) + " bytes)";
    // Curl's error buffer is more specific but may be empty, in which case the generic text for
    // the code is used.
    std::string detail = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
    return HttpError{kind, what + " (" + detail + ")"};
}

}  // namespace platform
