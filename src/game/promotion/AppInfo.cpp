/*
 * Holds one promoted app's addresses and pictures, fetches the pictures over HTTP and archives the
 * lot. A fetch runs from updateImagesAsynchronously through getImages into a request queue.
 * requestDone then files the pictures that arrive, and queueFinished drops the queue and tells the
 * delegate by app id. The callbacks hold the record weakly, so a running download does not keep it
 * alive.
 */
#include "game/promotion/AppInfo.h"

#include "ArchivedImage.h"
#include "platform/core/Log.h"
#include "platform/media/ImageLoading.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestQueue.h"

namespace jigsy {
namespace {

// Two absent addresses do not count as the same. A record that lacks one of its three picture
// addresses is therefore treated by areImagesEqualTo as having other pictures.
bool sameAddress(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && *a == *b;
}

}  // namespace

AppInfo::AppInfo() = default;
AppInfo::~AppInfo() = default;

void AppInfo::setQueue(std::shared_ptr<platform::HttpRequestQueue> queue) {
    queue_ = std::move(queue);
}

bool AppInfo::areImagesEqualTo(const AppInfo& other) const {
    return sameAddress(other.appIconInPopupURL_, appIconInPopupURL_) &&
           sameAddress(other.appIconURL_, appIconURL_) &&
           sameAddress(other.splashPromotionURL_, splashPromotionURL_);
}

void AppInfo::updateImagesAsynchronously() {
    std::vector<std::string> addresses;
    for (const auto* address : {&appIconURL_, &appIconInPopupURL_, &splashPromotionURL_}) {
        // The loop ends at the first missing address instead of skipping it, because getImages
        // uses the position as the request's tag. If a missing popup address were skipped, the
        // splash address would move from position 2 to 1 and its picture would carry the popup
        // icon's tag.
        if (!*address) break;
        addresses.push_back(**address);
    }
    getImages(addresses);
}

void AppInfo::getImages(const std::vector<std::string>& addresses) {
    // A queue handed in through setQueue keeps its own settings; the limits below apply just to a
    // queue made here.
    if (!queue_) {
        queue_ = platform::HttpRequestQueue::create();
        queue_->setMaxConcurrentRequests(platform::HttpRequestQueue::kDefaultMaxConcurrentRequests);
        queue_->setCancelsAllOnFailure(true);
    }
    std::weak_ptr<AppInfo> weakSelf = weak_from_this();
    for (size_t k = 0; k < addresses.size(); ++k) {
        platform::Log::format("URL STRING: %s", addresses[k].c_str());
        auto request = platform::HttpRequest::create(addresses[k]);
        request->setTag(static_cast<int64_t>(k));
        request->setTarget(weakSelf);
        request->setOnFinished([weakSelf](platform::HttpRequest& done) {
            if (auto self = weakSelf.lock()) self->requestDone(done);
        });
        request->setOnFailed([weakSelf](platform::HttpRequest& failed) {
            if (auto self = weakSelf.lock()) self->requestWentWrong(failed);
        });
        queue_->addRequest(request);
    }
    // The callback is in place before the queue starts, so the end of a short run is not missed.
    queue_->setOnRunDry([weakSelf](platform::HttpRequestQueue& queue) {
        if (auto self = weakSelf.lock()) self->queueFinished(queue);
    });
    queue_->go();
}

void AppInfo::requestDone(platform::HttpRequest& request) {
    // Data that gives no picture yields null, which replaces the earlier picture; the collection
    // later checks the two icons for this.
    platform::ImagePtr image = platform::imageWithData(request.body());
    switch (request.tag()) {
        case kAppIconTag:
            appIcon_ = std::move(image);
            break;
        case kAppIconInPopupTag:
            appIconInPopup_ = std::move(image);
            break;
        case kSplashPromotionTag:
            splashPromotion_ = std::move(image);
            break;
        default:
            break;
    }
}

void AppInfo::requestWentWrong(platform::HttpRequest& request) {
    platform::Log::format("Request returned an error %s", request.error().description.c_str());
}

void AppInfo::queueFinished(platform::HttpRequestQueue& queue) {
    platform::Log::write("queue finished");
    // The queue stays alive until its callback returns; the record lets go of it now.
    if (queue.requestCount() == 0 && queue_.get() == &queue) queue_.reset();
    if (auto owner = delegate()) owner->imagesDidFinishUpdating(appId_);
}

void AppInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(appId_, "appId");
    encodeOptionalString(coder, appIconURL_, "appIconURL");
    encodeOptionalString(coder, appIconInPopupURL_, "appIconInPopupURL");
    encodeOptionalString(coder, appstoreURL_, "appstoreURL");
    encodeOptionalString(coder, splashPromotionURL_, "splashPromotionURL");
    ArchivedImage::encodeImage(coder, appIcon_, "appIcon");
    ArchivedImage::encodeImage(coder, appIconInPopup_, "appIconInPopup");
    ArchivedImage::encodeImage(coder, splashPromotion_, "splashPromotion");
}

// The keys must match those in encodeWithCoder. The delegate and the queue are not archived, so
// whoever loads a record has to set its delegate again, as AppInfoCollection::initFromDisk does.
bool AppInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    appId_ = coder.decodeInt32ForKey("appId");
    appIconURL_ = coder.decodeStringForKey("appIconURL");
    appIconInPopupURL_ = coder.decodeStringForKey("appIconInPopupURL");
    appstoreURL_ = coder.decodeStringForKey("appstoreURL");
    splashPromotionURL_ = coder.decodeStringForKey("splashPromotionURL");
    appIcon_ = ArchivedImage::decodeImage(coder, "appIcon");
    appIconInPopup_ = ArchivedImage::decodeImage(coder, "appIconInPopup");
    splashPromotion_ = ArchivedImage::decodeImage(coder, "splashPromotion");
    return true;
}

}  // namespace jigsy
