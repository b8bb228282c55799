/*
 * Asks the promotion server for a catalogue newer than the one read from disk and merges it into
 * that working copy. The address carries the local version, app, language and device, and the
 * answer runs from requestFinished into parseJSon, which compares versions before it touches the
 * catalogue. A failed request or an answer that cannot be parsed ends in the log. The loader has
 * to be owned by a shared_ptr, as initWithDevice provides, because the request callbacks reach it
 * through weak_from_this.
 */
#include "game/promotion/PromotionLoader.h"

#include <atomic>

#include "game/promotion/PromoGlobals.h"
#include "game/promotion/PromotionDocument.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

namespace jigsy {
namespace {

// Shared by the loaders of the whole process and read when a request is set up, so a change
// applies to later requests, not to one already running.
std::atomic<double> requestTimeout{PromotionLoader::kRequestTimeout};

}  // namespace

std::shared_ptr<PromotionLoader> PromotionLoader::initWithDevice(int device) {
    std::shared_ptr<PromotionLoader> loader(new PromotionLoader());
    loader->device_ = device;
    loader->appInfoCollection_ = AppInfoCollection::initFromDisk(PromoGlobals::getUserLanguage());
    // Both the catalogue and its title picture may be absent; the log then shows a width of 0.
    const auto* title =
        loader->appInfoCollection_ ? loader->appInfoCollection_->popupListTitle().get() : nullptr;
    platform::Log::format("appInfoCollection.title: %f",
                          title ? static_cast<double>(title->width()) : 0.0);
    return loader;
}

PromotionLoader::~PromotionLoader() {
    if (request_) request_->clearCallbacksAndCancel();
    platform::Log::write("dealloc in promotion loader!");
    platform::Log::write("releasing app info collection!");
}

void PromotionLoader::setRequestTimeoutForTesting(double seconds) {
    requestTimeout = seconds;
}

void PromotionLoader::launchPromotionActivities() {
    loadPromotionsFromServerInBackground();
}

std::string PromotionLoader::requestAddress() const {
    const std::string host = PromoGlobals::promotionHost();
    if (host.empty() || !appInfoCollection_) return {};
    // Every value is digits or letters of our own tables, so nothing needs escaping.
    return "http://" + host + "/backend?version=" + std::to_string(appInfoCollection_->version()) +
           "&appid=" + std::to_string(PromoGlobals::getAppId()) +
           "&lang=" + PromoGlobals::getUserLanguage() +
           "&device=" + PromoGlobals::getDeviceAsString(device_);
}

void PromotionLoader::loadPromotionsFromServerInBackground() {
    if (!appInfoCollection_) {
        platform::Log::write("request failed: no catalogue to update");
        return;
    }
    // The catalogue was checked above, so an empty address can only mean that no host is
    // configured.
    const std::string address = requestAddress();
    if (address.empty()) {
        platform::Log::write("request failed: no promotion server configured");
        return;
    }
    // A repeated launch replaces the request; without this the older one could still deliver its
    // answer next to the new one.
    if (request_) request_->clearCallbacksAndCancel();
    request_ = platform::HttpRequest::create(address);
    request_->setTimeout(requestTimeout);
    request_->setLongestDuration(kLongestAnswerTime);
    // The loader owns the request and the request owns these callbacks, so a strong reference here
    // would keep both alive in a circle.
    std::weak_ptr<PromotionLoader> weakSelf = weak_from_this();
    request_->setTarget(weakSelf);
    request_->setOnFinished([weakSelf](platform::HttpRequest& request) {
        if (auto self = weakSelf.lock()) self->requestFinished(request);
    });
    request_->setOnFailed([weakSelf](platform::HttpRequest& request) {
        if (auto self = weakSelf.lock()) self->requestFailed(request);
    });
    request_->start();
}

void PromotionLoader::requestFinished(platform::HttpRequest& request) {
    platform::Log::write("request finished!");
    // The merge runs inside this block too, so an exception from it is also logged here instead of
    // leaving the network callback.
    try {
        parseJSon(request.text());
    } catch (const std::exception& error) {
        // The document is dropped; the next start asks again with the same version.
        platform::Log::format("promotion document not understood: %s", error.what());
    }
}

void PromotionLoader::requestFailed(platform::HttpRequest& request) {
    platform::Log::format("request failed: %s", request.error().description.c_str());
}

void PromotionLoader::parseJSon(const std::string& text) {
    if (!appInfoCollection_) return;
    // Anything but a JSON object reads as version 0: nothing new.
    const PromotionDocument document = PromotionDocument::parse(text);
    const int32_t serverVersion = document.version();
    const int32_t localVersion = appInfoCollection_->version();
    platform::Log::format("version from server %d", serverVersion);
    platform::Log::format("version locally %d", localVersion);
    // With local version 7, a server answer of 7 or 6 stops here and 8 goes on to the merge. The
    // listener still hears that saving has finished, although nothing was written, so that it is
    // not left waiting.
    if (serverVersion <= localVersion) {
        platform::Log::write("nothing new from server for this version!");
        if (auto listener = appInfoCollection_->delegate()) listener->saveToDiskDidFinish();
        return;
    }
    auto newer = document.catalogue(appInfoCollection_->language());
    // The working catalogue may report the end (and so release this loader) from here on;
    // hold it until the merge has returned.
    auto working = appInfoCollection_;
    working->updateAndSaveIfChanged(newer);
}

}  // namespace jigsy
