#include "game/promotion/PromotionLoader.h"

#include <atomic>
#include <stdexcept>

#include "game/promotion/PromoGlobals.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/JsonValue.h"

namespace jigsy {
namespace {

std::atomic<double> requestTimeout{PromotionLoader::kRequestTimeout};

// A value of a kind the document must not hold there; the exchange then ends unwritten.
class UnexpectedValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using platform::JsonValue;

bool isScalar(const JsonValue& value) {
    return !value.isArray() && !value.isObject();
}

// An integer as the platform reads one: numbers and numeric strings alike.
int32_t readInteger(const JsonValue& value, const char* key) {
    if (!isScalar(value)) throw UnexpectedValue(std::string("not a number: ") + key);
    return value.intValue();
}

bool readBool(const JsonValue& value, const char* key) {
    if (!isScalar(value)) throw UnexpectedValue(std::string("not a boolean: ") + key);
    return value.boolValue();
}

// A string, or absent when the key is missing or null.
std::optional<std::string> readString(const JsonValue& object, const char* key) {
    const JsonValue& value = object[key];
    if (value.isNull()) return std::nullopt;
    if (!value.isString()) throw UnexpectedValue(std::string("not a string: ") + key);
    return value.stringValue();
}

std::optional<AppIdList> readIds(const JsonValue& document, const char* key) {
    const JsonValue& value = document[key];
    if (value.isNull()) return std::nullopt;
    if (!value.isArray()) throw UnexpectedValue(std::string("not a list: ") + key);
    AppIdList ids;
    for (const JsonValue& id : value.elements())
        ids.push_back(readInteger(id, key));
    return ids;
}

AppInfoDictionary readApps(const JsonValue& document) {
    AppInfoDictionary apps;
    const JsonValue& list = document["appsPopupList"];
    if (list.isNull()) return apps;
    if (!list.isArray()) throw UnexpectedValue("not a list: appsPopupList");
    for (const JsonValue& entry : list.elements()) {
        if (!entry.isObject()) throw UnexpectedValue("not an object in appsPopupList");
        auto app = std::make_shared<AppInfo>();
        app->setAppId(readInteger(entry["appId"], "appId"));
        app->setAppIconURL(readString(entry, "appIconURL"));
        app->setAppIconInPopupURL(readString(entry, "appIconInPopupURL"));
        app->setAppstoreURL(readString(entry, "appstoreURL"));
        app->setSplashPromotionURL(readString(entry, "splashPromotionURL"));
        // A later record of the same app replaces an earlier one.
        apps[app->appId()] = std::move(app);
    }
    return apps;
}

}  // namespace

std::shared_ptr<PromotionLoader> PromotionLoader::initWithDevice(int device) {
    std::shared_ptr<PromotionLoader> loader(new PromotionLoader());
    loader->device_ = device;
    loader->appInfoCollection_ = AppInfoCollection::initFromDisk(PromoGlobals::getUserLanguage());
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
    const std::string address = requestAddress();
    if (address.empty()) {
        platform::Log::write("request failed: no promotion server configured");
        return;
    }
    if (request_) request_->clearCallbacksAndCancel();
    request_ = platform::HttpRequest::create(address);
    request_->setTimeout(requestTimeout);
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
    const std::optional<JsonValue> parsed = JsonValue::parse(text);
    const JsonValue document = parsed && parsed->isObject() ? *parsed : JsonValue();
    const int32_t serverVersion = document["version"].intValue();
    const int32_t localVersion = appInfoCollection_->version();
    platform::Log::format("version from server %d", serverVersion);
    platform::Log::format("version locally %d", localVersion);
    if (serverVersion <= localVersion) {
        platform::Log::write("nothing new from server for this version!");
        if (auto listener = appInfoCollection_->delegate()) listener->saveToDiskDidFinish();
        return;
    }
    AppInfoDictionary apps = readApps(document);
    std::optional<AppIdList> rotation = readIds(document, "appIdsToRotateOnStartPage");
    std::optional<AppIdList> popupOrder = readIds(document, "appIdsToShowInPopupListInOrder");
    std::optional<std::string> titleURL = readString(document, "popupListTitleURL");
    const bool displayNewAppSplash =
        readBool(document["displayNewAppSplash"], "displayNewAppSplash");
    auto newer = AppInfoCollection::initWith(
        std::move(apps), std::move(titleURL), nullptr, displayNewAppSplash, std::move(rotation),
        std::move(popupOrder), serverVersion, appInfoCollection_->language());
    // The working catalogue may report the end (and so release this loader) from here on;
    // hold it until the merge has returned.
    auto working = appInfoCollection_;
    working->updateAndSaveIfChanged(newer);
}

}  // namespace jigsy
