/*
 * Keeps the promoted apps of one language, stores them in an archive per language and merges newer
 * data into them. The newer catalogue enters through updateAndSaveIfChanged, which copies plain
 * values at once and starts downloads for a changed title and changed records. Finished downloads
 * come back through requestFinished and imagesDidFinishUpdating, which share two counters; when
 * these meet, the catalogue is saved and its delegate is told. The catalogue must be owned by a
 * shared_ptr, since updating calls shared_from_this.
 */
#include "game/promotion/AppInfoCollection.h"

#include <cctype>

#include "ArchivedImage.h"
#include "platform/core/Log.h"
#include "platform/media/ImageLoading.h"
#include "platform/net/HttpRequest.h"
#include "platform/store/Folders.h"
#include "platform/store/Paths.h"

namespace jigsy {
namespace {

// Language codes are a few letters ("eng", "dan"); anything else could name a file
// outside the documents folder.
constexpr size_t kMaxLanguageCodeLength = 8;

// An absent list and an empty one are written differently. The distinction matters because
// updateAndSaveIfChanged compares the optionals, and an absent list differs from an empty one
// there.
void encodeOptionalIds(platform::KeyedArchiver& coder, const std::optional<AppIdList>& ids,
                       const std::string& key) {
    if (ids)
        coder.encodeInt32Array(*ids, key);
    else
        coder.encodeNull(key);
}

}  // namespace

AppInfoCollection::AppInfoCollection() = default;

AppInfoCollection::~AppInfoCollection() {
    // The title request may be held elsewhere while it runs, so its callbacks are cleared before
    // this object goes.
    if (titleRequest_) titleRequest_->clearCallbacksAndCancel();
    platform::Log::write("DEALLOC in Appinfo collection called");
}

// Ties the class names written in the archive to the types that are built from them. This has to
// happen before a file is unarchived, so initFromDisk calls it first.
void AppInfoCollection::registerArchiveClasses() {
    platform::KeyedUnarchiver::registerClass<AppInfoCollection>(kArchiveClassName);
    platform::KeyedUnarchiver::registerClass<AppInfo>(AppInfo::kArchiveClassName);
    platform::KeyedUnarchiver::registerClass<ArchivedImage>(ArchivedImage::kArchiveClassName);
}

bool AppInfoCollection::isValidLanguageCode(const std::string& language) {
    if (language.empty() || language.size() > kMaxLanguageCodeLength) return false;
    for (char c : language)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// The check comes before the code is joined into the file name, so a refused code never reaches
// the file system through this path.
std::optional<std::string> AppInfoCollection::archivePath(const std::string& language) {
    if (!isValidLanguageCode(language)) return std::nullopt;
    return platform::joinFolderAndFileName(platform::Folders::documentsFolder(),
                                           kArchiveFilePrefix + language + kArchiveFileSuffix);
}

// Returns null for a refused language code, and also when unarchiving gives nothing or an object
// of another type. Callers such as PromoSetup::loadDisplayCatalogue have to tell these cases apart
// themselves.
std::shared_ptr<AppInfoCollection> AppInfoCollection::initFromDisk(const std::string& language) {
    registerArchiveClasses();
    auto path = archivePath(language);
    if (!path) {
        platform::Log::format("no archive for the language code %s", language.c_str());
        return nullptr;
    }
    auto catalogue = std::dynamic_pointer_cast<AppInfoCollection>(
        platform::KeyedUnarchiver::unarchiveObjectWithFile(*path));
    if (!catalogue) return nullptr;
    // Delegates are not part of the archive, so the loaded records are connected to their
    // catalogue here. Without this, a later picture download would have nobody to report to.
    for (auto& [id, record] : catalogue->collection_)
        record->setDelegate(catalogue);
    // The language is not archived either; saveToDisk needs it to find the same file again.
    catalogue->language_ = language;
    return catalogue;
}

std::shared_ptr<AppInfoCollection> AppInfoCollection::initWith(
    AppInfoDictionary collection, std::optional<std::string> popupListTitleURL,
    platform::ImagePtr popupListTitle, bool displayNewAppSplash,
    std::optional<AppIdList> appIdsToRotateOnStartPage,
    std::optional<AppIdList> appIdsToShowInPopupListInOrder, int32_t version,
    std::string language) {
    auto catalogue = std::make_shared<AppInfoCollection>();
    catalogue->collection_ = std::move(collection);
    catalogue->popupListTitleURL_ = std::move(popupListTitleURL);
    catalogue->popupListTitle_ = std::move(popupListTitle);
    catalogue->displayNewAppSplash_ = displayNewAppSplash;
    catalogue->appIdsToRotateOnStartPage_ = std::move(appIdsToRotateOnStartPage);
    catalogue->appIdsToShowInPopupListInOrder_ = std::move(appIdsToShowInPopupListInOrder);
    catalogue->version_ = version;
    catalogue->language_ = std::move(language);
    return catalogue;
}

AppInfoPtr AppInfoCollection::appInfoFromId(int32_t appId) const {
    auto found = collection_.find(appId);
    return found == collection_.end() ? nullptr : found->second;
}

// The delegate is told that saving has ended even when the language gives no path and nothing is
// written. PromoSetup relies on this call to let go of its loader.
void AppInfoCollection::saveToDisk() {
    auto path = archivePath(language_);
    platform::Log::format("save to disk: %s", path ? path->c_str() : "(none)");
    if (path) platform::KeyedArchiver::archiveRootObject(*this, *path);
    if (auto listener = delegate()) listener->saveToDiskDidFinish();
}

// Merges the newer catalogue into this one. Records that the newer one lacks stay as they are;
// nothing is removed. A null argument is ignored without telling the delegate.
void AppInfoCollection::updateAndSaveIfChanged(const std::shared_ptr<AppInfoCollection>& newer) {
    if (!newer) return;
    // 1. A fresh count for this update.
    imagesObjectsToUpdate_ = 0;
    imagesFinishedLoadingCounter_ = 0;
    bool dataChanged = false;
    bool downloadsPending = false;

    // 2.-5. The catalogue's own values.
    if (newer->displayNewAppSplash_ != displayNewAppSplash_) {
        displayNewAppSplash_ = newer->displayNewAppSplash_;
        dataChanged = true;
    }
    if (newer->appIdsToRotateOnStartPage_ != appIdsToRotateOnStartPage_) {
        appIdsToRotateOnStartPage_ = newer->appIdsToRotateOnStartPage_;
        dataChanged = true;
    }
    if (newer->appIdsToShowInPopupListInOrder_ != appIdsToShowInPopupListInOrder_) {
        appIdsToShowInPopupListInOrder_ = newer->appIdsToShowInPopupListInOrder_;
        dataChanged = true;
    }
    if (newer->version_ != version_) {
        version_ = newer->version_;
        dataChanged = true;
    }

    // 6. A new title address: its arrival leads to the save.
    const bool fetchTitle = !(newer->popupListTitleURL_ && popupListTitleURL_ &&
                              *newer->popupListTitleURL_ == *popupListTitleURL_);
    // The stored address changes before the picture arrives, and the old title picture stays until
    // requestFinished replaces it. The title counts as one item in the number the save waits for.
    if (fetchTitle) {
        ++imagesObjectsToUpdate_;
        popupListTitleURL_ = newer->popupListTitleURL_;
        downloadsPending = true;
    }

    // 7. Records: new or with other pictures replace the stored ones and download.
    std::vector<AppInfoPtr> toUpdate;
    auto self = shared_from_this();
    for (const auto& [id, record] : newer->collection_) {
        if (!record) continue;
        // Records whose icon address is the default one, as PromoSetup's seeding sets it, have
        // nothing to download and must not replace stored records.
        if (record->appIconURL() == std::optional<std::string>(AppInfo::kDefaultImageURL)) continue;
        AppInfoPtr stored = appInfoFromId(record->appId());
        if (stored) {
            // A changed store address needs no download, so it is copied into the stored record.
            // If the pictures differ too, the whole record is replaced below and brings its new
            // store address along.
            if (stored->appstoreURL() != record->appstoreURL()) {
                stored->setAppstoreURL(record->appstoreURL());
                dataChanged = true;
            }
            if (stored->areImagesEqualTo(*record)) continue;
        }
        toUpdate.push_back(record);
        // The delegate is set before the download starts so that the record reports back here. The
        // record enters the dictionary before its pictures arrive because imagesDidFinishUpdating
        // looks it up by id.
        record->setDelegate(self);
        collection_[record->appId()] = record;
        downloadsPending = true;
    }

    // 8.-10. Count what the save waits for, then start the downloads.
    imagesObjectsToUpdate_ += static_cast<int32_t>(toUpdate.size());
    // The total is complete before the first download starts. With a new title and two records it
    // is 3; were it still growing, an early arrival could reach a smaller total and save too soon.
    if (fetchTitle) {
        if (popupListTitleURL_)
            grabURLInBackground(*popupListTitleURL_);
        else
            platform::Log::write("request failed: no title address");
    }
    for (const auto& record : toUpdate)
        record->updateImagesAsynchronously();

    // 11.-13. Save now, report that nothing changed, or wait for the downloads.
    if (dataChanged && !downloadsPending) saveToDisk();
    if (!dataChanged && !downloadsPending) {
        if (auto listener = delegate()) listener->saveToDiskDidFinish();
    }
}

void AppInfoCollection::grabURLInBackground(const std::string& address) {
    // An earlier title request loses its callbacks first, so a late answer cannot put an old title
    // in place or be counted for the new update.
    if (titleRequest_) titleRequest_->clearCallbacksAndCancel();
    titleRequest_ = platform::HttpRequest::create(address);
    std::weak_ptr<AppInfoCollection> weakSelf = weak_from_this();
    titleRequest_->setTarget(weakSelf);
    titleRequest_->setOnFinished([weakSelf](platform::HttpRequest& request) {
        if (auto self = weakSelf.lock()) self->requestFinished(request);
    });
    titleRequest_->setOnFailed([weakSelf](platform::HttpRequest& request) {
        if (auto self = weakSelf.lock()) self->requestFailed(request);
    });
    titleRequest_->start();
}

void AppInfoCollection::requestFinished(platform::HttpRequest& request) {
    platform::Log::write("request finished!");
    popupListTitle_ = platform::imageWithData(request.body());
    // A body that gives no picture is not counted as a finished item.
    if (popupListTitle_) {
        ++imagesFinishedLoadingCounter_;
        saveFromImageThreads();
    }
}

void AppInfoCollection::requestFailed(platform::HttpRequest& request) {
    platform::Log::format("request failed: %s", request.error().description.c_str());
}

void AppInfoCollection::imagesDidFinishUpdating(int32_t appId) {
    AppInfoPtr record = appInfoFromId(appId);
    // A record counts once both of its icons are there; the splash picture is not required. The
    // lookup by id also drops reports for records that are no longer in the catalogue.
    if (!record || !record->appIcon() || !record->appIconInPopup()) return;
    collection_[appId] = record;
    ++imagesFinishedLoadingCounter_;
    saveFromImageThreads();
}

void AppInfoCollection::saveFromImageThreads() {
    // With a title and two records to fetch, the counter reads 1, 2 and 3 as they arrive, in
    // whatever order, and the third arrival saves.
    if (imagesFinishedLoadingCounter_ >= imagesObjectsToUpdate_) saveToDisk();
}

// The keys are the archive's format: initWithCoder must read the same ones, including the odd
// "kAppIdsToShowInPopupListInOrder". Changing one leaves existing files without that value.
void AppInfoCollection::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeDictionary(collection_, "collection");
    encodeOptionalString(coder, popupListTitleURL_, "popupListTitleURL");
    ArchivedImage::encodeImage(coder, popupListTitle_, "popupListTitle");
    coder.encodeBool(displayNewAppSplash_, "displayNewAppSplash");
    encodeOptionalIds(coder, appIdsToRotateOnStartPage_, "appIdsToRotateOnStartPage");
    encodeOptionalIds(coder, appIdsToShowInPopupListInOrder_, "kAppIdsToShowInPopupListInOrder");
    coder.encodeInt32(version_, "version");
}

bool AppInfoCollection::initWithCoder(platform::KeyedUnarchiver& coder) {
    collection_.clear();
    if (auto records = coder.decodeDictionaryOfClass<AppInfo>("collection")) {
        // Null records are dropped here, which lets initFromDisk use the loaded records without
        // checking them.
        for (auto& [id, record] : *records)
            if (record) collection_.emplace(id, std::move(record));
    }
    popupListTitleURL_ = coder.decodeStringForKey("popupListTitleURL");
    popupListTitle_ = ArchivedImage::decodeImage(coder, "popupListTitle");
    displayNewAppSplash_ = coder.decodeBoolForKey("displayNewAppSplash");
    appIdsToRotateOnStartPage_ = coder.decodeInt32ArrayForKey("appIdsToRotateOnStartPage");
    appIdsToShowInPopupListInOrder_ =
        coder.decodeInt32ArrayForKey("kAppIdsToShowInPopupListInOrder");
    version_ = coder.decodeInt32ForKey("version");
    platform::Log::write("init with coder!");
    return true;
}

}  // namespace jigsy
