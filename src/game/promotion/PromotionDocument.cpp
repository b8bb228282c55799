/*
 * Turns the text of a promotion document into a catalogue. parse keeps the JSON if its top level
 * is an object, version reads one number, and catalogue reads the remaining values through small
 * checked readers. A value of the wrong kind throws UnexpectedDocumentValue before the catalogue
 * is built, so callers get a whole catalogue or none.
 */
#include "game/promotion/PromotionDocument.h"

#include <optional>

namespace jigsy {
namespace {

using platform::JsonValue;

// Null counts as a scalar too, so readInteger and readBool do not refuse a missing or null value;
// they pass it on to the platform's conversion.
bool isScalar(const JsonValue& value) {
    return !value.isArray() && !value.isObject();
}

// An integer as the platform reads one: numbers and numeric strings alike.
int32_t readInteger(const JsonValue& value, const char* key) {
    if (!isScalar(value)) throw UnexpectedDocumentValue(std::string("not a number: ") + key);
    return value.intValue();
}

bool readBool(const JsonValue& value, const char* key) {
    if (!isScalar(value)) throw UnexpectedDocumentValue(std::string("not a boolean: ") + key);
    return value.boolValue();
}

// A string, or absent when the key is missing or null.
std::optional<std::string> readString(const JsonValue& object, const char* key) {
    const JsonValue& value = object[key];
    if (value.isNull()) return std::nullopt;
    if (!value.isString()) throw UnexpectedDocumentValue(std::string("not a string: ") + key);
    return value.stringValue();
}

// A missing or null list gives nullopt, while [] gives an empty list; AppInfoCollection treats the
// two as different. One element that is an array or object makes the whole list fail.
std::optional<AppIdList> readIds(const JsonValue& document, const char* key) {
    const JsonValue& value = document[key];
    if (value.isNull()) return std::nullopt;
    if (!value.isArray()) throw UnexpectedDocumentValue(std::string("not a list: ") + key);
    AppIdList ids;
    for (const JsonValue& id : value.elements())
        ids.push_back(readInteger(id, key));
    return ids;
}

AppInfoDictionary readApps(const JsonValue& document) {
    AppInfoDictionary apps;
    const JsonValue& list = document["appsPopupList"];
    // A document without the list is accepted and gives no apps; merging it leaves the stored
    // records alone.
    if (list.isNull()) return apps;
    if (!list.isArray()) throw UnexpectedDocumentValue("not a list: appsPopupList");
    for (const JsonValue& entry : list.elements()) {
        // One bad entry rejects the document instead of being skipped, so a partly read list does
        // not reach the stored catalogue.
        if (!entry.isObject()) throw UnexpectedDocumentValue("not an object in appsPopupList");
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

PromotionDocument PromotionDocument::parse(const std::string& text) {
    PromotionDocument result;
    std::optional<JsonValue> parsed = JsonValue::parse(text);
    // Text that is not valid JSON, or whose top level is a list or a plain value, leaves the
    // default document in place without an exception.
    if (parsed && parsed->isObject()) result.document_ = std::move(*parsed);
    return result;
}

int32_t PromotionDocument::version() const {
    return document_["version"].intValue();
}

// Reads the parts into locals first and assembles them at the end, once the checks have passed.
AppInfoCollectionPtr PromotionDocument::catalogue(const std::string& language) const {
    AppInfoDictionary apps = readApps(document_);
    std::optional<AppIdList> rotation = readIds(document_, "appIdsToRotateOnStartPage");
    std::optional<AppIdList> popupOrder = readIds(document_, "appIdsToShowInPopupListInOrder");
    std::optional<std::string> titleURL = readString(document_, "popupListTitleURL");
    const bool displayNewAppSplash =
        readBool(document_["displayNewAppSplash"], "displayNewAppSplash");
    // The title picture is null because the document carries just its address; the stored
    // catalogue downloads it when that address differs from its own.
    return AppInfoCollection::initWith(std::move(apps), std::move(titleURL), nullptr,
                                       displayNewAppSplash, std::move(rotation),
                                       std::move(popupOrder), version(), language);
}

}  // namespace jigsy
