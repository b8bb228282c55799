#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/promotion/AppInfoCollection.h"

namespace platform {
class HttpRequest;
}  // namespace platform

namespace jigsy {

// Asks the promotion server, once per start, whether a newer catalogue exists, and merges
// a newer one into the working catalogue loaded from the archive. Main thread only.
class PromotionLoader : public std::enable_shared_from_this<PromotionLoader> {
public:
    // "/backend?version=%d&appid=%d&lang=%@&device=%@" on the promotion host.
    static constexpr double kRequestTimeout = 10.0;
    // The document is a few kilobytes: a server that has not sent it all by then (a byte
    // now and then) is given up on like one that sends nothing.
    static constexpr double kLongestAnswerTime = 30.0;

    // Loads the working catalogue of the current language code.
    static std::shared_ptr<PromotionLoader> initWithDevice(int device);
    ~PromotionLoader();

    // The working catalogue (owned); null when the archive could not be read.
    const AppInfoCollectionPtr& appInfoCollection() const { return appInfoCollection_; }
    int device() const { return device_; }

    void launchPromotionActivities();
    void loadPromotionsFromServerInBackground();
    void requestFinished(platform::HttpRequest& request);
    void requestFailed(platform::HttpRequest& request);
    // Reads the promotion document and merges a newer catalogue.
    void parseJSon(const std::string& text);

    // The address asked for: the promotion host with the path and query of the request;
    // empty when no host is configured.
    std::string requestAddress() const;

    // Tests only: seconds without data after which the request fails.
    static void setRequestTimeoutForTesting(double seconds);

private:
    PromotionLoader() = default;

    AppInfoCollectionPtr appInfoCollection_;
    int device_ = 1;
    std::shared_ptr<platform::HttpRequest> request_;
};

}  // namespace jigsy
